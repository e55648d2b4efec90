#include "platform/browser/browser_host_impl.h"

#include <utility>

#include "include/cef_task.h"
#include "platform/browser/browser_context.h"
#include "platform/browser/context_menu_runner.h"
#include "platform/browser/dialog_runner.h"
#include "platform/browser/resource_loader.h"
#include "platform/common/control_messages.h"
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
  BrowserContext* context = BrowserContext::Get();
  if (!context)
    return;
  renderer_ = std::make_unique<RendererHost>(
      context->shared_ui_loop(),
      [this](const ipc::Message& message) { OnRendererMessage(message); },
      [this](int exit_code) { OnRendererGone(exit_code); });
  const std::string path =
      CefString(&context->settings().browser_subprocess_path).ToString();
  if (!renderer_->Launch(path, context->app()))
    return;
  ipc::Message create;
  create.kind = ipc::Kind::kControl;
  create.browser_id = id_;
  create.name = control::kBrowserCreate;
  create.args = {url_, is_popup_};
  renderer_->Send(create);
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
  renderer_.reset();
  win32::WindowTable::Get().Destroy(hwnd_);
  for (auto& [id, frame] : frames_)
    frame->Detach();
}

bool BrowserHostImpl::SendToRenderer(const ipc::Message& message) {
  return renderer_ && renderer_->Send(message);
}

void BrowserHostImpl::OnRendererMessage(const ipc::Message& message) {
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
  CefRefPtr<ProcessMessageImpl> process_message =
      ProcessMessageImpl::FromWire(message);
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
         {"args", WireValuesToJson(message.args)},
         {"handled", handled}});
}

void BrowserHostImpl::OnControlMessage(const ipc::Message& message) {
  const std::vector<ipc::Value>& args = message.args;
  auto number = [&args](size_t i) -> int32_t {
    const auto* value =
        i < args.size() ? std::get_if<int32_t>(&args[i]) : nullptr;
    return value ? *value : 0;
  };
  auto text = [&args](size_t i) -> std::u16string {
    const auto* value =
        i < args.size() ? std::get_if<std::u16string>(&args[i]) : nullptr;
    return value ? *value : std::u16string();
  };
  if (message.name == control::kFrameCommit) {
    OnFrameCommitted(message);
  } else if (message.name == control::kLoadStart ||
             message.name == control::kLoadEnd ||
             message.name == control::kLoadError) {
    OnLoadNotice(message);
  } else if (message.name == control::kConsole) {
    OnConsoleMessage(message);
  } else if (message.name == control::kPopupOpen) {
    OpenPopup(number(0), text(1));
  } else if (message.name == control::kBeforeUnloadResult) {
    const auto* proceed = args.empty() ? nullptr : std::get_if<bool>(&args[0]);
    OnBeforeUnloadAnswered(!proceed || *proceed);
  } else if (message.name == control::kTitleChange) {
    ShowTitle(text(0));
  } else if (message.name == control::kHistoryGo) {
    GoHistory(number(0));
  } else if (message.name == control::kCloseRequest) {
    CloseBrowser(false);
  }
}

void BrowserHostImpl::OnFrameCommitted(const ipc::Message& message) {
  const std::vector<ipc::Value>& args = message.args;
  if (args.size() < 7)
    return;
  const auto* frame_id = std::get_if<int32_t>(&args[0]);
  const auto* main = std::get_if<bool>(&args[1]);
  const auto* url = std::get_if<std::u16string>(&args[2]);
  const auto* type = std::get_if<int32_t>(&args[3]);
  const auto* history_index = std::get_if<int32_t>(&args[4]);
  const auto* title = std::get_if<std::u16string>(&args[5]);
  const auto* has_title = std::get_if<bool>(&args[6]);
  if (!frame_id || !main || !url || !type || !history_index || !title ||
      !has_title)
    return;
  CefRefPtr<BrowserFrame> frame = FrameFor(*frame_id);
  frame->set_url(*url);
  if (!*main)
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
  const cef_navigation_type_t navigation_type =
      *type >= NAVIGATION_LINK_CLICKED && *type <= NAVIGATION_OTHER
          ? static_cast<cef_navigation_type_t>(*type)
          : NAVIGATION_OTHER;
  history_.Commit(*url, navigation_type, *history_index);
  url_ = *url;
  CefRefPtr<CefDisplayHandler> display =
      client_ ? client_->GetDisplayHandler() : nullptr;
  if (display)
    display->OnAddressChange(this, frame, *url);
  // A document without a title goes by its URL.
  ShowTitle(*has_title ? *title : *url);
}

