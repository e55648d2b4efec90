/*
 * Carries a frame through its documents: it asks whether a navigation may go ahead, fetches the
 * bytes, commits them as a new tree with a script context, and reports the end of the load. The
 * tree, loader, observer and context belong to one document and are replaced together. Client
 * handlers and page script run in the middle of many methods and may detach the frame or replace
 * its document, so members are checked again after such calls. A null browser_ marks a detached
 * frame, and weak pointers tie queued work to the document that started it.
 */
#include "platform/renderer/render_frame.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/common/ascii.h"
#include "platform/common/console_level.h"
#include "platform/common/request_impl.h"
#include "platform/common/string_util.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/common/trace_span.h"
#include "platform/common/url_util.h"
#include "platform/renderer/data_url.h"
#include "platform/renderer/document_script.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/events/before_unload_event.h"
#include "platform/renderer/dom/events/error_event.h"
#include "platform/renderer/dom/events/event_dispatch.h"
#include "platform/renderer/encoding/text_decoder.h"
#include "platform/renderer/html/html_encoding.h"
#include "platform/renderer/render_browser.h"
#include "platform/renderer/render_process.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer {
namespace {

constexpr char16_t kAbortedText[] = u"ERR_ABORTED";

std::string Utf8(const std::u16string& text) {
  return UTF16ToUTF8(text);
}

// As in Chromium, the user (never a page) may crash a renderer on purpose
// to see how the browser copes.
bool IsCrashUrl(const std::u16string& url) {
  return EqualsIgnoringAsciiCase(url, u"chrome://crash") ||
         EqualsIgnoringAsciiCase(url, u"chrome://crash/");
}

// The charset a response's Content-Type names.
std::optional<TextEncoding> ResponseEncoding(const HeaderList& headers) {
  // The first Content-Type decides: if its charset gives no encoding, later headers of that name
  // are not tried.
  for (const auto& [name, value] : headers) {
    if (EqualsIgnoringAsciiCase(name, u"Content-Type"))
      return EncodingFromContentType(Utf8(value));
  }
  return std::nullopt;
}

}  // namespace

RenderFrame::RenderFrame(RenderBrowser* browser,
                         RenderFrame* parent,
                         int64 id,
                         std::u16string name)
    : browser_(browser), parent_(parent), id_(id), name_(std::move(name)) {}

RenderFrame::~RenderFrame() = default;

// Yields 0 once detached, so trace events can still be written then.
int RenderFrame::browser_id() const {
  return browser_ ? browser_->GetIdentifier() : 0;
}

void RenderFrame::SendControl(const std::u16string& name,
                              std::vector<ipc::Value> args) {
  RenderProcess* process = RenderProcess::Get();
  // Once the frame is detached the message is dropped without an error.
  if (process && browser_)
    process->Send({ipc::Kind::kControl, browser_id(), name, std::move(args)});
}

// Holds the crash check apart from BeginNavigation, which Navigate and CreateChildFrame call
// directly. A navigation started by page script therefore does not reach the check.
void RenderFrame::StartNavigation(const std::u16string& url,
                                  cef_navigation_type_t type,
                                  int history_index) {
  // A popup's first document is the opener page's choice, not the user's.
  const bool opened_by_page =
      browser_ && browser_->IsPopup() && IsMain() && !HasDocument();
  if (IsCrashUrl(url) && !opened_by_page) {
    // Written before the bad access, since nothing after it runs.
    Trace({{"event", trace_events::kRendererCrashUrl},
           {"browser", browser_id()},
           {"frame", id_},
           {"url", Utf8(url)}});
    // A real bad access, as Chromium's, so the crash takes the path any
    // other would (the unhandled-exception filter). Read at run time, the
    // address is one no compiler can reason about.
    volatile uintptr_t address = 1;
    *reinterpret_cast<volatile char*>(address) = 0;
  }
  BeginNavigation(url, type, history_index);
}

