// libFuzzer entry for the IPC decoder:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined \
//     -I. -Iplatform tests/fuzz/wire_format_fuzzer.cc \
//     platform/common/wire_format.cc -o wire_format_fuzzer
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/common/wire_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using velto::ipc::FrameDecoder;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // A payload that decodes must re-encode to the same bytes.
  std::string error;
  if (auto m = velto::ipc::DecodePayload(bytes, &error)) {
    if (velto::ipc::EncodeFrame(*m).substr(4) != bytes)
      std::abort();
  } else if (error.empty()) {
    std::abort();
  }

  // As a stream, split in chunks whose sizes come from the first byte.
  FrameDecoder decoder;
  const size_t chunk = size ? 1 + data[0] % 17 : 1;
  for (size_t pos = 0; pos < size; pos += chunk) {
    decoder.Append(bytes.substr(pos, chunk));
    velto::ipc::Message out;
    FrameDecoder::Status s;
    while ((s = decoder.Next(&out)) == FrameDecoder::Status::kMessage) {
    }
    if (s == FrameDecoder::Status::kError) {
      if (decoder.error().empty())
        std::abort();
      break;
    }
  }
  return 0;
}
