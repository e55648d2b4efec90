// The renderer process's runtime: the render thread's loop, the channel to
// the browser process, and the browsers shown here.
#ifndef PLATFORM_RENDERER_RENDER_PROCESS_H_
#define PLATFORM_RENDERER_RENDER_PROCESS_H_

#include <map>
#include <memory>

#include "include/cef_app.h"
#include "platform/common/ipc_channel.h"
#include "platform/common/task_loop.h"

namespace velto::renderer {

class RenderBrowser;

class RenderProcess {
 public:
  // Runs the render thread on the calling thread until the browser process
  // goes away; returns the process's exit code.
  static int Run(CefRefPtr<CefApp> app);
  // Null outside Run().
  static RenderProcess* Get();

  RenderProcess(const RenderProcess&) = delete;
  RenderProcess& operator=(const RenderProcess&) = delete;
  ~RenderProcess();

  // Thread-safe.
  bool Send(const ipc::Message& message);
  CefRefPtr<CefRenderProcessHandler> handler() const { return handler_; }
  TaskLoop& loop() { return *loop_; }

 private:
  RenderProcess(CefRefPtr<CefApp> app, int ipc_fd);

  int RunLoop();
  void OnMessage(ipc::Message message);
  void OnControlMessage(const ipc::Message& message);
  void OnProcessMessage(const ipc::Message& message);

  CefRefPtr<CefApp> app_;
  CefRefPtr<CefRenderProcessHandler> handler_;
  std::shared_ptr<TaskLoop> loop_;
  std::unique_ptr<ipc::Channel> channel_;
  std::map<int, CefRefPtr<RenderBrowser>> browsers_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_RENDER_PROCESS_H_