// Runs a navigation from start to finish on the render thread: the client's consent, the old
// document's consent, the bytes, then Commit. Until Commit the old document stays in place, so
// each failure before it leaves the frame as it was.
void RenderFrame::BeginNavigation(const std::u16string& url,
                                  cef_navigation_type_t type,
                                  int history_index) {
  if (!browser_ || !RenderProcess::Get())
    return;
  const ScopedTraceStep step([&] {
    return nlohmann::json{{"event", trace_events::kFrameLoad},
                          {"browser", browser_id()},
                          {"frame", id_},
                          {"url", Utf8(url)}};
  });
  const bool cancelled = IsNavigationCancelled(url, type, false);
  // The order matters: a navigation the client has cancelled does not go on to ask the user
  // through beforeunload.
  if (cancelled || !MayLeave(type == NAVIGATION_RELOAD)) {
    // The frame keeps its document; only the load handlers hear of it.
    ReportLoadError(ERR_ABORTED, kAbortedText, url);
    return;
  }

  const std::u16string scheme = UrlScheme(url);
  // Every about: URL commits an empty document with status 200, with no fetch.
  if (scheme == u"about") {
    Commit("", std::nullopt, url, "data", type, history_index, 200);
    return;
  }
  if (scheme == u"data") {
    std::string media_type;
    std::optional<std::string> content = DecodeDataUrl(url, &media_type);
    // Only a URL that cannot be decoded fails; one with empty content still commits an empty
    // document.
    if (!content) {
      ReportLoadError(ERR_INVALID_URL, u"ERR_INVALID_URL", url);
      return;
    }
    Commit(*content, EncodingFromContentType(media_type), url, "data", type,
           history_index, 200);
    return;
  }

  FetchRequest fetch;
  fetch.url = url;
  fetch.type = IsMain() ? RT_MAIN_FRAME : RT_SUB_FRAME;
  FetchResult result = Fetch(fetch);
  // Each redirect is the frame's to allow, as the first URL was.
  std::u16string asked_url = url;
  // A nonzero redirect_id means the load has paused at a redirect and waits for an answer. For a
  // chain from a to b to c, the loop asks about b, then c, and ends when a result has no redirect
  // or has an error. asked_url keeps the last URL asked about, which is the one a load error
  // names.
  while (result.error == 0 && result.redirect_id != 0) {
    asked_url = result.final_url;
    // A frame detached during the wait still goes on to answer, with follow false, so that the
    // paused load is told.
    const bool follow =
        browser_ && !IsNavigationCancelled(asked_url, type, true);
    result = AnswerRedirect(result.redirect_id, follow);
  }
  // The fetch blocks, and the frame may have been detached by the time it returns; there is then
  // nobody to report to.
  if (!browser_)
    return;
  if (result.error != 0) {
    ReportLoadError(result.error, result.error_text, asked_url);
    return;
  }
  // An empty final_url leaves the URL first asked for.
  const std::u16string final_url =
      result.final_url.empty() ? url : result.final_url;
  // The HTTP status is passed on, not tested: a 404 page that arrives with error 0 is committed
  // and shown like any other.
  Commit(result.body, ResponseEncoding(result.headers), final_url,
         scheme == u"file" ? "file" : "network", type, history_index,
         result.status);
}

// Asks the client's OnBeforeNavigation, once for the first URL and again for each redirect. With
// no handler, or once detached, nothing is cancelled, but the question is still traced.
bool RenderFrame::IsNavigationCancelled(const std::u16string& url,
                                        cef_navigation_type_t type,
                                        bool is_redirect) {
  // A reload gives TT_RELOAD and both form types give TT_FORM_SUBMIT; the rest, back and forward
  // among them, give TT_LINK.
  CefRefPtr<RequestImpl> request(new RequestImpl(
      url, "GET", IsMain() ? RT_MAIN_FRAME : RT_SUB_FRAME,
      type == NAVIGATION_RELOAD ? TT_RELOAD
      : type == NAVIGATION_FORM_SUBMITTED || type == NAVIGATION_FORM_RESUBMITTED
          ? TT_FORM_SUBMIT
          : TT_LINK));
  // The handler may look at the request but not change it, as the fetch is built separately and
  // would not see the change.
  request->SetReadOnly(true);
  RenderProcess* process = RenderProcess::Get();
  CefRefPtr<CefRenderProcessHandler> handler =
      process ? process->handler() : nullptr;
  const bool cancelled = handler && browser_ &&
                         handler->OnBeforeNavigation(
                             browser_, this, request.get(), type, is_redirect);
  Trace({{"event", trace_events::kNavigation},
         {"browser", browser_id()},
         {"frame", id_},
         {"url", Utf8(url)},
         {"type", static_cast<int>(type)},
         {"redirect", is_redirect},
         {"cancelled", cancelled}});
  return cancelled;
}

// Tells the browser whether to follow a paused redirect and blocks for what comes next, which may
// be another redirect. The result starts as ERR_ABORTED, so a missing or unreadable reply ends the
// loop in BeginNavigation.
FetchResult RenderFrame::AnswerRedirect(int redirect_id, bool follow) {
  FetchResult result;
  result.error = ERR_ABORTED;
  result.error_text = kAbortedText;
  RenderProcess* process = RenderProcess::Get();
  if (!process)
    return result;
  // Answered even for a frame gone meanwhile: the load waits for it.
  std::optional<ipc::Message> reply = process->Request(
      browser_id(), control::RedirectAnswer::kName,
      control::EncodeArgs(control::RedirectAnswer{
          .redirect_id = static_cast<int32_t>(redirect_id), .follow = follow}));
  if (!reply)
    return result;
  std::optional<FetchResult> decoded =
      control::DecodeArgs<FetchResult>(std::move(reply->args), 1);
  if (!decoded)
    return result;
  ReportFetchConsoleMessages(IsMain() ? RT_MAIN_FRAME : RT_SUB_FRAME, *decoded);
  return std::move(*decoded);
}

