// A renderer process as the browser process sees it: the child, its IPC
// channel, and its exit.
#ifndef PLATFORM_BROWSER_RENDERER_HOST_H_
#define PLATFORM_BROWSER_RENDERER_HOST_H_

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "include/cef_app.h"
#include "platform/browser/renderer_exit.h"
#include "platform/common/ipc_channel.h"
#include "platform/common/task_loop.h"
#include "platform/common/trace_span.h"
#include "platform/common/weak_ptr.h"
#include "platform/os/process.h"

namespace velto::browser {

class RendererInbox;

class RendererHost {
 public:
  // A renderer ends as soon as its channel closes; this only bounds a hung
  // one.
  static constexpr std::chrono::milliseconds kExitTimeout{5000};

  // Both run on the UI thread. The message handler may take the message's
  // arguments.
  using MessageHandler = std::function<void(ipc::Message& message)>;
  using GoneHandler = std::function<void(int exit_code)>;

  // |on_gone| hears of a renderer that ended while its browser still
  // needed it; |on_exit| (may be empty) of every end, whatever caused it.
  RendererHost(std::shared_ptr<TaskLoop> ui_loop,
               MessageHandler on_message,
               GoneHandler on_gone,
               RendererExitObserver on_exit);
  RendererHost(const RendererHost&) = delete;
  RendererHost& operator=(const RendererHost&) = delete;
  ~RendererHost();  // Terminate(kExitTimeout, PlatformKill::kExitTimeout)

  // Starts |subprocess_path| (Windows form; empty: this executable) with
  // --type=renderer. False when the process could not be started.
  bool Launch(const std::string& subprocess_path, CefRefPtr<CefApp> app);
  bool Send(const ipc::MessageView& message);
  // For replies sent from other threads; the channel may close meanwhile.
  std::weak_ptr<ipc::Channel> channel() const { return channel_; }
  // Closes the channel and waits for the process, so none outlives its
  // browser; one that has not ended after |wait| is killed, for |reason|.
  void Terminate(std::chrono::milliseconds wait, PlatformKill reason);
  bool running() const { return pid_ > 0 && !exit_; }

 private:
  // |broken|: the renderer sent what is not the protocol.
  void OnChannelClosed(bool broken);
  // |reason|: why it was killed, if WaitForExit had to.
  void RecordExit(const os::WaitedExit& waited, PlatformKill reason);
  // The first batch of messages has come: the renderer's start is over.
  void TraceStarted();

  std::shared_ptr<TaskLoop> ui_loop_;
  MessageHandler on_message_;
  GoneHandler on_gone_;
  RendererExitObserver on_exit_;
  std::shared_ptr<RendererInbox> inbox_;
  std::shared_ptr<ipc::Channel> channel_;
  int pid_ = -1;
  std::optional<RendererExit> exit_;
  // From the launch to the first message; not timing once that has come.
  TraceSpan start_span_;
  // Lets tasks posted by the reader thread notice a host that has gone.
  WeakPtrFactory<RendererHost> weak_factory_{this};
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_RENDERER_HOST_H_
