// Frames a renderer process reads from the browser: commands (browser.create,
// frame.navigate, ...), process messages and replies to its requests, a
// resource.fetch reply carrying a FetchResult.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/common/control_messages.h"
#include "platform/common/fetch.h"
#include "tests/fuzz/ipc_frame_checks.h"

namespace {

using velto::fuzz::ArgsFrom;

// The request id comes first, then the FetchResult.
constexpr size_t kFetchResultFirst = 1;
constexpr size_t kFetchResultBody = 7;

void CheckFromBrowser(const velto::ipc::Message& message) {
  velto::fuzz::CheckProcessMessage(message);
  velto::fuzz::CheckControlMessage(message);
  if (message.kind != velto::ipc::Kind::kSyncReply ||
      message.name != velto::control::kFetch)
    return;
  const std::optional<velto::FetchResult> result =
      velto::DecodeFetchResult(message.args, kFetchResultFirst);
  if (!result)
    return;
  std::vector<velto::ipc::Value> expected =
      ArgsFrom(message, kFetchResultFirst);
  velto::fuzz::DropHighBytes(&expected[kFetchResultBody]);
  FUZZ_CHECK(velto::EncodeFetchResult(*result) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  velto::fuzz::CheckPayload(bytes, &CheckFromBrowser);
  velto::fuzz::CheckStream(bytes, &CheckFromBrowser);
  return 0;
}
