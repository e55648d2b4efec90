/*
 * Runs a renderer process: adopts the inherited channel descriptor, starts the script engine and
 * serves the render thread's task loop until the channel to the browser process closes. The
 * channel's reader thread files replies in a mutex-guarded table, where the render thread may be
 * blocked waiting for one, and posts other messages to the loop, where they are dispatched by kind
 * and name. Browsers and storage areas have no lock, so code that uses them must stay on the
 * render thread. Teardown keeps a fixed order: channel, browsers, engine, loop.
 */
#include "platform/renderer/render_process.h"

#include <string>
#include <utility>

#include "include/cef_command_line.h"
#include "platform/common/control_codec.h"
#include "platform/common/control_messages.h"
#include "platform/common/named_threads.h"
#include "platform/common/string_util.h"
#include "platform/common/switches.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/common/trace_span.h"
#include "platform/common/values_impl.h"
#include "platform/common/wire_json.h"
#include "platform/os/process.h"
#include "platform/renderer/cached_storage_area.h"
#include "platform/renderer/document_script.h"
#include "platform/renderer/render_browser.h"

namespace velto::renderer {
namespace {

RenderProcess* g_render_process = nullptr;

// Exit codes of a renderer that cannot reach its browser process.
constexpr int kExitNoChannel = 1;

// Gives -1 unless the whole switch value is a number and the descriptor can be adopted: "7" gives
// 7, while "7x" parses as 7 with |used| at 1 of 2 characters and is refused.
int IpcFdFromCommandLine() {
  const std::string value = CefCommandLine::GetGlobalCommandLine()
                                ->GetSwitchValue(switches::kIpcFd)
                                .ToString();
  if (value.empty())
    return -1;
  try {
    size_t used = 0;
    const int fd = std::stoi(value, &used);
    if (used != value.size() || !os::AdoptInheritedDescriptor(fd))
      return -1;
    return fd;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

// static
int RenderProcess::Run(CefRefPtr<CefApp> app) {
  const int fd = IpcFdFromCommandLine();
  if (fd < 0) {
    Trace({{"event", trace_events::kProcessError},
           {"type", "renderer"},
           {"error", "no IPC channel: --ipc-fd is missing or not open"}});
    return kExitNoChannel;
  }
  int exit_code;
  {
    // In a scope of its own: the destructor, which stops the engine, must finish before
    // ShutdownEngine() runs.
    RenderProcess process(std::move(app), fd);
    exit_code = process.RunLoop();
  }
  DocumentScript::ShutdownEngine();
  return exit_code;
}

// static
RenderProcess* RenderProcess::Get() {
  return g_render_process;
}

// The channel gets its callbacks only when RunLoop() starts it, so no message can meet a
// half-built object.
RenderProcess::RenderProcess(CefRefPtr<CefApp> app, int ipc_fd)
    : app_(std::move(app)),
      loop_(std::make_shared<TaskLoop>()),
      pending_(std::make_shared<PendingRequests>()),
      channel_(std::make_unique<ipc::Channel>(ipc_fd, "browser")) {
  if (app_)
    handler_ = app_->GetRenderProcessHandler();
  if (handler_)
    load_handler_ = handler_->GetLoadHandler();
  g_render_process = this;
}

// Browsers go before the engine stops, so what they hold of script is released while it still
// runs. The global pointer goes last: a storage area let go of during these steps still finds the
// process and drops its entry.
RenderProcess::~RenderProcess() {
  channel_->Close();
  browsers_.clear();
  DocumentScript::StopEngine();
  loop_->Shutdown();
  EndNamedThreadLoop(TID_RENDERER);
  g_render_process = nullptr;
}

int RenderProcess::RunLoop() {
  RegisterNamedThread(TID_RENDERER, loop_);

  DocumentScript::StartEngine();

  std::weak_ptr<TaskLoop> weak_loop = loop_;
  // Neither callback captures |this|: they share |pending_| and hold the loop weakly, so one that
  // runs late finds its table alive. Messages that come before Run() wait as tasks, yet the
  // handler calls below can already block in Request(), since replies bypass the loop.
  channel_->Start(
      [pending = pending_, weak_loop](ipc::Message message) {
        OnReaderMessage(pending, weak_loop, std::move(message));
      },
      [pending = pending_, weak_loop](const std::string& /*error*/) {
        {
          MutexLock lock(&pending->mutex);
          pending->closed = true;
        }
        // Wakes a render thread blocked in Request(); otherwise it would not return to the loop,
        // and the Quit() below would have no effect.
        pending->arrived.NotifyAll();
        // The browser process is gone: so is the reason to run.
        if (auto loop = weak_loop.lock())
          loop->Quit();
      });

  if (handler_) {
    CefRefPtr<CefListValue> extra_info = CefListValue::Create();
    handler_->OnRenderThreadCreated(extra_info);
    handler_->OnWebKitInitialized();
  }
  loop_->Run();

  // Browsers still shown when the browser process went are destroyed too.
  std::map<int, CefRefPtr<RenderBrowser>> browsers;
  // Swapped out before the handler runs: FindBrowser() no longer finds these browsers, and nothing
  // a callback does to |browsers_| can upset the iteration.
  browsers.swap(browsers_);
  for (auto& [id, browser] : browsers) {
    browser->Detach();
    if (handler_)
      handler_->OnBrowserDestroyed(browser);
  }
  return 0;
}

bool RenderProcess::Send(const ipc::MessageView& message) {
  return channel_->Send(message);
}

CefRefPtr<RenderBrowser> RenderProcess::FindBrowser(int id) const {
  auto it = browsers_.find(id);
  return it == browsers_.end() ? nullptr : it->second;
}

// Request() and RequestAsync() share this counter, so an id tells their entries apart. It needs no
// lock, as both run on the render thread.
int32_t RenderProcess::NextRequestId() {
  return next_request_id_++;
}

std::optional<ipc::Message> RenderProcess::Request(
    int browser_id,
    const std::u16string& name,
    std::vector<ipc::Value> args) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  const int32_t id = NextRequestId();
  // The id leads the arguments: request 42 with {7, 1} goes out as {42, 7, 1}, and its reply
  // starts with 42 too.
  ipc::Message request{ipc::Kind::kRequest, browser_id, name, {id}};
  request.args.insert(request.args.end(), std::make_move_iterator(args.begin()),
                      std::make_move_iterator(args.end()));
  PendingRequests& pending = *pending_;
  MutexLock lock(&pending.mutex);
  if (pending.closed)
    return std::nullopt;
  // The empty entry marks a waiting thread and must exist before the send: a reply can arrive
  // before Send() returns, and one without an entry is dropped.
  pending.waiting[id] = std::nullopt;
  lock.Unlock();
  if (!channel_->Send(request)) {
    lock.Lock();
    pending.waiting.erase(id);
    return std::nullopt;
  }
  lock.Lock();
  // Checked in a loop because a wait may end without cause. No task runs meanwhile, as the render
  // thread is held here; a reply filed before the channel closed is still returned.
  while (!pending.closed && !pending.waiting[id].has_value())
    pending.arrived.Wait(&pending.mutex);
  std::optional<ipc::Message> reply = std::move(pending.waiting[id]);
  pending.waiting.erase(id);
  return reply;
}

// Registers |done| before sending, for the same reason as Request(). It runs at most once, and not
// at all when the channel has closed or the send fails, so callers must not count on it for
// cleanup.
void RenderProcess::RequestAsync(int browser_id,
                                 const std::u16string& name,
                                 std::vector<ipc::Value> args,
                                 ReplyCallback done) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  const int32_t id = NextRequestId();
  ipc::Message request{ipc::Kind::kRequest, browser_id, name, {id}};
  request.args.insert(request.args.end(), std::make_move_iterator(args.begin()),
                      std::make_move_iterator(args.end()));
  PendingRequests& pending = *pending_;
  {
    MutexLock lock(&pending.mutex);
    if (pending.closed)
      return;
    pending.callbacks[id] = std::move(done);
  }
  if (!channel_->Send(request)) {
    MutexLock lock(&pending.mutex);
    pending.callbacks.erase(id);
  }
}

std::shared_ptr<CachedStorageArea> RenderProcess::OpenStorage(
    int browser_id,
    int64_t frame_id,
    int32_t type,
    std::string* refusal) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  // Twice at most: a reply that takes the process to hold an area it let go
  // of meanwhile is asked again after the release.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::optional<ipc::Message> reply =
        Request(browser_id, control::StorageOpen::kName,
                control::EncodeArgs(control::StorageOpen{
                    static_cast<int32_t>(frame_id), type}));
    // Decoding starts at 1, past the request id. A missing reply and an unreadable one both end as
    // "gone".
    std::optional<control::StorageOpened> opened =
        reply ? control::DecodeArgs<control::StorageOpened>(std::move(reply->args),
                                                          1)
              : std::nullopt;
    if (!opened) {
      *refusal = "gone";
      return nullptr;
    }
    if (opened->area_id == 0) {
      *refusal = opened->refusal;
      return nullptr;
    }
    const int32_t area_id = opened->area_id;
    // A live copy wins over any items in the reply, so that the process's documents share one
    // object. The entry may also have expired.
    auto held = storage_areas_.find(area_id);
    if (held != storage_areas_.end()) {
      if (std::shared_ptr<CachedStorageArea> area = held->second.lock())
        return area;
    }
    // There is no live copy and nothing to make one from: the release goes out first, so that the
    // next answer can bring the items. A second reply without them ends as "gone".
    if (!opened->has_items) {
      Send(control::ToControl(browser_id,
                              control::StorageRelease{.area_id = area_id}));
      continue;
    }
    auto sender = [this](int author_browser,
                         const control::StorageWrite& write) {
      Send(control::ToControl(author_browser, write));
    };
    // The deleter goes through Get() instead of |this|, so an area that outlasts the process
    // object is just deleted. The id is read first, as |gone| is invalid after the delete.
    std::shared_ptr<CachedStorageArea> area(
        new CachedStorageArea(area_id, std::move(opened->items), sender),
        [browser_id](CachedStorageArea* gone) {
          const int32_t id = gone->id();
          delete gone;
          if (RenderProcess* process = RenderProcess::Get())
            process->OnStorageAreaGone(id, browser_id);
        });
    storage_areas_[area_id] = area;
    return area;
  }
  *refusal = "gone";
  return nullptr;
}

