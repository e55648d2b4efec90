// The transport over WinHTTP, the system's HTTP stack: transfers run in
// WinHTTP's asynchronous mode on its own threads; one thread of ours runs
// the tasks that may block and ends the transfers that run out of time.
#ifndef PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_TRANSPORT_H_
#define PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_TRANSPORT_H_

#include <windows.h>

#include <winhttp.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/browser/net/network_transport.h"
#include "platform/browser/net/winhttp/winhttp_transfer.h"
#include "platform/common/condition_variable.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser::net {

class WinHttpTransport : public NetworkTransport,
                         private WinHttpTransfer::Delegate {
 public:
  WinHttpTransport();
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;
  // Shuts down.
  ~WinHttpTransport() override;

  // NetworkTransport methods. Without a WinHTTP session nothing starts.
  std::optional<HttpUrl> ParseHttpUrl(const std::u16string& url) const override;
  TransferId Start(TransferRequest request, Callback done) override
      EXCLUDES(mutex_);
  void Cancel(TransferId id) override EXCLUDES(mutex_);
  bool PostTask(Task task) override EXCLUDES(mutex_);
  void Shutdown() override EXCLUDES(mutex_);

 private:
  // WinHttpTransfer::Delegate methods:
  void OnTransferEnded(TransferId id, TransferResult result) override
      EXCLUDES(mutex_);
  void OnTransferClosed(TransferId id) override EXCLUDES(mutex_);

  void RunTasks() EXCLUDES(mutex_);
  // Takes the transfers whose time is up out of |deadlines_|; else the
  // earliest deadline, if any.
  std::optional<std::chrono::steady_clock::time_point> TakeExpired(
      std::vector<std::shared_ptr<WinHttpTransfer>>* expired) REQUIRES(mutex_);

  // Opened before any other thread uses the transport, closed by Shutdown
  // once the task thread has stopped.
  HINTERNET session_ = nullptr;
  Mutex mutex_;
  // Tasks or deadlines came, or the transport stops.
  ConditionVariable changed_;
  bool stopping_ GUARDED_BY(mutex_) = false;
  TransferId next_id_ GUARDED_BY(mutex_) = kNoTransfer + 1;
  // Until each has called back or was cancelled.
  std::map<TransferId, Callback> callbacks_ GUARDED_BY(mutex_);
  // WinHTTP bounds each receive, not the whole transfer, so we do.
  std::map<TransferId, std::chrono::steady_clock::time_point> deadlines_
      GUARDED_BY(mutex_);
  // Until WinHTTP is done with each.
  std::map<TransferId, std::shared_ptr<WinHttpTransfer>> open_
      GUARDED_BY(mutex_);
  std::deque<Task> tasks_ GUARDED_BY(mutex_);
  std::thread task_thread_;
};

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_TRANSPORT_H_
