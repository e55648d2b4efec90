// Frames a browser process reads from its renderer: notices (frame.commit,
// console, ...), process messages and requests (resource.fetch carrying a
// FetchRequest, dialog.run, ...).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/ipc_frame_checks.h"

namespace {

void CheckFromRenderer(const velto::ipc::Message& message) {
  velto::fuzz::CheckProcessMessage(message);
  velto::fuzz::CheckControlMessage(message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  velto::fuzz::CheckPayload(bytes, &CheckFromRenderer);
  velto::fuzz::CheckStream(bytes, &CheckFromRenderer);
  return 0;
}