// Replaces the frame's document. The order is fixed: the old document goes, the new tree is made,
// OnLoadStart is called, the script context is created and filled by OnContextCreated, and only
// then does the loader start. What the client puts on the window is thus there before the page's
// first script.
void RenderFrame::Commit(const std::string& bytes,
                         std::optional<TextEncoding> transport_encoding,
                         const std::u16string& url,
                         const char* source,
                         cef_navigation_type_t type,
                         int history_index,
                         int http_status) {
  RenderProcess* process = RenderProcess::Get();
  if (!browser_ || !process)
    return;
  // The span covers the work from here to DocumentCommitted, which closes it.
  commit_span_ = TraceSpan::Start();
  // Done before url_ and origin_ change, so that OnContextReleased still sees the old document's
  // URL.
  ReleaseDocument();
  // ReleaseDocument returns before its own invalidation when there was no script context, yet work
  // may have been queued against the frame even so. Repeating it here drops that work too.
  document_weak_factory_.InvalidateWeakPtrs();
  url_ = url;
  // The parent's origin is passed as the creator's, for documents such as about:blank whose URL
  // gives none. A main frame has no parent to pass.
  origin_ = Origin::ForDocument(url, parent_ ? &parent_->origin_ : nullptr,
                                /*sandboxed=*/false);
  // The set holds URLs fetched for one document; kept longer, it would mute errors in the next.
  muted_scripts_.clear();
  committed_ = {
      .type = type, .history_index = history_index, .http_status = http_status};

  DecodedText html = DecodeHtml(bytes, transport_encoding);
  document_ = dom::Document::Create();
  document_->set_url(url);
  document_->set_character_set(
      UTF8ToUTF16(std::string(EncodingName(html.encoding))));
  // Whatever the response's type, the frame reads it as HTML.
  document_->set_content_type(u"text/html");
  // With script off the parser reads <noscript> as markup and the loader
  // runs no script element.
  document_->set_scripting_enabled(ScriptEnabled());
  // Only built here. DocumentCommitted starts it, once the browser has been told of the document.
  tree_observer_ = std::make_unique<FrameTreeObserver>(
      document_, static_cast<FrameTreeObserver::Client*>(this));

  CefRefPtr<CefLoadHandler> load_handler = process->load_handler();
  if (load_handler)
    load_handler->OnLoadStart(browser_, this);
  SendToBrowser(control::LoadStart{.frame_id = static_cast<int32_t>(id_),
                                   .main = IsMain()});

  // Taken after the invalidation above, so it goes null exactly when this document is released or
  // replaced.
  const WeakPtr<RenderFrame> this_document =
      document_weak_factory_.GetWeakPtr();
  script_ = std::make_unique<DocumentScript>(browser_, this, this);
  Trace({{"event", trace_events::kContextCreate},
         {"browser", browser_id()},
         {"frame", id_},
         {"url", Utf8(url)}});
  if (CefRefPtr<CefRenderProcessHandler> handler = process->handler()) {
    // Handlers create values in the new context, so it is the current one.
    CefRefPtr<CefV8Context> context = script_->context();
    context->Enter();
    handler->OnContextCreated(browser_, this, context);
    context->Exit();
  }
  // OnContextCreated may have detached the frame, or called LoadString, which commits another
  // document before it returns. Going on would load this HTML into a document that is not its own.
  if (!browser_ || !this_document)
    return;
  // Must come before the loader is made, which takes html.utf8 by move and leaves nothing to log.
  Trace({{"event", trace_events::kFrameDocument},
         {"browser", browser_id()},
         {"frame", id_},
         {"main", IsMain()},
         {"url", Utf8(url)},
         {"source", source},
         {"encoding", EncodingName(html.encoding)},
         {"html", html.utf8}});
  // Both flags are cleared before Start, so a load that ends while Start is still running is
  // counted.
  document_loaded_ = false;
  load_ended_ = false;
  loader_ = std::make_unique<DocumentLoader>(
      document_, std::move(html.utf8), html.encoding,
      static_cast<DocumentLoader::Client*>(this));
  loader_->Start();
}

void RenderFrame::DocumentCommitted() {
  if (!browser_)
    return;
  // The title is sent with has_title because a missing <title> and an empty one both read as an
  // empty string.
  SendToBrowser(control::FrameCommit{
      .frame_id = static_cast<int32_t>(id_),
      .main = IsMain(),
      .url = url_,
      .navigation_type = static_cast<int32_t>(committed_.type),
      .history_index = static_cast<int32_t>(committed_.history_index),
      .title = document_->Title(),
      .has_title = document_->TitleElement() != nullptr});
  TraceStep(commit_span_, {{"event", trace_events::kFrameCommit},
                           {"browser", browser_id()},
                           {"frame", id_},
                           {"url", Utf8(url_)}});
  // Started after FrameCommit is sent, so the browser gets the first title with the commit and a
  // TitleChange only for later ones.
  tree_observer_->Start();
}

