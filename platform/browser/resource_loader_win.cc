// The resource loader of the Windows build, which has no libcurl (Debian
// does not build it for mingw): the client's request handler is asked as on
// Linux, file: URLs are read from disk, and http: and https: fail with
// ERR_NOT_IMPLEMENTED.
#include <memory>
#include <utility>

#include "platform/browser/file_resource.h"
#include "platform/browser/net_error_names.h"
#include "platform/browser/request_callback_impl.h"
#include "platform/browser/resource_loader.h"
#include "platform/browser/response_impl.h"
#include "platform/common/named_threads.h"
#include "platform/common/request_impl.h"
#include "platform/common/string_util.h"
#include "platform/common/trace_log.h"
#include "platform/renderer/url_util.h"

namespace velto::browser {
namespace {

// State of one load, shared by the closures that carry it between the IO and UI threads and freed
// with the last of them. |fetch| stays as the caller gave it, while |request| is the copy the
// handler sees and may alter, so the URL and headers to load are read from |request|.
struct Load {
  FetchRequest fetch;
  LoadContext context;
  CefRefPtr<CefRequestHandler> handler;
  CefRefPtr<RequestImpl> request;
  std::function<void(FetchResult)> done;
  // Set once OnBeforeResourceLoad is due. A load that ends earlier, such as one canceled in
  // OnBeforeBrowse, reports to |done| alone.
  bool owes_load_complete = false;
};

using LoadPtr = std::shared_ptr<Load>;

// Moves |done| out of the load before calling it, so that whatever the callback captured is
// released on return and not held until the last LoadPtr goes.
void Finish(const LoadPtr& load, FetchResult result) {
  std::function<void(FetchResult)> done = std::move(load->done);
  if (done)
    done(std::move(result));
}

// Tells the handler first, if it is owed that, and then the caller. ERR_ABORTED reaches the
// handler as UR_CANCELED and other errors as UR_FAILED, both with 0 bytes received.
void Fail(const LoadPtr& load, int error) {
  if (load->handler && load->owes_load_complete) {
    CefRefPtr<ResponseImpl> response(new ResponseImpl());
    response->SetReadOnly(true);
    load->handler->OnResourceLoadComplete(
        load->context.browser, load->context.frame, load->request.get(),
        response.get(), error == ERR_ABORTED ? UR_CANCELED : UR_FAILED, 0);
  }
  Finish(load, NetErrorResult(error, load->request->GetURL()));
}

// Runs |task| on |thread|, or fails the load when the thread has gone.
void PostTo(CefThreadId thread,
            const LoadPtr& load,
            std::function<void()> task) {
  // A missing loop or a refused task ends the load right here, on the calling thread, through
  // Finish: the handler belongs to the other thread's steps and is not called.
  std::shared_ptr<TaskLoop> loop = NamedThreadLoop(thread);
  if (!loop || !loop->PostTask(std::move(task)))
    Finish(load, NetErrorResult(ERR_ABORTED, load->fetch.url));
}

void Send(const LoadPtr& load) {
  // Read back from |request| rather than |fetch|, so that a URL changed in OnBeforeResourceLoad is
  // the one loaded.
  const std::u16string url = load->request->GetURL();
  CefRequest::HeaderMap headers;
  load->request->GetHeaderMap(headers);
  nlohmann::json logged = nlohmann::json::array();
  for (const auto& [name, value] : headers)
    logged.push_back({name.ToString(), value.ToString()});
  // Logged after the handler has had its say and before the scheme is checked, so requests that
  // are refused below show up too.
  Trace({{"event", "request"},
         {"browser",
          load->context.browser ? load->context.browser->GetIdentifier() : 0},
         {"frame", load->fetch.frame_id},
         {"url", UTF16ToUTF8(url)},
         {"method", load->request->GetMethod().ToString()},
         {"headers", std::move(logged)}});
  const std::u16string scheme = renderer::UrlScheme(url);
  if (scheme != u"file") {
    Fail(load, scheme == u"http" || scheme == u"https"
                   ? ERR_NOT_IMPLEMENTED
                   : ERR_UNKNOWN_URL_SCHEME);
    return;
  }
  FetchResult result = ReadFileResource(url);
  if (result.error) {
    Fail(load, result.error);
    return;
  }
  // The handler hears of the finished load before |done| does, and before the body is moved away,
  // since its size is reported here.
  if (load->handler) {
    CefRefPtr<ResponseImpl> response(new ResponseImpl());
    response->SetStatus(result.status);
    response->SetStatusText(result.status_text);
    response->SetMimeType(result.mime_type);
    response->SetReadOnly(true);
    load->handler->OnResourceLoadComplete(
        load->context.browser, load->context.frame, load->request.get(),
        response.get(), UR_SUCCESS, static_cast<int64>(result.body.size()));
  }
  Finish(load, std::move(result));
}

void BeforeResourceLoad(const LoadPtr& load) {
  load->owes_load_complete = true;
  if (!load->handler) {
    Send(load);
    return;
  }
  // The closure holds the load, which keeps it alive while the handler makes up its mind. The
  // answer is posted to the IO thread, whichever thread it was given on.
  CefRefPtr<RequestCallbackImpl> callback(
      new RequestCallbackImpl([load](bool allow) {
        PostTo(TID_IO, load, [load, allow] {
          if (allow)
            Send(load);
          else
            Fail(load, ERR_ABORTED);
        });
      }));
  const cef_return_value_t answer = load->handler->OnBeforeResourceLoad(
      load->context.browser, load->context.frame, load->request.get(),
      callback.get());
  if (answer == RV_CONTINUE_ASYNC)
    return;
  // The handler answered at once, so the load is settled below; the callback, which also leads to
  // Send or Fail, is detached first.
  callback->Detach();
  if (answer == RV_CONTINUE)
    Send(load);
  else
    Fail(load, ERR_ABORTED);
}

// Runs on the IO thread. Frame loads with a handler make a round trip through the UI thread for
// OnBeforeBrowse; others go straight to BeforeResourceLoad. A URL without a scheme fails before
// the handler is asked.
void Start(const LoadPtr& load) {
  const bool is_frame =
      load->fetch.type == RT_MAIN_FRAME || load->fetch.type == RT_SUB_FRAME;
  if (renderer::UrlScheme(load->fetch.url).empty()) {
    Finish(load, NetErrorResult(ERR_INVALID_URL, load->fetch.url));
    return;
  }
  if (!is_frame || !load->handler) {
    BeforeResourceLoad(load);
    return;
  }
  // OnBeforeBrowse may only look at the request. It turns writable again back on the IO thread, in
  // time for OnBeforeResourceLoad to change it.
  load->request->SetReadOnly(true);
  PostTo(TID_UI, load, [load] {
    const bool cancel = load->handler->OnBeforeBrowse(
        load->context.browser, load->context.frame, load->request.get(), false);
    PostTo(TID_IO, load, [load, cancel] {
      load->request->SetReadOnly(false);
      if (cancel)
        Fail(load, ERR_ABORTED);
      else
        BeforeResourceLoad(load);
    });
  });
}

}  // namespace

void StartResourceLoad(const FetchRequest& request,
                       LoadContext context,
                       std::function<void(FetchResult)> done) {
  std::shared_ptr<TaskLoop> io = NamedThreadLoop(TID_IO);
  // Without an IO thread nothing can be posted, so |done| runs inside this call.
  if (!io) {
    done(NetErrorResult(ERR_ABORTED, request.url));
    return;
  }
  auto load = std::make_shared<Load>();
  load->fetch = request;
  load->context = std::move(context);
  load->done = std::move(done);
  load->handler = load->context.client
                      ? load->context.client->GetRequestHandler()
                      : nullptr;
  // A transition set in the context wins over the one derived from the type: a subframe without
  // one gets TT_AUTO_SUBFRAME, an image TT_LINK.
  const cef_transition_type_t transition =
      load->context.transition_type   ? *load->context.transition_type
      : request.type == RT_MAIN_FRAME ? TT_EXPLICIT
      : request.type == RT_SUB_FRAME  ? TT_AUTO_SUBFRAME
                                      : TT_LINK;
  load->request =
      new RequestImpl(request.url, request.method, request.type, transition);
  CefRequest::HeaderMap headers;
  for (const auto& [name, value] : request.headers)
    headers.emplace(name, value);
  load->request->SetHeaderMap(headers);
  PostTo(TID_IO, load, [load] { Start(load); });
}

void PrepareNetwork() {
  // Nothing to open: the loader here is part of this library.
}

void ShutdownNetwork() {
  // Every load runs to its end on the IO thread; nothing is left in flight.
}

// No load here waits for a connection, so there is no timeout to keep.
void SetNetworkTimeouts(std::chrono::milliseconds /*connect*/,
                        std::chrono::milliseconds /*total*/) {}

}  // namespace velto::browser
