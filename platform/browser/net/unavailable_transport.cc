#include "platform/browser/net/unavailable_transport.h"

#include <utility>

#include "include/internal/cef_types.h"
#include "platform/common/string_util.h"

namespace velto::browser::net {

std::optional<HttpUrl> UnavailableTransport::ParseHttpUrl(
    const std::u16string& url) const {
  // The loader asks only of http: and https: URLs; with nothing to connect
  // to, there is no host or port to read.
  HttpUrl parsed;
  parsed.url = UTF16ToUTF8(url);
  return parsed;
}

UnavailableTransport::TransferId UnavailableTransport::Start(
    TransferRequest /*request*/,
    Callback done) {
  if (stopped_) {
    return kNoTransfer;
  }
  TransferResult result;
  result.net_error = ERR_NOT_IMPLEMENTED;
  done(std::move(result));
  return next_id_++;
}

void UnavailableTransport::Cancel(TransferId /*id*/) {
  // Every transfer has ended before its id is known.
}

bool UnavailableTransport::PostTask(Task task) {
  if (stopped_) {
    return false;
  }
  task();
  return true;
}

void UnavailableTransport::Shutdown() {
  stopped_ = true;
}

}  // namespace velto::browser::net