void RenderFrame::EvaluateScript(const std::u16string& text,
                                 const std::u16string& url,
                                 int line) {
  RunScript(text, url, line);
}

// Blocks for the script and calls |done| before returning: with nullopt when the fetch failed,
// else with the decoded text. A charset in the response's Content-Type beats |fallback|.
void RenderFrame::FetchScript(
    const std::u16string& url,
    TextEncoding fallback,
    std::function<void(std::optional<std::u16string>)> done) {
  FetchRequest fetch;
  fetch.url = url;
  fetch.type = RT_SCRIPT;
  fetch.credentials = CredentialsMode::kInclude;
  FetchResult script = Fetch(fetch);
  if (script.error != 0) {
    done(std::nullopt);
    return;
  }
  // ReportException looks here for the name of the script that threw, so the script has to run
  // under this same URL to be muted.
  if (!script.cors_same_origin)
    muted_scripts_.insert(url);
  const TextEncoding encoding =
      ResponseEncoding(script.headers).value_or(fallback);
  done(UTF8ToUTF16(DecodeText(script.body, encoding).utf8));
}

void RenderFrame::DocumentLoaded() {
  document_loaded_ = true;
  EndLoadIfDone();
}

// Ends the load once the document and each child frame that delays it are done. It is called
// whenever one of these may have finished and returns early until the last has. With two iframes
// still loading when DocumentLoaded comes, that call and the first child's return early, and the
// second child's ends the load.
void RenderFrame::EndLoadIfDone() {
  RenderProcess* process = RenderProcess::Get();
  if (!browser_ || !process || !document_loaded_ || load_ended_ ||
      std::any_of(children_.begin(), children_.end(),
                  [](const ChildFrame& child) { return child.delays_load; }))
    return;
  // Set before any listener runs: one that removes an iframe comes back here through
  // ReleaseChildFrame and must not end the load twice.
  load_ended_ = true;
  const CefRefPtr<RenderFrame> self(this);  // The handler may end us.
  // The window's load waits for the frames too; its listeners may end the
  // document or the frame.
  if (document_) {
    // The extra reference keeps the old tree alive, so the comparison below cannot mistake a new
    // document at the same address for it.
    const CefRefPtr<dom::Document> document = document_;
    DocumentLoader::FireWindowLoad(*document);
    if (!browser_ || document_ != document)
      return;
  }
  if (CefRefPtr<CefLoadHandler> load_handler = process->load_handler())
    load_handler->OnLoadEnd(browser_, this, committed_.http_status);
  SendToBrowser(control::LoadEnd{
      .frame_id = static_cast<int32_t>(id_),
      .main = IsMain(),
      .http_status = static_cast<int32_t>(committed_.http_status)});
  // Detach clears parent_, so a frame its own handlers removed does not report to the old parent.
  if (parent_)
    parent_->ChildLoadEnded(this);
}

void RenderFrame::ChildLoadEnded(RenderFrame* child) {
  for (ChildFrame& entry : children_) {
    // Only a child's first end counts. When the iframe later navigates again, delays_load is
    // already false and the parent's load is not touched.
    if (entry.frame.get() == child && entry.delays_load) {
      entry.delays_load = false;
      EndLoadIfDone();
      // Return at once: EndLoadIfDone runs listeners that may add or remove iframes, and the
      // loop's iterators may no longer be valid.
      return;
    }
  }
}

void RenderFrame::CreateChildFrame(dom::Element& iframe,
                                   const std::u16string& url,
                                   const std::u16string& name) {
  RenderProcess* process = RenderProcess::Get();
  if (!browser_ || !process)
    return;
  CefRefPtr<RenderFrame> child = browser_->CreateChildFrame(this, name);
  // Null when the browser has been detached.
  if (!child)
    return;
  // An iframe added after the parent's load has ended does not delay it, as that load cannot end
  // again.
  children_.push_back({.iframe = CefRefPtr<dom::Element>(&iframe),
                       .frame = child,
                       .delays_load = !load_ended_});
  // Sub-frames load as tasks, after the parent's running script (and, for
  // the parser's iframes, after the parser).
  process->loop().PostTask([child, url] {
    // The task's reference keeps the frame object alive, but an iframe removed before the task
    // runs has had its frame detached, and then nothing is loaded.
    if (child->IsValid())
      child->BeginNavigation(url, NAVIGATION_OTHER, -1);
  });
}

void RenderFrame::ReleaseChildFrame(dom::Element& iframe) {
  auto it = std::find_if(
      children_.begin(), children_.end(),
      [&iframe](const ChildFrame& child) { return child.iframe == &iframe; });
  // No entry means the iframe has no frame here, or its frame is already being released.
  if (it == children_.end())
    return;
  // The entry's reference goes with the erase, so another is taken first. Erasing before the
  // release also means client code that runs during it cannot find the child and release it again.
  const CefRefPtr<RenderFrame> child = it->frame;
  children_.erase(it);
  ReleaseChild(child);
  // A frame removed before its load ended no longer holds ours.
  EndLoadIfDone();
}

