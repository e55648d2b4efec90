#include "platform/browser/browser_host_impl.h"

#include <chrono>
#include <utility>

#include "include/cef_task.h"
#include "platform/browser/browser_context.h"
#include "platform/browser/context_menu_runner.h"
#include "platform/browser/dialog_runner.h"
#include "platform/browser/resource_loader.h"
#include "platform/common/control_codec.h"
#include "platform/common/fetch.h"
#include "platform/common/frame_ids.h"
#include "platform/common/named_threads.h"
#include "platform/common/string_util.h"
#include "platform/common/trace_log.h"
#include "platform/common/values_impl.h"
#include "platform/common/wire_json.h"
#include "platform/os/termination_status.h"
#include "platform/win32/window_table.h"

namespace velto::browser {
namespace {

// Net error codes are negative and within the enum's range; anything else
// from a renderer is a failure without a name.
cef_errorcode_t ErrorCodeFromWire(int32_t code) {
  constexpr int32_t kLowestCode = -512;
  return code < 0 && code >= kLowestCode ? static_cast<cef_errorcode_t>(code)
                                         : ERR_FAILED;
}

// How long a close waits for the page's leave-page handler when the page
// shows no sign of life (no leave-page dialog) meanwhile. Chromium waits a
// second; this is longer so that a slow machine's page still answers for
// itself.
constexpr auto kUnloadTimeout = std::chrono::seconds(3);

bool OnUiThread() {
  return CefCurrentlyOn(TID_UI);
}

void PostToUi(std::function<void()> task) {
  if (auto loop = NamedThreadLoop(TID_UI))
    loop->PostTask(std::move(task));
}

// CEF 3 has no status for a renderer that exited with 0: while its browser
// still needs it, that is an abnormal end too.
cef_termination_status_t CefTerminationStatus(os::TerminationStatus status) {
  switch (status) {
    case os::TerminationStatus::kKilled:
      return TS_PROCESS_WAS_KILLED;
    case os::TerminationStatus::kCrashed:
      return TS_PROCESS_CRASHED;
    case os::TerminationStatus::kNormal:
    case os::TerminationStatus::kAbnormal:
      break;
  }
  return TS_ABNORMAL_TERMINATION;
}

}  // namespace

BrowserHostImpl::BrowserHostImpl(int id,
                                 HWND hwnd,
                                 CefRefPtr<CefClient> client,
                                 const CefString& url,
                                 const CefBrowserSettings& settings,
                                 bool is_popup)
    : id_(id),
      hwnd_(hwnd),
      client_(std::move(client)),
      url_(url.ToString16()),
      settings_(settings),
      is_popup_(is_popup),
      main_frame_(new BrowserFrame(this, MainFrameId(id), true, url_)) {
  frames_[main_frame_->GetIdentifier()] = main_frame_;
}

void BrowserHostImpl::StartRenderer() {
  LaunchRenderer(/*load=*/true);
}

void BrowserHostImpl::LaunchRenderer(bool load) {
  BrowserContext* context = BrowserContext::Get();
  if (!context)
    return;
  renderer_gone_ = false;
  redirects_.CancelAll();
  if (renderer_) {
    // A dead renderer's host may be what called in here (its client
    // navigates from OnRenderProcessTerminated): it goes after this task.
    std::shared_ptr<RendererHost> dead(std::move(renderer_));
    PostToUi([dead] {});
  }
  renderer_ = std::make_unique<RendererHost>(
      context->shared_ui_loop(),
      [this](ipc::Message& message) { OnRendererMessage(message); },
      [this](int exit_code) { OnRendererGone(exit_code); });
  const std::string path =
      CefString(&context->settings().browser_subprocess_path).ToString();
  if (!renderer_->Launch(path, context->app()))
    return;
  renderer_->Send(control::ToControl(
      id_,
      control::BrowserCreate{.url = url_, .popup = is_popup_, .load = load}));
}

void BrowserHostImpl::NotifyCreated() {
  if (closed_)
    return;
  CefRefPtr<CefLifeSpanHandler> handler =
      client_ ? client_->GetLifeSpanHandler() : nullptr;
  if (handler)
    handler->OnAfterCreated(this);
}

void BrowserHostImpl::DestroyForShutdown() {
  if (closed_)
    return;
  closed_ = true;
  redirects_.CancelAll();
  renderer_.reset();
  win32::WindowTable::Get().Destroy(hwnd_);
  for (auto& [id, frame] : frames_)
    frame->Detach();
}

bool BrowserHostImpl::SendToRenderer(const ipc::Message& message) {
  return renderer_ && renderer_->Send(message);
}

void BrowserHostImpl::OnRendererMessage(ipc::Message& message) {
  if (closed_)
    return;
  // The client may close the browser while it handles the message.
  CefRefPtr<BrowserHostImpl> self(this);
  switch (message.kind) {
    case ipc::Kind::kControl:
      OnControlMessage(message);
      return;
    case ipc::Kind::kSyncRequest:
      OnRequest(message);
      return;
    case ipc::Kind::kProcessMessage:
      break;
    default:
      return;
  }
  // A large argument is handed on, not copied.
  CefRefPtr<ProcessMessageImpl> process_message =
      ProcessMessageImpl::FromWire(std::move(message));
  const bool handled = client_ && client_->OnProcessMessageReceived(
                                      this, PID_RENDERER, process_message);
  // Built only for a log: a busy renderer sends many messages.
  if (!TraceEnabled())
    return;
  Trace({{"event", "process.message"},
         {"from", "renderer"},
         {"to", "browser"},
         {"browser", id_},
         {"name", UTF16ToUTF8(message.name)},
         {"args", WireValuesToJson(process_message->WireView(id_).args)},
         {"handled", handled}});
}

void BrowserHostImpl::OnControlMessage(const ipc::Message& message) {
  // A message that does not decode is dropped like one of an unknown name.
  const std::vector<ipc::Value>& args = message.args;
  const std::u16string& name = message.name;
  if (name == control::FrameCommit::kName) {
    if (auto commit = control::DecodeArgs<control::FrameCommit>(args))
      OnFrameCommitted(*commit);
  } else if (name == control::LoadStart::kName) {
    if (auto start = control::DecodeArgs<control::LoadStart>(args))
      OnLoadStart(*start);
  } else if (name == control::LoadEnd::kName) {
    if (auto end = control::DecodeArgs<control::LoadEnd>(args))
      OnLoadEnd(*end);
  } else if (name == control::LoadError::kName) {
    if (auto error = control::DecodeArgs<control::LoadError>(args))
      OnLoadError(*error);
  } else if (name == control::Console::kName) {
    if (auto console = control::DecodeArgs<control::Console>(args))
      OnConsoleMessage(*console);
  } else if (name == control::PopupOpen::kName) {
    if (auto popup = control::DecodeArgs<control::PopupOpen>(args))
      OpenPopup(popup->frame_id, popup->url);
  } else if (name == control::BeforeUnloadResult::kName) {
    if (auto result = control::DecodeArgs<control::BeforeUnloadResult>(args))
      OnBeforeUnloadAnswered(result->proceed);
  } else if (name == control::TitleChange::kName) {
    if (auto title = control::DecodeArgs<control::TitleChange>(args))
      ShowTitle(title->title);
  } else if (name == control::HistoryGo::kName) {
    if (auto go = control::DecodeArgs<control::HistoryGo>(args))
      GoHistory(go->offset);
  } else if (name == control::CloseRequest::kName) {
    if (control::DecodeArgs<control::CloseRequest>(args))
      CloseBrowser(false);
  }
}

void BrowserHostImpl::OnFrameCommitted(const control::FrameCommit& commit) {
  CefRefPtr<BrowserFrame> frame = FrameFor(commit.frame_id);
  frame->set_url(commit.url);
  if (!commit.main)
    return;
  // The sub-frames went with the document they were in; kept, they would
  // pile up with every reload.
  for (auto it = frames_.begin(); it != frames_.end();) {
    if (it->second == main_frame_) {
      ++it;
      continue;
    }
    it->second->Detach();
    it = frames_.erase(it);
  }

  // A number the enum cannot hold would be undefined; a renderer may send
  // anything.
  const int32_t type = commit.navigation_type;
  const cef_navigation_type_t navigation_type =
      type >= NAVIGATION_LINK_CLICKED && type <= NAVIGATION_OTHER
          ? static_cast<cef_navigation_type_t>(type)
          : NAVIGATION_OTHER;
  history_.Commit(commit.url, navigation_type, commit.history_index);
  url_ = commit.url;
  CefRefPtr<CefDisplayHandler> display =
      client_ ? client_->GetDisplayHandler() : nullptr;
  if (display)
    display->OnAddressChange(this, frame, commit.url);
  // A document without a title goes by its URL.
  ShowTitle(commit.has_title ? commit.title : commit.url);
}

void BrowserHostImpl::OnLoadStart(const control::LoadStart& start) {
  CefRefPtr<BrowserFrame> frame = FrameFor(start.frame_id);
  if (frame->IsMain())
    NotifyLoadingState(true);
  if (CefRefPtr<CefLoadHandler> handler =
          client_ ? client_->GetLoadHandler() : nullptr)
    handler->OnLoadStart(this, frame);
}

void BrowserHostImpl::OnLoadEnd(const control::LoadEnd& end) {
  CefRefPtr<BrowserFrame> frame = FrameFor(end.frame_id);
  if (CefRefPtr<CefLoadHandler> handler =
          client_ ? client_->GetLoadHandler() : nullptr)
    handler->OnLoadEnd(this, frame, end.http_status);
  if (frame->IsMain())
    NotifyLoadingState(false);
}

void BrowserHostImpl::OnLoadError(const control::LoadError& error) {
  CefRefPtr<BrowserFrame> frame = FrameFor(error.frame_id);
  Trace({{"event", "load.error"},
         {"process", "browser"},
         {"browser", id_},
         {"frame", error.frame_id},
         {"code", error.code},
         {"text", UTF16ToUTF8(error.text)},
         {"url", UTF16ToUTF8(error.url)}});
  if (CefRefPtr<CefLoadHandler> handler =
          client_ ? client_->GetLoadHandler() : nullptr)
    handler->OnLoadError(this, frame, ErrorCodeFromWire(error.code), error.text,
                         error.url);
  if (frame->IsMain())
    NotifyLoadingState(false);
}

void BrowserHostImpl::NotifyLoadingState(bool loading) {
  CefRefPtr<CefLoadHandler> handler =
      client_ ? client_->GetLoadHandler() : nullptr;
  if (handler)
    handler->OnLoadingStateChange(this, loading, CanGoBack(), CanGoForward());
}

void BrowserHostImpl::OnConsoleMessage(const control::Console& console) {
  CefRefPtr<CefDisplayHandler> display =
      client_ ? client_->GetDisplayHandler() : nullptr;
  const bool handled =
      display && display->OnConsoleMessage(this, console.message,
                                           console.source, console.line);
  if (!handled)
    Trace({{"event", "display.console"},
           {"browser", id_},
           {"level", UTF16ToUTF8(console.level)},
           {"message", UTF16ToUTF8(console.message)},
           {"source", UTF16ToUTF8(console.source)},
           {"line", console.line}});
}

void BrowserHostImpl::OpenPopup(int64 opener_frame_id,
                                const std::u16string& url) {
  BrowserContext* context = BrowserContext::Get();
  if (!context || closed_)
    return;
  CefWindowInfo window_info;
  window_info.SetAsPopup(nullptr, CefString());
  CefRefPtr<CefClient> client = client_;
  CefBrowserSettings settings = settings_;
  CefPopupFeatures features;
  bool no_javascript_access = false;
  CefRefPtr<CefLifeSpanHandler> handler =
      client_ ? client_->GetLifeSpanHandler() : nullptr;
  const bool cancelled =
      handler && handler->OnBeforePopup(this, FrameFor(opener_frame_id), url,
                                        CefString(), WOD_NEW_FOREGROUND_TAB,
                                        false, features, window_info, client,
                                        settings, &no_javascript_access);
  Trace({{"event", "popup"},
         {"browser", id_},
         {"url", UTF16ToUTF8(url)},
         {"cancelled", cancelled}});
  if (!cancelled)
    context->CreateBrowser(window_info, client, url, settings, true);
}

void BrowserHostImpl::ShowContextMenu(int x, int y, int choose) {
  if (!closed_)
    RunContextMenu(this, x, y, choose);
}

void BrowserHostImpl::OnBeforeUnloadAnswered(bool proceed) {
  if (!awaiting_unload_)
    return;
  awaiting_unload_ = false;
  if (proceed) {
    FinishClose();
    return;
  }
  closing_ = false;
  Trace({{"event", "browser.close_cancelled"}, {"browser", id_}});
}

void BrowserHostImpl::ShowTitle(const std::u16string& title) {
  CefRefPtr<CefDisplayHandler> display =
      client_ ? client_->GetDisplayHandler() : nullptr;
  if (display)
    display->OnTitleChange(this, title);
}

void BrowserHostImpl::OnRequest(const ipc::Message& message) {
  if (message.args.empty() || !std::get_if<int32_t>(&message.args[0]))
    return;
  const int32_t request_id = std::get<int32_t>(message.args[0]);
  std::weak_ptr<ipc::Channel> channel =
      renderer_ ? renderer_->channel() : std::weak_ptr<ipc::Channel>();
  auto reply = [channel, request_id, browser = id_,
                name = message.name](std::vector<ipc::Value> args) {
    std::shared_ptr<ipc::Channel> open = channel.lock();
    if (!open)
      return;
    args.insert(args.begin(), request_id);
    // A renderer blocks on its request: an answer too large for the channel
    // becomes one that says nothing, which every request reads as a failure.
    if (!open->Send(ipc::Message{ipc::Kind::kSyncReply, browser, name,
                                 std::move(args)}))
      open->Send(
          ipc::Message{ipc::Kind::kSyncReply, browser, name, {request_id}});
  };

  if (message.name == control::kFetch) {
    std::optional<FetchRequest> request = DecodeFetchRequest(message.args, 1);
    FetchResult failed;
    failed.error = ERR_INVALID_ARGUMENT;
    failed.error_text = u"ERR_INVALID_ARGUMENT";
    if (!request) {
      reply(EncodeFetchResult(failed));
      return;
    }
    LoadContext context;
    context.browser = this;
    context.client = client_;
    if (request->frame_id != 0)
      context.frame = FrameFor(request->frame_id);
    auto replier = std::make_shared<NavigationRedirects::Replier>(reply);
    if (request->type == RT_MAIN_FRAME || request->type == RT_SUB_FRAME) {
      CefRefPtr<BrowserHostImpl> self(this);
      context.ask_redirect = [self, replier](const std::u16string& url,
                                             std::function<void(bool)> answer) {
        PostToUi([self, replier, url, answer = std::move(answer)]() mutable {
          if (self->closed_) {
            answer(false);
            return;
          }
          FetchResult waiting;
          waiting.final_url = url;
          waiting.redirect_id =
              self->redirects_.Add(replier, std::move(answer));
          replier->Send(EncodeFetchResult(waiting));
        });
      };
    }
    StartResourceLoad(*request, std::move(context),
                      [replier](FetchResult result) {
                        replier->Send(EncodeFetchResult(result));
                      });
    return;
  }
  if (message.name == control::RedirectAnswer::kName) {
    const std::optional<control::RedirectAnswer> answer =
        control::DecodeArgs<control::RedirectAnswer>(message.args, 1);
    // A reply without a result is a failed load to the frame.
    if (!answer ||
        !redirects_.Answer(answer->redirect_id, answer->follow, reply))
      reply({});
    return;
  }
  if (message.name == control::DialogRun::kName) {
    const auto refuse = [reply] {
      reply(control::EncodeArgs(control::DialogReply{}));
    };
    const std::optional<control::DialogRun> run =
        control::DecodeArgs<control::DialogRun>(message.args, 1);
    if (!run) {
      refuse();
      return;
    }
    DialogRequest request;
    request.before_unload = run->type == control::kBeforeUnloadDialogType;
    if (request.before_unload) {
      request.is_reload = run->default_prompt == u"reload";
    } else if (run->type >= JSDIALOGTYPE_ALERT &&
               run->type <= JSDIALOGTYPE_PROMPT) {
      request.type = static_cast<cef_jsdialog_type_t>(run->type);
      request.default_prompt = run->default_prompt;
    } else {
      refuse();
      return;
    }
    request.message = run->message;
    request.origin_url = run->origin_url;
    // A page that asks to stay is alive: its close waits for the user.
    if (request.before_unload && awaiting_unload_)
      unload_dialog_open_ = true;
    CefRefPtr<BrowserHostImpl> self(this);
    RunDialog(this, client_, request,
              [self, reply](bool success, std::u16string input) {
                self->unload_dialog_open_ = false;
                reply(control::EncodeArgs(control::DialogReply{
                    .success = success, .user_input = std::move(input)}));
              });
    return;
  }
  reply({});
}

CefRefPtr<BrowserFrame> BrowserHostImpl::FrameFor(int64 id) {
  auto it = frames_.find(id);
  if (it != frames_.end())
    return it->second;
  CefRefPtr<BrowserFrame> frame(new BrowserFrame(this, id, false, u""));
  frames_[id] = frame;
  return frame;
}

void BrowserHostImpl::NavigateFrame(int64 frame_id,
                                    const std::u16string& url,
                                    cef_navigation_type_t type,
                                    int history_index) {
  // As in Chromium, the navigation after a renderer died starts another.
  if (renderer_gone_ && !closing_ && !closed_) {
    Trace({{"event", "renderer.restart"}, {"browser", id_}});
    LaunchRenderer(/*load=*/false);
  }
  SendToRenderer(
      control::FrameNavigate{.frame_id = static_cast<int32_t>(frame_id),
                             .url = url,
                             .navigation_type = static_cast<int32_t>(type),
                             .history_index = history_index});
}

void BrowserHostImpl::Navigate(const CefString& url,
                               cef_navigation_type_t type) {
  NavigateFrame(main_frame_->GetIdentifier(), url.ToString16(), type, -1);
}

void BrowserHostImpl::GoHistory(int offset) {
  if (offset == 0) {
    Reload();
    return;
  }
  const std::optional<int> target = history_.Target(offset);
  if (!target)
    return;
  NavigateFrame(main_frame_->GetIdentifier(), history_.url(*target),
                NAVIGATION_BACK_FORWARD, *target);
}

void BrowserHostImpl::OnRendererGone(int exit_code) {
  if (closed_)
    return;
  renderer_gone_ = true;
  CefRefPtr<BrowserHostImpl> self(this);
  redirects_.CancelAll();
  if (awaiting_unload_) {
    // Nobody is left to ask whether the page may be left.
    OnBeforeUnloadAnswered(true);
    return;
  }
  const cef_termination_status_t status =
      CefTerminationStatus(os::TerminationStatusFromExit(exit_code));
  Trace({{"event", "renderer.terminated"},
         {"browser", id_},
         {"status", static_cast<int>(status)},
         {"code", exit_code}});
  CefRefPtr<CefRequestHandler> handler =
      client_ ? client_->GetRequestHandler() : nullptr;
  if (handler)
    handler->OnRenderProcessTerminated(this, status);
}

CefRefPtr<CefBrowserHost> BrowserHostImpl::GetHost() {
  return this;
}

bool BrowserHostImpl::CanGoBack() {
  return history_.CanGo(-1);
}

void BrowserHostImpl::GoBack() {
  GoHistory(-1);
}

bool BrowserHostImpl::CanGoForward() {
  return history_.CanGo(1);
}

void BrowserHostImpl::GoForward() {
  GoHistory(1);
}

bool BrowserHostImpl::IsLoading() {
  return false;
}

void BrowserHostImpl::Reload() {
  const std::u16string url =
      history_.CurrentUrl().empty() ? url_ : history_.CurrentUrl();
  NavigateFrame(main_frame_->GetIdentifier(), url, NAVIGATION_RELOAD, -1);
}

void BrowserHostImpl::ReloadIgnoreCache() {
  Reload();
}

void BrowserHostImpl::StopLoad() {}

int BrowserHostImpl::GetIdentifier() {
  return id_;
}

bool BrowserHostImpl::IsSame(CefRefPtr<CefBrowser> that) {
  return that && that->GetIdentifier() == id_ &&
         that->GetHost().get() == static_cast<CefBrowserHost*>(this);
}

bool BrowserHostImpl::IsPopup() {
  return is_popup_;
}

bool BrowserHostImpl::HasDocument() {
  return false;
}

CefRefPtr<CefFrame> BrowserHostImpl::GetMainFrame() {
  return main_frame_;
}

CefRefPtr<CefFrame> BrowserHostImpl::GetFocusedFrame() {
  return main_frame_;
}

CefRefPtr<CefFrame> BrowserHostImpl::GetFrame(int64 identifier) {
  auto it = frames_.find(identifier);
  return it == frames_.end() ? nullptr : it->second;
}

CefRefPtr<CefFrame> BrowserHostImpl::GetFrame(const CefString& name) {
  return name.empty() ? main_frame_ : nullptr;
}

size_t BrowserHostImpl::GetFrameCount() {
  return frames_.size();
}

void BrowserHostImpl::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers.clear();
  for (const auto& [id, frame] : frames_)
    identifiers.push_back(id);
}