void RenderProcess::OnStorageAreaGone(int32_t area_id, int browser_id) {
  // Erased only when expired: by the time the deleter gets here, a new area may have been stored
  // under the same id.
  auto held = storage_areas_.find(area_id);
  if (held != storage_areas_.end() && held->second.expired())
    storage_areas_.erase(held);
  Send(control::ToControl(browser_id,
                          control::StorageRelease{.area_id = area_id}));
}

// static
void RenderProcess::OnReaderMessage(
    const std::shared_ptr<PendingRequests>& pending,
    const std::weak_ptr<TaskLoop>& weak_loop,
    ipc::Message message) {
  std::shared_ptr<TaskLoop> loop = weak_loop.lock();
  if (message.kind == ipc::Kind::kReply) {
    const auto* id =
        message.args.empty() ? nullptr : std::get_if<int32_t>(&message.args[0]);
    if (!id)
      return;
    MutexLock lock(&pending->mutex);
    // A blocked render thread takes its reply straight from here.
    auto waiting = pending->waiting.find(*id);
    if (waiting != pending->waiting.end()) {
      waiting->second = std::move(message);
      lock.Unlock();
      pending->arrived.NotifyAll();
      return;
    }
    auto callback = pending->callbacks.find(*id);
    if (callback == pending->callbacks.end())
      return;
    // Taken out under the mutex, so it cannot run twice, and posted without it, so that the table
    // is not locked while the loop's code runs.
    ReplyCallback done = std::move(callback->second);
    pending->callbacks.erase(callback);
    lock.Unlock();
    if (loop)
      loop->PostTask(
          [done = std::move(done), message = std::move(message)]() mutable {
            done(std::move(message));
          });
    return;
  }
  // Posted messages can be overtaken: the reply to a blocked Request() is returned while messages
  // read before it still wait in the loop.
  if (loop)
    loop->PostTask([message = std::move(message)]() mutable {
      if (RenderProcess* process = RenderProcess::Get())
        process->OnMessage(std::move(message));
    });
}