void RenderFrame::FetchSubresource(const std::u16string& url,
                                   cef_resource_type_t type) {
  FetchRequest fetch;
  fetch.url = url;
  fetch.type = type;
  fetch.credentials = CredentialsMode::kInclude;
  // The body is not used. The request is still worth making for its load in the browser and for
  // the console messages FetchAsync reports from the reply.
  FetchAsync(fetch, [](const FetchResult&) {});
}

void RenderFrame::TitleChanged(const std::u16string& title) {
  // The browser's title is the main document's; a sub-frame's title changes stay in this process.
  if (IsMain())
    SendToBrowser(control::TitleChange{title});
}

void RenderFrame::RunScript(const std::u16string& code,
                            const std::u16string& url,
                            int line) {
  // With no document there is no context, and the script is dropped without an error.
  if (!script_)
    return;
  // What it threw is reported before the checkpoint at the scope's end.
  ScriptEngine::ScriptScope script_scope(ScriptEngine::Current());
  ScopedTraceStep step([&] {
    return nlohmann::json{{"event", trace_events::kScriptRun},
                          {"browser", browser_id()},
                          {"frame", id_},
                          {"url", Utf8(url)},
                          {"line", line}};
  });
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack_trace;
  const bool ran = script_->Execute(code, url, line, &exception, &stack_trace);
  if (step.timing())
    step.event()["ok"] = ran;
  if (!ran)
    ReportException(exception, stack_trace);
}

// True when the document may be left. Page script runs first, through the window's listeners and
// then onbeforeunload; if either asks to stay, the user decides in a dialog that blocks this
// thread.
bool RenderFrame::MayLeave(bool is_reload) {
  if (!script_)
    return true;
  // The window's beforeunload listeners first; one that canceled the event
  // or set its returnValue asks, as onbeforeunload's string does.
  const CefRefPtr<RenderFrame> hold(this);
  std::optional<std::u16string> listeners_message;
  if (document_) {
    if (EventTarget* window = document_->event_parent().window()) {
      const CefRefPtr<EventTarget> hold_window(window);
      CefRefPtr<BeforeUnloadEvent> event = BeforeUnloadEvent::Create();
      FireEvent(*event, *window, document_.get());
      if (event->AsksToStay())
        listeners_message = event->return_value();
    }
  }
  // A listener may have released the document or detached the frame, and then nothing is left to
  // keep.
  if (!script_ || !browser_)
    return true;
  // Run even when a listener has already asked, and its message wins over the listener's. There is
  // one dialog at most.
  std::optional<std::u16string> message = script_->RunBeforeUnload();
  if (!message)
    message = std::move(listeners_message);
  RenderProcess* process = RenderProcess::Get();
  // browser_ is tested again because the handler just run may have detached the frame.
  if (!message || !process || !browser_)
    return true;
  const control::DialogRun request{.type = control::kBeforeUnloadDialogType,
                                   .message = *message,
                                   .default_prompt = {},
                                   .origin_url = url_,
                                   .is_reload = is_reload};
  std::optional<ipc::Message> reply = process->Request(
      browser_id(), control::DialogRun::kName, control::EncodeArgs(request));
  // A browser that cannot answer does not hold the page.
  const std::optional<control::DialogReply> answer =
      reply ? control::DecodeArgs<control::DialogReply>(reply->args, 1)
            : std::nullopt;
  // Only a clear refusal keeps the page; a missing or unreadable reply lets it go.
  return !answer || answer->success;
}

// Takes the document down from the outside in: child frames, observer, loader, then the script
// context and the tree. It can be called again: script_ is moved out before client code runs, so
// OnContextReleased is called once for each context.
void RenderFrame::ReleaseDocument() {
  {
    // Scoped: each child holds its iframe, and so the tree, until here.
    std::vector<ChildFrame> children;
    // Swapped out first, so client code called during a child's release finds children_ empty and
    // cannot release the same child twice.
    children.swap(children_);
    for (const ChildFrame& child : children)
      ReleaseChild(child.frame);
  }
  tree_observer_.reset();
  loader_.reset();
  if (!script_) {
    document_ = nullptr;
    return;
  }
  // Cuts off queued navigations and pending FetchAsync replies, which hold weak pointers to this
  // document.
  document_weak_factory_.InvalidateWeakPtrs();
  std::unique_ptr<DocumentScript> script = std::move(script_);
  script->Shutdown();
  RenderProcess* process = RenderProcess::Get();
  // Called between Shutdown and Dispose, while the context can still be handed to the client. The
  // tree is also still there, as document_ is cleared only after Dispose.
  if (process && process->handler() && browser_)
    process->handler()->OnContextReleased(browser_, this, script->context());
  script->Dispose();
  document_ = nullptr;
  // Counted after the release, so a handler or a tree that outlives its
  // document shows.
  Trace({{"event", trace_events::kContextRelease},
         {"browser", browser_id()},
         {"frame", id_},
         {"held_handlers", DocumentScript::HeldHandlerCount()},
         {"live_nodes", dom::Node::LiveCount()}});
}

