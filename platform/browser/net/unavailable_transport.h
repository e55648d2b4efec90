// A transport that reaches no network: every transfer fails with
// ERR_NOT_IMPLEMENTED, so a load still runs the client's handlers and ends
// in an error page. No build carries its loads over it any more; the
// loader's tests use it as a transport without a network.
#ifndef PLATFORM_BROWSER_NET_UNAVAILABLE_TRANSPORT_H_
#define PLATFORM_BROWSER_NET_UNAVAILABLE_TRANSPORT_H_

#include <atomic>
#include <optional>
#include <string>

#include "platform/browser/net/network_transport.h"

namespace velto::browser::net {

class UnavailableTransport : public NetworkTransport {
 public:
  UnavailableTransport() = default;
  UnavailableTransport(const UnavailableTransport&) = delete;
  UnavailableTransport& operator=(const UnavailableTransport&) = delete;
  ~UnavailableTransport() override = default;

  // NetworkTransport methods. Any http: or https: URL parses, reaching no
  // host; transfers fail before Start returns; tasks run at once.
  std::optional<HttpUrl> ParseHttpUrl(const std::u16string& url) const override;
  TransferId Start(TransferRequest request, Callback done) override;
  void Cancel(TransferId id) override;
  bool PostTask(Task task) override;
  void Shutdown() override;

 private:
  std::atomic<bool> stopped_{false};
  std::atomic<TransferId> next_id_{kNoTransfer + 1};
};

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_UNAVAILABLE_TRANSPORT_H_