void BrowserHostImpl::GetFrameNames(std::vector<CefString>& names) {
  names = {CefString()};
}

bool BrowserHostImpl::SendProcessMessage(CefProcessId target_process,
                                         CefRefPtr<CefProcessMessage> message) {
  if (target_process != PID_RENDERER || !message || closed_)
    return false;
  if (!renderer_)
    return false;
  // The common case goes out without a copy.
  std::optional<ipc::Message> wire;
  auto* impl = dynamic_cast<ProcessMessageImpl*>(message.get());
  if (!impl && !(wire = ProcessMessageImpl::WireToSend(*message, id_)))
    return false;
  const ipc::MessageView view = impl ? impl->WireView(id_) : *wire;
  if (renderer_->Send(view))
    return true;
  const size_t size = ipc::EncodedPayloadSize(view);
  if (size > ipc::kMaxPayloadSize) {
    // Told where the page's console messages go, so it is not lost unseen.
    OnConsoleMessage(control::Console{
        .level = u"error",
        .message = u"Process message " + std::u16string(view.name) +
                   u" not sent: " + UTF8ToUTF16(ipc::OversizedError(size)),
        .source = u"",
        .line = 0});
  }
  return false;
}

CefRefPtr<CefBrowser> BrowserHostImpl::GetBrowser() {
  return this;
}

