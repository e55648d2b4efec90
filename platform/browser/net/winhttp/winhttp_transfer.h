// One transfer over WinHTTP in asynchronous mode: its request handle and
// the steps its status callbacks take, from sending to the last byte read.
#ifndef PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_TRANSFER_H_
#define PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_TRANSFER_H_

#include <windows.h>

#include <winhttp.h>

#include <memory>
#include <string>

#include "platform/browser/net/network_transport.h"
#include "platform/common/recursive_mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser::net {

class WinHttpTransfer : public std::enable_shared_from_this<WinHttpTransfer> {
 public:
  class Delegate {
   public:
    // Once, from any thread, unless Close() or Detach() came first.
    virtual void OnTransferEnded(NetworkTransport::TransferId id,
                                 TransferResult result) = 0;
    // Once, last, unless Detach() came first: WinHTTP is done with it.
    virtual void OnTransferClosed(NetworkTransport::TransferId id) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  // WinHTTP's status callback, to be set on the session with
  // kCallbackFlags before any transfer begins.
  static void CALLBACK OnStatus(HINTERNET handle,
                                DWORD_PTR context,
                                DWORD status,
                                LPVOID info,
                                DWORD info_length);
  static constexpr DWORD kCallbackFlags =
      WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS |
      WINHTTP_CALLBACK_FLAG_SECURE_FAILURE | WINHTTP_CALLBACK_FLAG_HANDLES;

  WinHttpTransfer(NetworkTransport::TransferId id,
                  HttpUrl target,
                  TransferRequest request,
                  Delegate* delegate);
  WinHttpTransfer(const WinHttpTransfer&) = delete;
  WinHttpTransfer& operator=(const WinHttpTransfer&) = delete;
  ~WinHttpTransfer();

  // Opens the request on |session| and sends it; the delegate hears the
  // rest, perhaps before this returns.
  void Begin(HINTERNET session) EXCLUDES(mutex_);
  // Ends the transfer without telling the delegate that it ended.
  void Close() EXCLUDES(mutex_);
  // Ends it with ERROR_WINHTTP_TIMEOUT, unless it has ended.
  void TimeOut() EXCLUDES(mutex_);
  // Closes it and tells the delegate nothing more, from the moment this
  // returns: WinHTTP may finish with a closed request only once a pending
  // receive returns, which nobody need wait for.
  void Detach() EXCLUDES(mutex_);

 private:
  void OnStatus(HINTERNET handle, DWORD status, LPVOID info, DWORD length)
      EXCLUDES(mutex_);
  bool Open(HINTERNET session) REQUIRES(mutex_);
  bool AddHeaders() REQUIRES(mutex_);
  void OnHeadersAvailable() REQUIRES(mutex_);
  void ReadMore() REQUIRES(mutex_);
  void OnSecureFailure(DWORD flags) REQUIRES(mutex_);
  void End(DWORD error) REQUIRES(mutex_);
  // Closes the handles once, whoever asks first.
  void CloseHandles() REQUIRES(mutex_);

  const NetworkTransport::TransferId id_;
  const HttpUrl target_;
  const TransferRequest request_;
  // Held around every call on the handles, so that none is used once
  // closed (WinHTTP hands a closed handle's value out again). Recursive:
  // WinHTTP may call back before a call returns.
  RecursiveMutex mutex_;
  // Every call to it is made under the lock.
  Delegate* delegate_ GUARDED_BY(mutex_);
  // WinHTTP's context pointer: alive until HANDLE_CLOSING.
  std::shared_ptr<WinHttpTransfer> self_ GUARDED_BY(mutex_);
  HINTERNET connection_ GUARDED_BY(mutex_) = nullptr;
  HINTERNET request_handle_ GUARDED_BY(mutex_) = nullptr;
  bool closed_ GUARDED_BY(mutex_) = false;
  // The callbacks of one request come one at a time.
  bool ended_ GUARDED_BY(mutex_) = false;
  DWORD secure_failure_flags_ GUARDED_BY(mutex_) = 0;
  TransferResult result_ GUARDED_BY(mutex_);
  std::string buffer_ GUARDED_BY(mutex_);
};

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_WINHTTP_WINHTTP_TRANSFER_H_