void BrowserHostImpl::OnLoadNotice(const ipc::Message& message) {
  const std::vector<ipc::Value>& args = message.args;
  const auto* frame_id =
      args.empty() ? nullptr : std::get_if<int32_t>(&args[0]);
  if (!frame_id)
    return;
  CefRefPtr<BrowserFrame> frame = FrameFor(*frame_id);
  CefRefPtr<CefLoadHandler> handler =
      client_ ? client_->GetLoadHandler() : nullptr;
  if (message.name == control::kLoadStart) {
    if (frame->IsMain())
      NotifyLoadingState(true);
    if (handler)
      handler->OnLoadStart(this, frame);
  } else if (message.name == control::kLoadEnd) {
    const auto* status =
        args.size() > 2 ? std::get_if<int32_t>(&args[2]) : nullptr;
    if (handler)
      handler->OnLoadEnd(this, frame, status ? *status : 0);
    if (frame->IsMain())
      NotifyLoadingState(false);
  } else {
    const auto* code =
        args.size() > 1 ? std::get_if<int32_t>(&args[1]) : nullptr;
    const auto* text =
        args.size() > 2 ? std::get_if<std::u16string>(&args[2]) : nullptr;
    const auto* url =
        args.size() > 3 ? std::get_if<std::u16string>(&args[3]) : nullptr;
    if (!code || !text || !url)
      return;
    Trace({{"event", "load.error"},
           {"process", "browser"},
           {"browser", id_},
           {"frame", *frame_id},
           {"code", *code},
           {"text", UTF16ToUTF8(*text)},
           {"url", UTF16ToUTF8(*url)}});
    if (handler)
      handler->OnLoadError(this, frame, ErrorCodeFromWire(*code), *text, *url);
    if (frame->IsMain())
      NotifyLoadingState(false);
  }
}

void BrowserHostImpl::NotifyLoadingState(bool loading) {
  CefRefPtr<CefLoadHandler> handler =
      client_ ? client_->GetLoadHandler() : nullptr;
  if (handler)
    handler->OnLoadingStateChange(this, loading, CanGoBack(), CanGoForward());
}

