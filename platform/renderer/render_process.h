// The renderer process's runtime: the render thread's loop, the channel to
// the browser process, and the browsers shown here.
#ifndef PLATFORM_RENDERER_RENDER_PROCESS_H_
#define PLATFORM_RENDERER_RENDER_PROCESS_H_

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "include/cef_app.h"
#include "platform/common/condition_variable.h"
#include "platform/common/ipc_channel.h"
#include "platform/common/mutex.h"
#include "platform/common/task_loop.h"
#include "platform/common/thread_annotations.h"

namespace velto::renderer {

class CachedStorageArea;
class RenderBrowser;

class RenderProcess {
 public:
  using ReplyCallback = std::function<void(ipc::Message reply)>;

  // Runs the render thread on the calling thread until the browser process
  // goes away; returns the process's exit code.
  static int Run(CefRefPtr<CefApp> app);
  // Null outside Run().
  static RenderProcess* Get();

  RenderProcess(const RenderProcess&) = delete;
  RenderProcess& operator=(const RenderProcess&) = delete;
  ~RenderProcess();

  // Thread-safe; the channel's Send().
  bool Send(const ipc::MessageView& message);
  // What process messages leave through (send_process_message.h).
  ipc::Channel& channel() { return *channel_; }
  // Sends |name| with a fresh request id before |args| and blocks the render
  // thread until the reply comes; nullopt when the browser process went.
  std::optional<ipc::Message> Request(int browser_id,
                                      const std::u16string& name,
                                      std::vector<ipc::Value> args);
  // The same without waiting: |done| runs as a render-thread task.
  void RequestAsync(int browser_id,
                    const std::u16string& name,
                    std::vector<ipc::Value> args,
                    ReplyCallback done);

  // The localStorage (|type| 0) or sessionStorage (1) of frame |frame_id|'s
  // document, which the browser picks by the document's committed origin:
  // the process's one copy, asked of the browser the first time. Null, with
  // the browser's |refusal|, when the document may have none.
  std::shared_ptr<CachedStorageArea> OpenStorage(int browser_id,
                                                 int64_t frame_id,
                                                 int32_t type,
                                                 std::string* refusal);

  CefRefPtr<CefRenderProcessHandler> handler() const { return handler_; }
  CefRefPtr<CefLoadHandler> load_handler() const { return load_handler_; }
  TaskLoop& loop() { return *loop_; }
  CefRefPtr<RenderBrowser> FindBrowser(int id) const;

 private:
  // Replies the reader thread hands over, by request id.
  struct PendingRequests {
    Mutex mutex;
    ConditionVariable arrived;
    std::map<int32_t, std::optional<ipc::Message>> waiting GUARDED_BY(mutex);
    std::map<int32_t, ReplyCallback> callbacks GUARDED_BY(mutex);
    bool closed GUARDED_BY(mutex) = false;
  };

  RenderProcess(CefRefPtr<CefApp> app, int ipc_fd);

  int RunLoop();
  // On the reader thread.
  static void OnReaderMessage(const std::shared_ptr<PendingRequests>& pending,
                              const std::weak_ptr<TaskLoop>& loop,
                              ipc::Message message);
  void OnMessage(ipc::Message message);
  void OnControlMessage(const ipc::Message& message);
  void OnProcessMessage(const ipc::Message& message);
  int32_t NextRequestId();
  void OnStorageAreaGone(int32_t area_id, int browser_id);

  CefRefPtr<CefApp> app_;
  CefRefPtr<CefRenderProcessHandler> handler_;
  CefRefPtr<CefLoadHandler> load_handler_;
  std::shared_ptr<TaskLoop> loop_;
  std::shared_ptr<PendingRequests> pending_;
  std::unique_ptr<ipc::Channel> channel_;
  std::map<int, CefRefPtr<RenderBrowser>> browsers_;
  // The areas the process's documents hold.
  std::map<int32_t, std::weak_ptr<CachedStorageArea>> storage_areas_;
  int32_t next_request_id_ = 1;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_RENDER_PROCESS_H_