void RenderProcess::OnMessage(ipc::Message message) {
  switch (message.kind) {
    case ipc::Kind::kControl:
      OnControlMessage(message);
      break;
    case ipc::Kind::kProcessMessage:
      OnProcessMessage(message);
      break;
    default:
      break;
  }
}

void RenderProcess::OnControlMessage(const ipc::Message& message) {
  // Creation and storage changes come before the browser lookup, since one makes the browser and
  // the other names an area. The remaining messages need a known browser and are dropped without
  // one.
  const std::vector<ipc::Value>& args = message.args;
  if (message.name == control::BrowserCreate::kName) {
    std::optional<control::BrowserCreate> create =
        control::DecodeArgs<control::BrowserCreate>(args);
    if (!create)
      return;
    CefRefPtr<RenderBrowser> browser(
        new RenderBrowser(message.browser_id, create->popup,
                          create->script_enabled));
    browsers_[message.browser_id] = browser;
    if (handler_)
      handler_->OnBrowserCreated(browser);
    // The first load of a browser is a navigation like any other.
    if (create->load)
      browser->main_frame()->StartNavigation(create->url, NAVIGATION_OTHER, -1);
    return;
  }
  if (message.name == control::StorageChanged::kName) {
    std::optional<control::StorageChanged> change =
        control::DecodeArgs<control::StorageChanged>(args);
    auto held = change ? storage_areas_.find(change->area_id)
                       : storage_areas_.end();
    if (held == storage_areas_.end())
      return;
    if (std::shared_ptr<CachedStorageArea> area = held->second.lock())
      area->OnChanged(*change);
    return;
  }

  CefRefPtr<RenderBrowser> browser = FindBrowser(message.browser_id);
  if (!browser)
    return;
  if (message.name == control::BrowserDestroy::kName) {
    // Out of the map first, so the id is unknown while Detach() and the handler run; the local
    // reference keeps the object alive for them.
    browsers_.erase(message.browser_id);
    browser->Detach();
    if (handler_)
      handler_->OnBrowserDestroyed(browser);
    return;
  }
  if (message.name == control::BeforeUnload::kName) {
    control::BeforeUnloadResult result;
    result.proceed = browser->main_frame()->MayLeave(false);
    Send(control::ToControl(message.browser_id, result));
    return;
  }

  if (message.name == control::FrameNavigate::kName) {
    std::optional<control::FrameNavigate> navigate =
        control::DecodeArgs<control::FrameNavigate>(args);
    // Checked before the cast below, so that no integer outside the enum's range becomes a
    // navigation type; both ends are included.
    if (!navigate || navigate->navigation_type < NAVIGATION_LINK_CLICKED ||
        navigate->navigation_type > NAVIGATION_OTHER)
      return;
    if (CefRefPtr<RenderFrame> frame = browser->FindFrame(navigate->frame_id))
      frame->StartNavigation(
          navigate->url,
          static_cast<cef_navigation_type_t>(navigate->navigation_type),
          navigate->history_index);
  } else if (message.name == control::FrameLoadString::kName) {
    std::optional<control::FrameLoadString> load =
        control::DecodeArgs<control::FrameLoadString>(args);
    if (!load)
      return;
    if (CefRefPtr<RenderFrame> frame = browser->FindFrame(load->frame_id))
      frame->LoadString(load->html, load->url);
  } else if (message.name == control::FrameExecute::kName) {
    std::optional<control::FrameExecute> execute =
        control::DecodeArgs<control::FrameExecute>(args);
    if (!execute)
      return;
    if (CefRefPtr<RenderFrame> frame = browser->FindFrame(execute->frame_id))
      frame->ExecuteJavaScript(execute->code, execute->script_url,
                               execute->start_line);
  }
}

void RenderProcess::OnProcessMessage(const ipc::Message& message) {
  auto it = browsers_.find(message.browser_id);
  if (it == browsers_.end())
    return;
  CefRefPtr<RenderBrowser> browser = it->second;
  const TraceSpan dispatch = TraceSpan::Start();
  // Without a handler no message object is built, and the event is logged as unhandled.
  const bool handled =
      handler_ &&
      handler_->OnProcessMessageReceived(
          browser, PID_BROWSER, ProcessMessageImpl::CreateReceived(message));
  // Built only for a log: a busy browser sends many messages.
  if (!TraceEnabled())
    return;
  nlohmann::json event = trace_events::ProcessMessageEvent(
      "browser", "renderer", message.browser_id, UTF16ToUTF8(message.name),
      WireValuesToJson(message.args), handled);
  dispatch.Stamp(event);
  Trace(std::move(event));
}

}  // namespace velto::renderer
