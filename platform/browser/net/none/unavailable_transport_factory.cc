// This build has no HTTP library: http: and https: loads fail with
// ERR_NOT_IMPLEMENTED. A WinHTTP transport would take this folder's place.
#include <memory>

#include "platform/browser/net/network_transport.h"
#include "platform/browser/net/unavailable_transport.h"

namespace velto::browser::net {

std::shared_ptr<NetworkTransport> CreateNetworkTransport() {
  return std::make_shared<UnavailableTransport>();
}

void PrepareNetworkTransport() {
  // Nothing to open.
}

}  // namespace velto::browser::net
