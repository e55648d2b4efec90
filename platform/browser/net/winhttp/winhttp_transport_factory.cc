// WinHTTP carries this build's transfers.
#include <memory>

#include "platform/browser/net/network_transport.h"
#include "platform/browser/net/winhttp/winhttp_transport.h"

namespace velto::browser::net {

std::shared_ptr<NetworkTransport> CreateNetworkTransport() {
  return std::make_shared<WinHttpTransport>();
}

void PrepareNetworkTransport() {
  // winhttp.dll is linked, so the system has loaded it already.
}

}  // namespace velto::browser::net
