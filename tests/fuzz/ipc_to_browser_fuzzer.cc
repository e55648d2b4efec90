// Frames a browser process reads from its renderer: notices (frame.commit,
// console, ...), process messages and requests, resource.fetch carrying a
// FetchRequest.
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

// The request id comes first, then the FetchRequest.
constexpr size_t kFetchRequestFirst = 1;
constexpr size_t kFetchRequestBody = 2;

void CheckFromRenderer(const velto::ipc::Message& message) {
  velto::fuzz::CheckProcessMessage(message);
  velto::fuzz::CheckControlMessage(message);
  if (message.kind != velto::ipc::Kind::kSyncRequest ||
      message.name != velto::control::kFetch)
    return;
  const std::optional<velto::FetchRequest> request =
      velto::DecodeFetchRequest(message.args, kFetchRequestFirst);
  if (!request)
    return;
  std::vector<velto::ipc::Value> expected =
      ArgsFrom(message, kFetchRequestFirst);
  velto::fuzz::DropHighBytes(&expected[kFetchRequestBody]);
  FUZZ_CHECK(velto::EncodeFetchRequest(*request) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  velto::fuzz::CheckPayload(bytes, &CheckFromRenderer);
  velto::fuzz::CheckStream(bytes, &CheckFromRenderer);
  return 0;
}