void BrowserHostImpl::OnConsoleMessage(const ipc::Message& message) {
  const std::vector<ipc::Value>& args = message.args;
  if (args.size() < 4)
    return;
  const auto* level = std::get_if<std::u16string>(&args[0]);
  const auto* text = std::get_if<std::u16string>(&args[1]);
  const auto* source = std::get_if<std::u16string>(&args[2]);
  const auto* line = std::get_if<int32_t>(&args[3]);
  if (!level || !text || !source || !line)
    return;
  CefRefPtr<CefDisplayHandler> display =
      client_ ? client_->GetDisplayHandler() : nullptr;
  const bool handled =
      display && display->OnConsoleMessage(this, *text, *source, *line);
  if (!handled)
    Trace({{"event", "display.console"},
           {"browser", id_},
           {"level", UTF16ToUTF8(*level)},
           {"message", UTF16ToUTF8(*text)},
           {"source", UTF16ToUTF8(*source)},
           {"line", *line}});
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
    open->Send({ipc::Kind::kSyncReply, browser, name, std::move(args)});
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
    StartResourceLoad(
        *request, std::move(context),
        [reply](FetchResult result) { reply(EncodeFetchResult(result)); });
    return;
  }
  if (message.name == control::kDialog) {
    const std::vector<ipc::Value>& args = message.args;
    const auto* type =
        args.size() > 1 ? std::get_if<int32_t>(&args[1]) : nullptr;
    const auto* text =
        args.size() > 2 ? std::get_if<std::u16string>(&args[2]) : nullptr;
    const auto* extra =
        args.size() > 3 ? std::get_if<std::u16string>(&args[3]) : nullptr;
    const auto* origin =
        args.size() > 4 ? std::get_if<std::u16string>(&args[4]) : nullptr;
    if (!type || !text || !extra || !origin) {
      reply({false, std::u16string()});
      return;
    }
    DialogRequest request;
    request.before_unload = *type == control::kBeforeUnloadDialogType;
    if (request.before_unload) {
      request.is_reload = *extra == u"reload";
    } else if (*type >= JSDIALOGTYPE_ALERT && *type <= JSDIALOGTYPE_PROMPT) {
      request.type = static_cast<cef_jsdialog_type_t>(*type);
      request.default_prompt = *extra;
    } else {
      reply({false, std::u16string()});
      return;
    }
    request.message = *text;
    request.origin_url = *origin;
    RunDialog(this, client_, request,
              [reply](bool success, std::u16string input) {
                reply({success, std::move(input)});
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

void BrowserHostImpl::SendFrameControl(const std::u16string& name,
                                       int64 frame_id,
                                       std::vector<ipc::Value> args) {
  if (closed_)
    return;
  args.insert(args.begin(), static_cast<int32_t>(frame_id));
  SendToRenderer({ipc::Kind::kControl, id_, name, std::move(args)});
}

void BrowserHostImpl::Navigate(const CefString& url,
                               cef_navigation_type_t type) {
  SendFrameControl(
      control::kFrameNavigate, main_frame_->GetIdentifier(),
      {url.ToString16(), static_cast<int32_t>(type), static_cast<int32_t>(-1)});
}

void BrowserHostImpl::GoHistory(int offset) {
  if (offset == 0) {
    Reload();
    return;
  }
  const std::optional<int> target = history_.Target(offset);
  if (!target)
    return;
  SendFrameControl(
      control::kFrameNavigate, main_frame_->GetIdentifier(),
      {history_.url(*target), static_cast<int32_t>(NAVIGATION_BACK_FORWARD),
       static_cast<int32_t>(*target)});
}

void BrowserHostImpl::OnRendererGone(int exit_code) {
  if (closed_)
    return;
  CefRefPtr<BrowserHostImpl> self(this);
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
  SendFrameControl(
      control::kFrameNavigate, main_frame_->GetIdentifier(),
      {url, static_cast<int32_t>(NAVIGATION_RELOAD), static_cast<int32_t>(-1)});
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
  CefRefPtr<ProcessMessageImpl> copy(
      new ProcessMessageImpl(message->GetName().ToString16()));
  CefRefPtr<CefListValue> from = message->GetArgumentList();
  CefRefPtr<CefListValue> to = copy->GetArgumentList();
  for (size_t i = 0; from && i < from->GetSize(); ++i) {
    switch (from->GetType(i)) {
      case VTYPE_BOOL:
        to->SetBool(i, from->GetBool(i));
        break;
      case VTYPE_INT:
        to->SetInt(i, from->GetInt(i));
        break;
      case VTYPE_DOUBLE:
        to->SetDouble(i, from->GetDouble(i));
        break;
      case VTYPE_STRING:
        to->SetString(i, from->GetString(i));
        break;
      default:
        to->SetNull(i);
        break;
    }
  }
  return SendToRenderer(copy->ToWire(id_));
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
      SendToRenderer({ipc::Kind::kControl, id_, control::kBeforeUnload, {}})) {
    // The page's leave-page handler speaks first.
    awaiting_unload_ = true;
    return;
  }
  FinishClose();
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
  CefRefPtr<CefJSDialogHandler> dialogs =
      client_ ? client_->GetJSDialogHandler() : nullptr;
  if (dialogs)
    dialogs->OnResetDialogState(this);
  win32::WindowTable::Get().Destroy(hwnd_);
  if (handler)
    handler->OnBeforeClose(this);
  Trace({{"event", "browser.close"}, {"browser", id_}});
  if (renderer_) {
    ipc::Message destroy;
    destroy.kind = ipc::Kind::kControl;
    destroy.browser_id = id_;
    destroy.name = control::kBrowserDestroy;
    renderer_->Send(destroy);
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