// The document goes first, while the child still has its browser_, as OnContextReleased is not
// called without it. The child's own children go the same way from inside that call. Callers hold
// a reference, since ForgetFrame drops the browser's.
void RenderFrame::ReleaseChild(const CefRefPtr<RenderFrame>& child) {
  child->ReleaseDocument();
  if (browser_)
    browser_->ForgetFrame(child->GetIdentifier());
  child->Detach();
}

// Only cuts the links and releases no document, so ReleaseDocument has to come first. From then on
// IsValid is false and methods that need the browser do nothing, even if a client still holds the
// frame.
void RenderFrame::Detach() {
  browser_ = nullptr;
  parent_ = nullptr;
}

// Reports a navigation that committed nothing; the document and its state are not touched. The
// browser is told before the client's handler, which may detach the frame and with it the way to
// send.
void RenderFrame::ReportLoadError(int code,
                                  const std::u16string& text,
                                  const std::u16string& url) {
  Trace(trace_events::LoadErrorEvent("renderer", browser_id(), id_, code,
                                     Utf8(text), Utf8(url)));
  SendToBrowser(control::LoadError{.frame_id = static_cast<int32_t>(id_),
                                   .code = static_cast<int32_t>(code),
                                   .text = text,
                                   .url = url});
  RenderProcess* process = RenderProcess::Get();
  const CefRefPtr<RenderFrame> self(this);  // The handler may end us.
  if (process && process->load_handler() && browser_)
    process->load_handler()->OnLoadError(
        browser_, this, static_cast<cef_errorcode_t>(code), text, url);
  // A frame that failed to load holds its parent's load no longer.
  if (parent_)
    parent_->ChildLoadEnded(this);
}

bool RenderFrame::IsValid() {
  return browser_ != nullptr;
}

void RenderFrame::ViewSource() {}

void RenderFrame::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request)
    LoadURL(request->GetURL());
}

// Goes through Navigate, so the load starts in a later task and is dropped if the current document
// goes first.
void RenderFrame::LoadURL(const CefString& url) {
  if (!url.empty())
    Navigate(url.ToString16(), NAVIGATION_OTHER);
}

// Unlike LoadURL this commits before it returns: the old document is already gone, and neither
// OnBeforeNavigation nor beforeunload has been asked. Code that may call it indirectly must check
// its document afterwards, as Commit does.
void RenderFrame::LoadString(const CefString& string_val,
                             const CefString& url) {
  if (!browser_ || string_val.empty() || url.empty())
    return;
  // The string is text already: nothing in it may say otherwise.
  Commit(string_val.ToString(), TextEncoding::kUtf8, url.ToString16(), "string",
         NAVIGATION_OTHER, -1, 200);
}

void RenderFrame::ExecuteJavaScript(const CefString& code,
                                    const CefString& script_url,
                                    int start_line) {
  // Without a script URL, errors are reported under the document's own.
  RunScript(code.ToString16(),
            script_url.empty() ? url_ : script_url.ToString16(), start_line);
}

bool RenderFrame::IsMain() {
  // Detach clears parent_ as well, so the answer tells main from child only while the frame is
  // attached.
  return parent_ == nullptr;
}

bool RenderFrame::IsFocused() {
  return IsMain();
}

CefString RenderFrame::GetName() {
  return name_;
}

int64 RenderFrame::GetIdentifier() {
  return id_;
}

CefRefPtr<CefFrame> RenderFrame::GetParent() {
  return parent_;
}

CefString RenderFrame::GetURL() {
  return url_;
}

CefRefPtr<CefBrowser> RenderFrame::GetBrowser() {
  return browser_;
}

CefRefPtr<CefV8Context> RenderFrame::GetV8Context() {
  // Null before the first commit and from the moment ReleaseDocument takes script_ away.
  return script_ ? script_->context() : nullptr;
}

std::u16string RenderFrame::GetDocumentUrl() {
  return url_;
}

const Origin& RenderFrame::GetOrigin() {
  // The reference is to the member itself, so it reads the next document's origin after a commit;
  // copy it to keep the old one.
  return origin_;
}

bool RenderFrame::ScriptEnabled() {
  return browser_ && browser_->script_enabled();
}

// Blocks for the browser's answer. A failed request gives an empty string, the same as a document
// without cookies.
std::u16string RenderFrame::GetCookies() {
  RenderProcess* process = RenderProcess::Get();
  if (!process || !browser_)
    return std::u16string();
  std::optional<ipc::Message> reply = process->Request(
      browser_id(), control::CookieRead::kName,
      control::EncodeArgs(
          control::CookieRead{.frame_id = static_cast<int32_t>(id_)}));
  const std::optional<control::CookieValue> value =
      reply ? control::DecodeArgs<control::CookieValue>(reply->args, 1)
            : std::nullopt;
  return value ? value->cookies : std::u16string();
}

