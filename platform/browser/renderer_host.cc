/*
 * Starts a child process of type renderer, joins it to the browser by a socket pair, and records
 * how it ended. Incoming messages go from the channel's callback into the inbox, and a task on the
 * UI loop hands them on in batches. The process ends either through Terminate or through
 * OnChannelClosed. Both finish in RecordExit, which sets exit_ and so makes running() false:
 * whichever path comes second records nothing more.
 */
#include "platform/browser/renderer_host.h"

#include <chrono>
#include <utility>
#include <vector>

#include "include/cef_command_line.h"
#include "platform/browser/renderer_inbox.h"
#include "platform/common/command_line_impl.h"
#include "platform/common/switches.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/os/socket_pair.h"
#include "platform/os/termination_status.h"

namespace velto::browser {
namespace {

constexpr char kProcessTypeName[] = "renderer";

}  // namespace

RendererHost::RendererHost(std::shared_ptr<TaskLoop> ui_loop,
                           MessageHandler on_message,
                           GoneHandler on_gone,
                           RendererExitObserver on_exit)
    : ui_loop_(std::move(ui_loop)),
      on_message_(std::move(on_message)),
      on_gone_(std::move(on_gone)),
      on_exit_(std::move(on_exit)) {}

// Terminate needs the members whole, so it runs first; the exit observer is still called from here
// if the process was running. Tasks already queued on the UI loop then find the weak pointer
// empty.
RendererHost::~RendererHost() {
  Terminate(kExitTimeout, PlatformKill::kExitTimeout);
  weak_factory_.InvalidateWeakPtrs();
}

bool RendererHost::Launch(const std::string& subprocess_path,
                          CefRefPtr<CefApp> app) {
  const std::optional<std::string> path =
      subprocess_path.empty() ? std::optional<std::string>(os::ExecutablePath())
                              : os::ResolveExecutable(subprocess_path);
  // Fails before a socket or process exists, so there is nothing to undo.
  if (!path || path->empty()) {
    Trace(trace_events::ProcessErrorEvent(
        kProcessTypeName, subprocess_path,
        "no executable file at the sub-process path"));
    return false;
  }
  std::optional<std::pair<int, int>> sockets = os::CreateSocketPair();
  if (!sockets) {
    Trace(trace_events::ProcessErrorEvent(kProcessTypeName, *path,
                                          "cannot create the IPC socket"));
    return false;
  }

  // DescriptorInChild reads these options for the number passed in the IPC switch, so they must be
  // filled in before the command line is built.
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
  // The client sees the finished switches and may add to them: argv is read only afterwards, so
  // its changes reach the child.
  if (handler)
    handler->OnBeforeChildProcessLaunch(command_line);

  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  // Element 0 is the program, which LaunchProcess gets as *path. A program name changed by the
  // handler therefore has no effect.
  for (size_t i = 1; i < argv.size(); ++i)
    options.args.push_back(argv[i].ToString());
  std::string error;
  start_span_ = TraceSpan::Start(TraceSpan::Kind::kAsync);
  pid_ = os::LaunchProcess(*path, options, &error);
  // The child has its own copy by now. If this one stayed open, the browser would hold both ends
  // and never see the stream end when the child dies. It is closed on failure too.
  os::CloseDescriptor(sockets->second);
  if (pid_ <= 0) {
    // No channel has taken over this end yet, so it has to be closed by hand.
    os::CloseDescriptor(sockets->first);
    Trace(trace_events::ProcessErrorEvent(kProcessTypeName, *path, error));
    return false;
  }
  Trace({{"event", trace_events::kProcessStart},
         {"type", kProcessTypeName},
         {"path", *path},
         {"child", pid_}});

  channel_ = std::make_shared<ipc::Channel>(sockets->first, kProcessTypeName);
  WeakPtr<RendererHost> weak_self = weak_factory_.GetWeakPtr();
  // The callbacks hold the loop and the host weakly, so an open channel keeps neither alive. The
  // inbox is shared, so a late callback can still use it.
  std::weak_ptr<TaskLoop> weak_loop = ui_loop_;
  inbox_ = std::make_shared<RendererInbox>();
  std::shared_ptr<RendererInbox> inbox = inbox_;
  auto deliver = [weak_self, inbox] {
    VELTO_DCHECK_CURRENTLY_ON(TID_UI);
    // Taken even if the host has gone: this resets the pending byte count and wakes a reader
    // waiting in Put.
    std::vector<ipc::Message> batch = inbox->TakeAll();
    if (!weak_self)
      return;
    if (weak_self->start_span_.timing())
      weak_self->TraceStarted();
    // The handler may end this host; it must not run from inside it.
    MessageHandler handler = weak_self->on_message_;
    for (ipc::Message& message : batch) {
      // Checked before each message, as the previous one may have destroyed the host; the rest of
      // the batch is then dropped.
      if (!weak_self)
        return;
      handler(message);
    }
    inbox->GiveBack(batch);
  };
  channel_->Start(
      [weak_loop, inbox, deliver](ipc::Message&& message) {
        // True only for the message that finds the inbox empty. If ten arrive before the task
        // runs, the first posts it and the other nine ride along.
        if (!inbox->Put(message))
          return;
        if (auto loop = weak_loop.lock())
          loop->PostTask(deliver);
      },
      [weak_self, weak_loop](const std::string& error) {
        // An empty error is an ordinary close; a text means the channel failed on what it read.
        if (auto loop = weak_loop.lock())
          loop->PostTask([weak_self, broken = !error.empty()] {
            if (weak_self)
              weak_self->OnChannelClosed(broken);
          });
      });
  return true;
}

bool RendererHost::Send(const ipc::MessageView& message) {
  return channel_ && channel_->Send(message);
}

void RendererHost::Terminate(std::chrono::milliseconds wait,
                             PlatformKill reason) {
  // The reader may be waiting for this thread to take messages.
  if (inbox_)
    inbox_->Close();
  if (channel_)
    channel_->Close();
  // Skipped if Launch failed or the exit is already recorded, so the destructor can follow an
  // earlier Terminate without waiting or reporting twice.
  if (running())
    RecordExit(os::WaitForExit(pid_, wait), reason);
}

void RendererHost::OnChannelClosed(bool broken) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // Terminate came first, so the end was asked for and the gone handler is not told.
  if (!running())
    return;
  inbox_->Close();
  if (broken) {
    // Nothing a renderer that broke the protocol does can be trusted, its
    // exit included: as Chromium does after a bad message, it is killed,
    // before its channel closes so that it cannot end by itself first.
    RecordExit(os::WaitForExit(pid_, std::chrono::milliseconds(0)),
               PlatformKill::kProtocolError);
    channel_->Close();
  } else {
    channel_->Close();
    RecordExit(os::WaitForExit(pid_, kExitTimeout), PlatformKill::kExitTimeout);
  }
  // The copy keeps the callable alive if it destroys this host, and no member is touched after the
  // call.
  GoneHandler handler = on_gone_;
  if (handler)
    handler(exit_->exit_code);
}