void BrowserHostImpl::CloseBrowser(bool force_close) {
  if (!OnUiThread()) {
    CefRefPtr<BrowserHostImpl> self(this);
    PostToUi([self, force_close] { self->CloseBrowser(force_close); });
    return;
  }
  if (closing_ || closed_)
    return;
  closing_ = true;
  Trace(
      {{"event", "browser.closing"}, {"browser", id_}, {"force", force_close}});
  if (!force_close && renderer_ && renderer_->running() &&
      SendToRenderer(control::BeforeUnload{})) {
    // The page's leave-page handler speaks first.
    awaiting_unload_ = true;
    WatchUnload(++unload_attempt_);
    return;
  }
  FinishClose();
}

void BrowserHostImpl::WatchUnload(int attempt) {
  CefRefPtr<BrowserHostImpl> self(this);
  auto check = [self, attempt] {
    if (self->closed_ || !self->awaiting_unload_ ||
        self->unload_attempt_ != attempt)
      return;
    if (self->unload_dialog_open_) {
      self->WatchUnload(attempt);
      return;
    }
    // A page that spins in its handler (or in any script) would hold the
    // close for ever: it is closed without its answer, and its renderer,
    // which cannot be asked to end, is ended.
    Trace({{"event", "browser.unload_timeout"}, {"browser", self->id_}});
    if (self->renderer_)
      self->renderer_->Terminate(std::chrono::milliseconds(0));
    self->OnBeforeUnloadAnswered(true);
  };
  if (auto loop = NamedThreadLoop(TID_UI))
    loop->PostDelayedTask(
        std::move(check),
        std::chrono::duration_cast<std::chrono::milliseconds>(kUnloadTimeout));
}

