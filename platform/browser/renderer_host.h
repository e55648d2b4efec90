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
#include "platform/common/ipc_channel.h"
#include "platform/common/task_loop.h"
#include "platform/common/weak_ptr.h"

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

  RendererHost(std::shared_ptr<TaskLoop> ui_loop,
               MessageHandler on_message,
               GoneHandler on_gone);
  RendererHost(const RendererHost&) = delete;
  RendererHost& operator=(const RendererHost&) = delete;
  ~RendererHost();  // Terminate()

  // Starts |subprocess_path| (Windows form; empty: this executable) with
  // --type=renderer. False when the process could not be started.
  bool Launch(const std::string& subprocess_path, CefRefPtr<CefApp> app);
  bool Send(const ipc::MessageView& message);
  // For replies sent from other threads; the channel may close meanwhile.
  std::weak_ptr<ipc::Channel> channel() const { return channel_; }
  // Closes the channel and waits for the process, so none outlives its
  // browser; one that has not ended after |wait| is killed.
  void Terminate(std::chrono::milliseconds wait = kExitTimeout);
  bool running() const { return pid_ > 0 && !exit_code_; }

 private:
  // |broken|: the renderer sent what is not the protocol.
  void OnChannelClosed(bool broken);
  void RecordExit(int exit_code);

  std::shared_ptr<TaskLoop> ui_loop_;
  MessageHandler on_message_;
  GoneHandler on_gone_;
  std::shared_ptr<RendererInbox> inbox_;
  std::shared_ptr<ipc::Channel> channel_;
  int pid_ = -1;
  std::optional<int> exit_code_;
  // Lets tasks posted by the reader thread notice a host that has gone.
  WeakPtrFactory<RendererHost> weak_factory_{this};
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_RENDERER_HOST_H_