void RendererHost::TraceStarted() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  TraceStep(start_span_, {{"event", trace_events::kRendererStart},
                          {"type", kProcessTypeName},
                          {"child", pid_}});
  // A fresh span is not timing, which keeps later batches from tracing the start again.
  start_span_ = TraceSpan();
}

// The reason is stored only if the wait had to kill the process. A renderer that crashed by itself
// keeps platform_kill empty, whatever reason was passed.
void RendererHost::RecordExit(const os::WaitedExit& waited,
                              PlatformKill reason) {
  RendererExit exit;
  exit.pid = pid_;
  exit.exit_code = waited.exit_code;
  exit.status = os::TerminationStatusFromExit(waited.exit_code);
  if (waited.killed)
    exit.platform_kill = reason;
  nlohmann::json event = {{"event", trace_events::kProcessExit},
                          {"type", kProcessTypeName},
                          {"child", pid_},
                          {"code", exit.exit_code},
                          {"status", os::TerminationStatusName(exit.status)}};
  if (exit.platform_kill)
    event["platform_kill"] = PlatformKillName(*exit.platform_kill);
  Trace(event);
  // Set before the observer runs, so that running() is already false if it asks.
  exit_ = exit;
  // Copies: the observer may end what owns this host.
  RendererExitObserver observer = on_exit_;
  if (observer)
    observer(exit);
}

}  // namespace velto::browser