void RenderFrame::SetCookie(const std::u16string& line) {
  SendToBrowser(control::CookieWrite{.frame_id = static_cast<int32_t>(id_),
                                     .line = line});
}

dom::Document* RenderFrame::GetDocument() {
  return document_.get();
}

std::shared_ptr<CachedStorageArea> RenderFrame::OpenStorage(
    bool session,
    std::string* refusal) {
  RenderProcess* process = RenderProcess::Get();
  // This refusal is made here, without asking the browser, when the frame is detached.
  if (!process || !browser_) {
    *refusal = "gone";
    return nullptr;
  }
  return process->OpenStorage(browser_id(), id_, session ? 1 : 0, refusal);
}

int RenderFrame::BrowserId() {
  return browser_id();
}

std::u16string RenderFrame::GetTitle() {
  return document_ ? document_->Title() : std::u16string();
}

void RenderFrame::SetTitle(const std::u16string& title) {
  // The browser hears of it from the tree (TitleChanged).
  if (document_)
    document_->SetTitle(title);
}

void RenderFrame::Navigate(const std::u16string& url,
                           cef_navigation_type_t type) {
  RenderProcess* process = RenderProcess::Get();
  if (!process || !browser_)
    return;
  process->loop().PostTask(
      [document = document_weak_factory_.GetWeakPtr(), url, type] {
        // A document that has gone meanwhile takes its navigations with it.
        if (document && document->IsValid())
          document->BeginNavigation(url, type, -1);
      });
}

void RenderFrame::GoHistory(int offset) {
  SendToBrowser(control::HistoryGo{offset});
}

void RenderFrame::OpenPopup(const std::u16string& url) {
  SendToBrowser(
      control::PopupOpen{.frame_id = static_cast<int32_t>(id_), .url = url});
}

void RenderFrame::CloseWindow() {
  SendToBrowser(control::CloseRequest{});
}

// Blocks until the dialog is answered. If it cannot be shown or the reply cannot be read, the
// default result stands: no success and no input, as if the user had cancelled.
DialogResult RenderFrame::RunDialog(cef_jsdialog_type_t type,
                                    const std::u16string& message,
                                    const std::u16string& default_prompt) {
  DialogResult result;
  RenderProcess* process = RenderProcess::Get();
  if (!process || !browser_)
    return result;
  const control::DialogRun request{.type = static_cast<int32_t>(type),
                                   .message = message,
                                   .default_prompt = default_prompt,
                                   .origin_url = url_};
  std::optional<ipc::Message> reply = process->Request(
      browser_id(), control::DialogRun::kName, control::EncodeArgs(request));
  const std::optional<control::DialogReply> answer =
      reply ? control::DecodeArgs<control::DialogReply>(reply->args, 1)
            : std::nullopt;
  if (!answer)
    return result;
  result.success = answer->success;
  result.user_input = answer->user_input;
  return result;
}

void RenderFrame::AddConsoleMessage(ConsoleLevel level,
                                    const std::u16string& message,
                                    const std::u16string& source,
                                    int line) {
  const char* level_name = ConsoleLevelName(level);
  Trace({{"event", trace_events::kConsole},
         {"browser", browser_id()},
         {"frame", id_},
         {"level", level_name},
         {"message", Utf8(message)},
         {"source", Utf8(source)},
         {"line", line}});
  SendToBrowser(control::Console{.level = UTF8ToUTF16(level_name),
                                 .message = message,
                                 .source = source,
                                 .line = static_cast<int32_t>(line)});
}

// Blocks for the whole load or for its first redirect, in which case redirect_id is set and
// AnswerRedirect continues it. The result starts as ERR_ABORTED, so callers need test only |error|
// to catch a detached frame or a lost reply.
FetchResult RenderFrame::Fetch(const FetchRequest& request) {
  FetchResult result;
  result.error = ERR_ABORTED;
  result.error_text = kAbortedText;
  RenderProcess* process = RenderProcess::Get();
  if (!process || !browser_)
    return result;
  // Copied so that the frame id is filled in here and callers need not set it.
  FetchRequest framed = request;
  framed.frame_id = static_cast<int>(id_);
  std::optional<ipc::Message> reply = process->Request(
      browser_id(), FetchRequest::kName, control::EncodeArgs(framed));
  if (!reply)
    return result;
  std::optional<FetchResult> decoded =
      control::DecodeArgs<FetchResult>(std::move(reply->args), 1);
  if (!decoded)
    return result;
  ReportFetchConsoleMessages(request.type, *decoded);
  return std::move(*decoded);
}

