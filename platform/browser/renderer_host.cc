#include "platform/browser/renderer_host.h"

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "include/cef_command_line.h"
#include "platform/common/command_line_impl.h"
#include "platform/common/switches.h"
#include "platform/common/trace_log.h"
#include "platform/os/process.h"

namespace velto::browser {
namespace {

constexpr char kProcessTypeName[] = "renderer";
// A renderer ends as soon as its channel closes; this only bounds a hung one.
constexpr std::chrono::seconds kExitTimeout(5);

// What the reader thread has decoded and the UI thread not yet taken. One
// task takes everything that came meanwhile: a busy renderer costs the UI
// thread one task per batch, not per message.
struct Inbox {
  std::mutex mutex;
  std::vector<ipc::Message> messages;
};

}  // namespace

RendererHost::RendererHost(std::shared_ptr<TaskLoop> ui_loop,
                           MessageHandler on_message,
                           GoneHandler on_gone)
    : ui_loop_(std::move(ui_loop)),
      on_message_(std::move(on_message)),
      on_gone_(std::move(on_gone)),
      self_(std::make_shared<RendererHost*>(this)) {}

RendererHost::~RendererHost() {
  Terminate();
  *self_ = nullptr;
}

bool RendererHost::Launch(const std::string& subprocess_path,
                          CefRefPtr<CefApp> app) {
  const std::optional<std::string> path =
      subprocess_path.empty() ? std::optional<std::string>(os::ExecutablePath())
                              : os::ResolveExecutable(subprocess_path);
  if (!path || path->empty()) {
    Trace({{"event", "process.error"},
           {"type", kProcessTypeName},
           {"path", subprocess_path},
           {"error", "no executable file at the sub-process path"}});
    return false;
  }
  std::optional<std::pair<int, int>> sockets = os::CreateSocketPair();
  if (!sockets) {
    Trace({{"event", "process.error"},
           {"type", kProcessTypeName},
           {"path", *path},
           {"error", "cannot create the IPC socket"}});
    return false;
  }

  os::LaunchOptions options;
  options.inherit_fd = sockets->second;
  options.child_fd = switches::kRendererIpcFd;
  CefRefPtr<CommandLineImpl> command_line(new CommandLineImpl());
  command_line->SetProgram(*path);
  command_line->AppendSwitchWithValue(switches::kProcessType,
                                      switches::kRendererProcess);
  command_line->AppendSwitchWithValue(
      switches::kIpcFd, std::to_string(os::DescriptorInChild(options)));
  CefRefPtr<CefBrowserProcessHandler> handler =
      app ? app->GetBrowserProcessHandler() : nullptr;
  if (handler)
    handler->OnBeforeChildProcessLaunch(command_line);

  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  for (size_t i = 1; i < argv.size(); ++i)
    options.args.push_back(argv[i].ToString());
  std::string error;
  pid_ = os::LaunchProcess(*path, options, &error);
  os::CloseDescriptor(sockets->second);
  if (pid_ <= 0) {
    os::CloseDescriptor(sockets->first);
    Trace({{"event", "process.error"},
           {"type", kProcessTypeName},
           {"path", *path},
           {"error", error}});
    return false;
  }
  Trace({{"event", "process.start"},
         {"type", kProcessTypeName},
         {"path", *path},
         {"child", pid_}});

  channel_ = std::make_shared<ipc::Channel>(sockets->first, kProcessTypeName);
  std::weak_ptr<RendererHost*> weak_self = self_;
  std::weak_ptr<TaskLoop> weak_loop = ui_loop_;
  auto inbox = std::make_shared<Inbox>();
  auto deliver = [weak_self, inbox] {
    std::vector<ipc::Message> batch;
    {
      std::lock_guard<std::mutex> lock(inbox->mutex);
      batch.swap(inbox->messages);
    }
    for (ipc::Message& message : batch) {
      auto self = weak_self.lock();
      if (!self || !*self)
        return;
      // The handler may end this host; it must not run from inside it.
      MessageHandler handler = (*self)->on_message_;
      handler(std::move(message));
    }
    // The emptied list goes back for its capacity.
    batch.clear();
    std::lock_guard<std::mutex> lock(inbox->mutex);
    if (inbox->messages.empty())
      inbox->messages.swap(batch);
  };
  channel_->Start(
      [weak_loop, inbox, deliver](ipc::Message message) {
        {
          std::lock_guard<std::mutex> lock(inbox->mutex);
          inbox->messages.push_back(std::move(message));
          // The task that takes the first will take this one too.
          if (inbox->messages.size() > 1)
            return;
        }
        if (auto loop = weak_loop.lock())
          loop->PostTask(deliver);
      },
      [weak_self, weak_loop](const std::string& error) {
        if (auto loop = weak_loop.lock())
          loop->PostTask([weak_self, broken = !error.empty()] {
            auto self = weak_self.lock();
            if (self && *self)
              (*self)->OnChannelClosed(broken);
          });
      });
  return true;
}

bool RendererHost::Send(const ipc::Message& message) {
  return channel_ && channel_->Send(message);
}

void RendererHost::Terminate() {
  if (channel_)
    channel_->Close();
  if (pid_ > 0 && !exit_code_)
    RecordExit(os::WaitForExit(pid_, kExitTimeout));
}

void RendererHost::OnChannelClosed(bool broken) {
  if (!running())
    return;
  channel_->Close();
  // Nothing a renderer that broke the protocol does can be trusted, its
  // exit included: as Chromium does after a bad message, end it now rather
  // than hold up the UI thread for it.
  RecordExit(os::WaitForExit(
      pid_, broken ? std::chrono::milliseconds(0) : kExitTimeout));
  GoneHandler handler = on_gone_;
  if (handler)
    handler(*exit_code_);
}

void RendererHost::RecordExit(int exit_code) {
  exit_code_ = exit_code;
  Trace({{"event", "process.exit"},
         {"type", kProcessTypeName},
         {"child", pid_},
         {"code", exit_code}});
}

}  // namespace velto::browser
