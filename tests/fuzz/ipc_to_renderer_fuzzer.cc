// Frames a renderer process reads from the browser: commands (browser.create,
// frame.navigate, ...), process messages and replies to its requests (a
// resource.fetch reply carrying a FetchResult, ...).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/ipc_frame_checks.h"

namespace {

void CheckFromBrowser(const velto::ipc::Message& message) {
  velto::fuzz::CheckProcessMessage(message);
  velto::fuzz::CheckControlMessage(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  velto::fuzz::CheckPayload(bytes, &CheckFromBrowser);
  velto::fuzz::CheckStream(bytes, &CheckFromBrowser);
  return 0;
}