// A sub-frame's first document is fetched before the frame has one to show messages for, so they
// go to the parent's console under the parent's URL. On a later navigation the old document is
// still there, and the messages go to the frame itself.
void RenderFrame::ReportFetchConsoleMessages(cef_resource_type_t type,
                                             const FetchResult& result) {
  RenderFrame* frame =
      type == RT_SUB_FRAME && !HasDocument() && parent_ ? parent_ : this;
  if (!result.console_error.empty())
    frame->AddConsoleMessage(ConsoleLevel::kError, result.console_error,
                             frame->url_, 0);
  if (!result.console_warning.empty())
    frame->AddConsoleMessage(ConsoleLevel::kWarning, result.console_warning,
                             frame->url_, 0);
}

// |done| is not called at all when the frame is already detached or the document goes before the
// reply, so callers must not rely on it for cleanup.
void RenderFrame::FetchAsync(const FetchRequest& request,
                             std::function<void(FetchResult)> done) {
  RenderProcess* process = RenderProcess::Get();
  if (!process || !browser_)
    return;
  FetchRequest framed = request;
  framed.frame_id = static_cast<int>(id_);
  // The callback holds the document weakly and takes only the request's type, all that the console
  // report needs.
  process->RequestAsync(
      browser_id(), FetchRequest::kName, control::EncodeArgs(framed),
      [document = document_weak_factory_.GetWeakPtr(), type = request.type,
       done = std::move(done)](ipc::Message reply) {
        if (!document || !document->IsValid())
          return;
        FetchResult result;
        // Stands unless the reply decodes, so |done| sees an unreadable reply as a failed load.
        result.error = ERR_FAILED;
        if (std::optional<FetchResult> decoded =
                control::DecodeArgs<FetchResult>(std::move(reply.args), 1)) {
          result = std::move(*decoded);
          document->ReportFetchConsoleMessages(type, result);
        }
        done(std::move(result));
      });
}

// Gives an uncaught error to the window, the client and the console, in that order. The order
// matters, because a listener that cancels the event stops the console message but not
// OnUncaughtException.
void RenderFrame::ReportException(CefRefPtr<CefV8Exception> exception,
                                  CefRefPtr<CefV8StackTrace> stack_trace) {
  RenderProcess* process = RenderProcess::Get();
  if (!process || !browser_)
    return;
  std::u16string message =
      exception ? exception->GetMessage().ToString16() : u"exception";
  // The prefix is tested at position 0 only: "x is not defined" becomes "Uncaught x is not
  // defined", and a message that already starts with the word is left alone.
  if (message.rfind(u"Uncaught", 0) != 0)
    message = u"Uncaught " + message;
  // "Report the exception": the window's error event first, which a
  // listener or onerror may cancel, and which tells nothing of a script
  // from another origin (fetched without CORS) but "Script error.". The
  // client's OnUncaughtException and the console hear the error whole, as
  // Chromium's do. An error thrown while the event is dispatched goes to
  // them alone.
  const CefRefPtr<RenderFrame> hold(this);
  bool canceled = false;
  // The flag is up while the event is dispatched, so a listener that throws does not set off
  // another error event, and so on without end.
  if (document_ && !reporting_exception_) {
    if (EventTarget* window = document_->event_parent().window()) {
      // The name is looked up among the URLs FetchScript noted for this document.
      const bool muted =
          exception && muted_scripts_.contains(
                           exception->GetScriptResourceName().ToString16());
      ErrorEventInit init;
      init.cancelable = true;
      init.message = muted ? u"Script error." : message;
      // For a muted script the file, line and column keep their defaults, as they too would tell
      // of its contents.
      if (exception && !muted) {
        init.filename = exception->GetScriptResourceName().ToString16();
        init.lineno = exception->GetLineNumber();
        // V8 counts columns from 0 and colno counts from 1, so column 4 is given as 5.
        init.colno = exception->GetStartColumn() + 1;
      }
      CefRefPtr<ErrorEvent> event = ErrorEvent::Create(u"error", init);
      const CefRefPtr<EventTarget> hold_window(window);
      reporting_exception_ = true;
      // FireEvent returns false when a listener canceled the event.
      canceled = !FireEvent(*event, *window);
      reporting_exception_ = false;
    }
  }
  // The listeners may have detached the frame or released its document, so browser_ is tested here
  // and script_ below.
  if (!browser_)
    return;
  if (process->handler() && script_)
    process->handler()->OnUncaughtException(browser_, this, script_->context(),
                                            exception, stack_trace);
  if (canceled)
    return;
  // Uses |message| and not the event's text, so the console shows the real error even for a muted
  // script.
  AddConsoleMessage(
      ConsoleLevel::kError, message,
      exception ? exception->GetScriptResourceName().ToString16() : url_,
      exception ? exception->GetLineNumber() : 0);
}

TaskLoop& RenderFrame::Loop() {
  return RenderProcess::Get()->loop();
}

}  // namespace velto::renderer
