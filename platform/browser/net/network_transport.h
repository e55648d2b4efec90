// What carries a resource load's HTTP transfers: the loader's one view of
// the network, whichever library is behind it (net/curl/, net/winhttp/).
#ifndef PLATFORM_BROWSER_NET_NETWORK_TRANSPORT_H_
#define PLATFORM_BROWSER_NET_NETWORK_TRANSPORT_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/browser/net/http_util.h"

namespace velto::browser::net {

struct TransferTimeouts {
  std::chrono::milliseconds connect{10000};
  std::chrono::milliseconds total{30000};
};

// An http: or https: URL as the transport reads it.
struct HttpUrl {
  // Normalized: what a transfer is started with.
  std::string url;
  std::string host;
  // The scheme's own when the URL names none.
  int port = 0;
  // "scheme://host:port".
  std::string origin;
};

struct TransferRequest {
  // As ParseHttpUrl gave it.
  std::string url;
  std::string method = "GET";
  // Sent in this order and nothing else beyond Host and Content-Length.
  WireHeaders headers;
  // Sent unless the method is GET or HEAD.
  std::string body;
  bool verify_tls = true;
  // Whether a certificate error should come with the certificate's names;
  // finding them may cost the transport another handshake.
  bool describe_certificate_errors = false;
  TransferTimeouts timeouts;
};

struct TransferResult {
  // 0, or the ERR_* code the transfer failed with.
  int net_error = 0;
  ResponseHead head;
  std::string body;
  // The absolute Location of a 3xx, resolved against the request's URL.
  std::string redirect_url;
  // Of the server's own certificate, on a certificate error that asked.
  std::string certificate_subject;
  std::string certificate_issuer;
};

class NetworkTransport {
 public:
  using TransferId = uint64_t;
  using Callback = std::function<void(TransferResult)>;
  using Task = std::function<void()>;

  static constexpr TransferId kNoTransfer = 0;

  virtual ~NetworkTransport() = default;

  // Any thread. nullopt when the transport cannot read |url| as http(s).
  virtual std::optional<HttpUrl> ParseHttpUrl(
      const std::u16string& url) const = 0;
  // Any thread. |done| runs once, on whichever thread the transport likes
  // (perhaps before this returns), unless the transfer is cancelled or the
  // transport shut down first. kNoTransfer once shut down.
  virtual TransferId Start(TransferRequest request, Callback done) = 0;
  // Any thread. Drops the transfer without calling back; a callback already
  // under way may still run.
  virtual void Cancel(TransferId id) = 0;
  // Any thread. Runs |task| where it may block, so that no named thread
  // waits on the disk: on the transport's own thread, or at once on the
  // caller's when it has none. False once shut down.
  virtual bool PostTask(Task task) = 0;
  // Drops every transfer and task without calling back and waits for the
  // transport's threads. Never from one of them.
  virtual void Shutdown() = 0;
};

// This build's transport, chosen by VELTO_NETWORK_TRANSPORT in CMake.
std::shared_ptr<NetworkTransport> CreateNetworkTransport();

// Opens what the transport needs now rather than at its first transfer.
void PrepareNetworkTransport();

}  // namespace velto::browser::net

#endif  // PLATFORM_BROWSER_NET_NETWORK_TRANSPORT_H_