void BrowserHostImpl::FinishClose() {
  CefRefPtr<BrowserHostImpl> self(this);
  CefRefPtr<CefLifeSpanHandler> handler =
      client_ ? client_->GetLifeSpanHandler() : nullptr;
  if (handler && handler->DoClose(this)) {
    // The client closes the window itself; the browser stays until then.
    closing_ = false;
    return;
  }
  closed_ = true;
  awaiting_unload_ = false;
  redirects_.CancelAll();
  CefRefPtr<CefJSDialogHandler> dialogs =
      client_ ? client_->GetJSDialogHandler() : nullptr;
  if (dialogs)
    dialogs->OnResetDialogState(this);
  win32::WindowTable::Get().Destroy(hwnd_);
  if (handler)
    handler->OnBeforeClose(this);
  Trace({{"event", "browser.close"}, {"browser", id_}});
  if (renderer_) {
    renderer_->Send(control::ToControl(id_, control::BrowserDestroy{}));
    renderer_.reset();
  }
  for (auto& [id, frame] : frames_)
    frame->Detach();
  if (BrowserContext* context = BrowserContext::Get())
    context->RemoveBrowser(id_);
}

void BrowserHostImpl::SetFocus(bool /*focus*/) {}

HWND BrowserHostImpl::GetWindowHandle() {
  return hwnd_;
}

HWND BrowserHostImpl::GetOpenerWindowHandle() {
  return nullptr;
}

CefRefPtr<CefClient> BrowserHostImpl::GetClient() {
  return client_;
}

CefRefPtr<CefRequestContext> BrowserHostImpl::GetRequestContext() {
  return nullptr;
}

void BrowserHostImpl::WasResized() {}

}  // namespace velto::browser

// static
bool CefBrowserHost::CreateBrowser(
    const CefWindowInfo& windowInfo,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings,
    CefRefPtr<CefRequestContext> /*request_context*/) {
  using velto::browser::BrowserContext;
  BrowserContext* context = BrowserContext::Get();
  if (!context)
    return false;
  if (CefCurrentlyOn(TID_UI)) {
    context->CreateBrowser(windowInfo, client, url, settings, false);
    return true;
  }
  return context->ui_loop().PostTask([windowInfo, client, url, settings] {
    if (BrowserContext* ui_context = BrowserContext::Get())
      ui_context->CreateBrowser(windowInfo, client, url, settings, false);
  });
}
