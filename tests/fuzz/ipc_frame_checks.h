// What both IPC fuzz targets check of every input, whichever process reads
// the frames.
#ifndef TESTS_FUZZ_IPC_FRAME_CHECKS_H_
#define TESTS_FUZZ_IPC_FRAME_CHECKS_H_

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/common/control_codec.h"
#include "platform/common/control_messages.h"
#include "platform/common/values_impl.h"
#include "platform/common/wire_format.h"
#include "tests/fuzz/fuzz_check.h"

namespace velto::fuzz {

using MessageCheck = void (*)(const ipc::Message& message);

inline uint32_t LoadLength(std::string_view bytes) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
  return v;
}

// The format has one encoding per message (bool bytes 0 or 1, exact lengths,
// no padding, doubles bit for bit, NaN payloads included), so anything the
// decoder takes must encode back to the very bytes it came from.
inline void CheckPayload(std::string_view bytes, MessageCheck check) {
  std::string error;
  const std::optional<ipc::Message> message = ipc::DecodePayload(bytes, &error);
  if (!message) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  const std::string frame = ipc::EncodeFrame(*message);
  FUZZ_CHECK(frame.size() == bytes.size() + 4);
  FUZZ_CHECK(LoadLength(frame) == bytes.size());
  FUZZ_CHECK(std::string_view(frame).substr(4) == bytes);
  check(*message);
}

// The input as a byte stream, in chunks whose size comes from its first
// byte, as a reader thread gets it from recv().
inline void CheckStream(std::string_view bytes, MessageCheck check) {
  ipc::FrameDecoder decoder;
  std::string consumed;  // the messages so far, encoded again
  bool failed = false;
  const size_t chunk =
      bytes.empty() ? 1 : 1 + static_cast<uint8_t>(bytes[0]) % 17;
  for (size_t pos = 0; pos < bytes.size() && !failed; pos += chunk) {
    decoder.Append(bytes.substr(pos, chunk));
    while (true) {
      ipc::Message message;
      const ipc::FrameDecoder::Status status = decoder.Next(&message);
      if (status == ipc::FrameDecoder::Status::kNeedMore)
        break;
      if (status == ipc::FrameDecoder::Status::kError) {
        FUZZ_CHECK(!decoder.error().empty());
        failed = true;
        break;
      }
      consumed += ipc::EncodeFrame(message);
      check(message);
    }
  }
  // Frames come out whole and in order.
  FUZZ_CHECK(bytes.substr(0, consumed.size()) == consumed);
  if (!failed) {
    FUZZ_CHECK(consumed.size() + decoder.buffered() == bytes.size());
    return;
  }
  // The stream stops at the first bad frame, for the reason the payload
  // decoder gives, and stays stopped.
  const std::string_view rest = bytes.substr(consumed.size());
  FUZZ_CHECK(rest.size() >= 4);
  const uint32_t length = LoadLength(rest);
  if (length <= ipc::kMaxPayloadSize) {
    FUZZ_CHECK(rest.size() - 4 >= length);
    std::string error;
    FUZZ_CHECK(!ipc::DecodePayload(rest.substr(4, length), &error));
    FUZZ_CHECK(error == decoder.error());
  }
  decoder.Append(ipc::EncodeFrame(ipc::Message()));
  FUZZ_CHECK(decoder.Next(nullptr) == ipc::FrameDecoder::Status::kError);
}

// A process message reads through the CEF API as it came off the wire, the
// receiver cannot change it, and it goes back on the wire unchanged.
inline void CheckProcessMessage(const ipc::Message& wire) {
  if (wire.kind != ipc::Kind::kProcessMessage)
    return;
  CefRefPtr<ProcessMessageImpl> message =
      ProcessMessageImpl::CreateReceived(wire);
  FUZZ_CHECK(message->IsReadOnly());
  FUZZ_CHECK(message->GetName().ToString16() == wire.name);
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  FUZZ_CHECK(args->GetSize() == wire.args.size());
  for (size_t i = 0; i < wire.args.size(); ++i) {
    const ipc::Value& value = wire.args[i];
    switch (args->GetType(i)) {
      case VTYPE_NULL:
        FUZZ_CHECK(std::holds_alternative<std::monostate>(value));
        break;
      case VTYPE_BOOL:
        FUZZ_CHECK(std::get_if<bool>(&value) &&
                   *std::get_if<bool>(&value) == args->GetBool(i));
        break;
      case VTYPE_INT:
        FUZZ_CHECK(std::get_if<int32_t>(&value) &&
                   *std::get_if<int32_t>(&value) == args->GetInt(i));
        break;
      case VTYPE_DOUBLE: {
        const double* number = std::get_if<double>(&value);
        FUZZ_CHECK(number && std::bit_cast<uint64_t>(*number) ==
                                 std::bit_cast<uint64_t>(args->GetDouble(i)));
        break;
      }
      case VTYPE_STRING:
        FUZZ_CHECK(std::get_if<std::u16string>(&value) &&
                   *std::get_if<std::u16string>(&value) ==
                       args->GetString(i).ToString16());
        break;
      default:
        CheckFailed(__FILE__, __LINE__, "a wire value of no CEF type");
    }
  }
  FUZZ_CHECK(!args->SetNull(0));
  FUZZ_CHECK(!args->Clear());
  std::string frame;
  ipc::AppendFrame(message->AsMessageView(wire.browser_id), &frame);
  FUZZ_CHECK(frame == ipc::EncodeFrame(wire));
}

// Checks that |message|, once decoded, encodes back to exactly |wire|'s
// arguments: decoding drops and changes nothing. Decoding from arguments it
// may take gives the same message as decoding from a copy.
template <typename T>
void CheckRoundTrip(const ipc::Message& wire, size_t first) {
  if (first > wire.args.size())
    return;
  const std::vector<ipc::Value> prefix(wire.args.begin(),
                                       wire.args.begin() + first);
  const std::optional<T> message = control::DecodeArgs<T>(wire.args, first);
  std::vector<ipc::Value> taken = wire.args;
  const std::optional<T> moved =
      control::DecodeArgs<T>(std::move(taken), first);
  FUZZ_CHECK(message.has_value() == moved.has_value());
  if (!message)
    return;
  FUZZ_CHECK(control::EncodeArgs(*message, prefix) == wire.args);
  FUZZ_CHECK(control::EncodeArgs(*moved, prefix) == wire.args);
}

// Every control message, request and reply of a known name round-trips.
inline void CheckControlMessage(const ipc::Message& wire) {
  if (wire.kind == ipc::Kind::kReply) {
    if (wire.name == control::DialogRun::kName)
      CheckRoundTrip<control::DialogReply>(wire, 1);
    if (wire.name == FetchRequest::kName ||
        wire.name == control::RedirectAnswer::kName)
      CheckRoundTrip<FetchResult>(wire, 1);
    return;
  }
  if (wire.kind != ipc::Kind::kControl && wire.kind != ipc::Kind::kRequest)
    return;
  // A request's id goes before its fields.
  const size_t first = wire.kind == ipc::Kind::kRequest ? 1 : 0;
  auto check = [&]<typename T>(const T*) {
    if constexpr (requires { T::kName; }) {
      if (wire.name == T::kName)
        CheckRoundTrip<T>(wire, first);
    }
  };
  std::apply([&](const auto&... types) { (check(&types), ...); },
             control::AllMessages());
}

}  // namespace velto::fuzz

#endif  // TESTS_FUZZ_IPC_FRAME_CHECKS_H_
