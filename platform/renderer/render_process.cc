#include "platform/renderer/render_process.h"

#include <fcntl.h>

#include <string>
#include <utility>

#include "include/cef_command_line.h"
#include "platform/common/control_messages.h"
#include "platform/common/named_threads.h"
#include "platform/common/string_util.h"
#include "platform/common/switches.h"
#include "platform/common/trace_log.h"
#include "platform/common/values_impl.h"
#include "platform/common/wire_json.h"
#include "platform/renderer/render_browser.h"

namespace velto::renderer {
namespace {

RenderProcess* g_render_process = nullptr;

// Exit codes of a renderer that cannot reach its browser process.
constexpr int kExitNoChannel = 1;

int IpcFdFromCommandLine() {
  const std::string value = CefCommandLine::GetGlobalCommandLine()
                                ->GetSwitchValue(switches::kIpcFd)
                                .ToString();
  if (value.empty())
    return -1;
  try {
    size_t used = 0;
    const int fd = std::stoi(value, &used);
    if (used != value.size() || fd < 0 || fcntl(fd, F_GETFD) < 0)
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
    Trace({{"event", "process.error"},
           {"type", "renderer"},
           {"error", "no IPC channel: --ipc-fd is missing or not open"}});
    return kExitNoChannel;
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  RenderProcess process(std::move(app), fd);
  return process.RunLoop();
}

// static
RenderProcess* RenderProcess::Get() {
  return g_render_process;
}

RenderProcess::RenderProcess(CefRefPtr<CefApp> app, int ipc_fd)
    : app_(std::move(app)),
      loop_(std::make_shared<TaskLoop>()),
      channel_(std::make_unique<ipc::Channel>(ipc_fd, "browser")) {
  if (app_)
    handler_ = app_->GetRenderProcessHandler();
  g_render_process = this;
}

RenderProcess::~RenderProcess() {
  channel_->Close();
  browsers_.clear();
  loop_->Shutdown();
  UnregisterNamedThread(TID_RENDERER);
  g_render_process = nullptr;
}

int RenderProcess::RunLoop() {
  loop_->BindToCurrentThread();
  RegisterNamedThread(TID_RENDERER, loop_);

  std::weak_ptr<TaskLoop> weak_loop = loop_;
  channel_->Start(
      [weak_loop](ipc::Message message) {
        if (auto loop = weak_loop.lock())
          loop->PostTask([message = std::move(message)]() mutable {
            if (RenderProcess* process = RenderProcess::Get())
              process->OnMessage(std::move(message));
          });
      },
      [weak_loop](const std::string& /*error*/) {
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
  browsers.swap(browsers_);
  for (auto& [id, browser] : browsers) {
    if (handler_)
      handler_->OnBrowserDestroyed(browser);
    browser->Detach();
  }
  return 0;
}

bool RenderProcess::Send(const ipc::Message& message) {
  return channel_->Send(message);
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
  if (message.name == control::kBrowserCreate) {
    const auto* url = message.args.empty()
                          ? nullptr
                          : std::get_if<std::u16string>(&message.args[0]);
    const auto* popup = message.args.size() < 2
                            ? nullptr
                            : std::get_if<bool>(&message.args[1]);
    CefRefPtr<RenderBrowser> browser(new RenderBrowser(
        message.browser_id, url ? *url : u"", popup && *popup));
    browsers_[message.browser_id] = browser;
    if (handler_)
      handler_->OnBrowserCreated(browser);
    return;
  }
  if (message.name == control::kBrowserDestroy) {
    auto it = browsers_.find(message.browser_id);
    if (it == browsers_.end())
      return;
    CefRefPtr<RenderBrowser> browser = it->second;
    browsers_.erase(it);
    if (handler_)
      handler_->OnBrowserDestroyed(browser);
    browser->Detach();
  }
}

void RenderProcess::OnProcessMessage(const ipc::Message& message) {
  auto it = browsers_.find(message.browser_id);
  if (it == browsers_.end())
    return;
  CefRefPtr<RenderBrowser> browser = it->second;
  const bool handled =
      handler_ && handler_->OnProcessMessageReceived(
                      browser, PID_BROWSER, ProcessMessageImpl::FromWire(message));
  Trace({{"event", "process.message"},
         {"from", "browser"},
         {"to", "renderer"},
         {"browser", message.browser_id},
         {"name", UTF16ToUTF8(message.name)},
         {"args", WireValuesToJson(message.args)},
         {"handled", handled}});
}

}  // namespace velto::renderer
