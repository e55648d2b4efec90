#include "platform/browser/browser_host_impl.h"

#include <utility>

#include "include/cef_task.h"
#include "platform/browser/browser_context.h"
#include "platform/common/control_messages.h"
#include "platform/common/named_threads.h"
#include "platform/common/string_util.h"
#include "platform/common/trace_log.h"
#include "platform/common/wire_json.h"
#include "platform/common/values_impl.h"
#include "platform/win32/window_table.h"

namespace velto::browser {
namespace {

// Frame identifiers are unique in the process: the browser's id in the high
// bits, the frame's number in the low ones.
int64 MainFrameId(int browser_id) {
  return static_cast<int64>(browser_id) << 32;
}

bool OnUiThread() {
  return CefCurrentlyOn(TID_UI);
}

void PostToUi(std::function<void()> task) {
  if (auto loop = NamedThreadLoop(TID_UI))
    loop->PostTask(std::move(task));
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
      main_frame_(new BrowserFrame(this, MainFrameId(id), true, url_)) {}

void BrowserHostImpl::StartRenderer() {
  BrowserContext* context = BrowserContext::Get();
  if (!context)
    return;
  renderer_ = std::make_unique<RendererHost>(
      context->shared_ui_loop(),
      [this](ipc::Message message) { OnRendererMessage(std::move(message)); },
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
  main_frame_->Detach();
}

bool BrowserHostImpl::SendToRenderer(const ipc::Message& message) {
  return renderer_ && renderer_->Send(message);
}

void BrowserHostImpl::OnRendererMessage(ipc::Message message) {
  if (closed_ || message.kind != ipc::Kind::kProcessMessage)
    return;
  // The client may close the browser while it handles the message.
  CefRefPtr<BrowserHostImpl> self(this);
  CefRefPtr<ProcessMessageImpl> process_message =
      ProcessMessageImpl::FromWire(message);
  const bool handled =
      client_ &&
      client_->OnProcessMessageReceived(this, PID_RENDERER, process_message);
  Trace({{"event", "process.message"},
         {"from", "renderer"},
         {"to", "browser"},
         {"browser", id_},
         {"name", UTF16ToUTF8(message.name)},
         {"args", WireValuesToJson(message.args)},
         {"handled", handled}});
}

void BrowserHostImpl::OnRendererGone(int exit_code) {
  Trace({{"event", "renderer.gone"}, {"browser", id_}, {"code", exit_code}});
}

CefRefPtr<CefBrowserHost> BrowserHostImpl::GetHost() {
  return this;
}

bool BrowserHostImpl::CanGoBack() {
  return false;
}

void BrowserHostImpl::GoBack() {}

bool BrowserHostImpl::CanGoForward() {
  return false;
}

void BrowserHostImpl::GoForward() {}

bool BrowserHostImpl::IsLoading() {
  return false;
}

void BrowserHostImpl::Reload() {}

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
  return identifier == main_frame_->GetIdentifier() ? main_frame_ : nullptr;
}

CefRefPtr<CefFrame> BrowserHostImpl::GetFrame(const CefString& name) {
  return name.empty() ? main_frame_ : nullptr;
}

size_t BrowserHostImpl::GetFrameCount() {
  return 1;
}

void BrowserHostImpl::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers = {main_frame_->GetIdentifier()};
}

void BrowserHostImpl::GetFrameNames(std::vector<CefString>& names) {
  names = {CefString()};
}

bool BrowserHostImpl::SendProcessMessage(CefProcessId target_process,
                                         CefRefPtr<CefProcessMessage> message) {
  if (target_process != PID_RENDERER || !message || closed_)
    return false;
  CefRefPtr<ProcessMessageImpl> copy(new ProcessMessageImpl(
      message->GetName().ToString16()));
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
  Trace({{"event", "browser.closing"}, {"browser", id_}, {"force", force_close}});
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
  main_frame_->Detach();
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
