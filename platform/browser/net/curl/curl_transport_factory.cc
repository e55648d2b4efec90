// libcurl carries this build's transfers.
#include <memory>

#include "platform/browser/net/curl/curl_transport.h"
#include "platform/browser/net/curl/libcurl.h"
#include "platform/browser/net/network_transport.h"

namespace velto::browser::net {

// Each call makes a new transport; preparing only forces the process-wide libcurl load, whose
// outcome GetLibcurl keeps, failure included.
std::shared_ptr<NetworkTransport> CreateNetworkTransport() {
  return std::make_shared<CurlTransport>();
}

void PrepareNetworkTransport() {
  GetLibcurl();
}

}  // namespace velto::browser::net
