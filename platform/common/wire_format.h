// The IPC wire format: length-prefixed frames, each one message.
//
// frame   = u32 payload_length (LE, at most kMaxPayloadSize) payload
// payload = u8 kind, i32 browser_id, string name, u32 count, value*count
// value   = u8 tag, then: null: nothing; bool: u8 0|1; int: i32;
//           double: 8 bytes IEEE-754; string: u32 units, units*u16 (LE);
//           bytes: u32 length, length*u8
// Anything else (unknown kind or tag, a bool byte other than 0 or 1, a length
// past the end, bytes left over, an oversized frame, bytes in a process
// message, whose arguments are a CefListValue's and hold none) is malformed.
#ifndef PLATFORM_COMMON_WIRE_FORMAT_H_
#define PLATFORM_COMMON_WIRE_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto::ipc {

// As Chromium's own IPC limit.
constexpr uint32_t kMaxPayloadSize = 128 * 1024 * 1024;

enum class Kind : uint8_t {
  kControl = 0,         // platform's own traffic between the processes
  kProcessMessage = 1,  // a CefProcessMessage
  kRequest = 2,         // a request (its id first) the sender awaits, blocked
                        // or not
  kReply = 3,           // the answer to a kRequest, under the same id
};

// Bytes that are not text (a resource's body), as they are.
struct Bytes {
  std::string data;

  bool operator==(const Bytes&) const = default;
};

using Value =
    std::variant<std::monostate, bool, int32_t, double, std::u16string, Bytes>;

struct Message {
  Kind kind = Kind::kControl;
  int32_t browser_id = 0;
  std::u16string name;
  std::vector<Value> args;

  bool operator==(const Message&) const = default;
};

// A message's parts as encoding needs them, owned by someone else: a sender
// encodes straight from its own values instead of copying them first.
struct MessageView {
  MessageView(const Message& message)  // NOLINT(google-explicit-constructor)
      : kind(message.kind),
        browser_id(message.browser_id),
        name(message.name),
        args(message.args) {}
  MessageView(Kind kind,
              int32_t browser_id,
              std::u16string_view name,
              std::span<const Value> args)
      : kind(kind), browser_id(browser_id), name(name), args(args) {}

  Kind kind;
  int32_t browser_id;
  std::u16string_view name;
  std::span<const Value> args;
};

// The size of the frame's payload (without its length prefix); may exceed
// kMaxPayloadSize, which makes the message unsendable.
size_t EncodedPayloadSize(const MessageView& message);
// Appends the whole frame, length prefix included, to |out|. The payload must
// fit in kMaxPayloadSize.
void AppendFrame(const MessageView& message, std::string* out);
// The same, for a sender that has measured the payload already:
// |payload_size| is EncodedPayloadSize(message).
void AppendFrame(const MessageView& message,
                 size_t payload_size,
                 std::string* out);
// Why a message of |payload_size| bytes cannot go, for logs and consoles.
std::string OversizedError(size_t payload_size);
// What a message holds on the heap, roughly: its name, argument list,
// strings and bytes.
size_t HeldBytes(const Message& message);
// The whole frame, length prefix included.
std::string EncodeFrame(const Message& message);

// Decodes one payload (without its prefix); nullopt and |error| if malformed.
std::optional<Message> DecodePayload(std::string_view payload,
                                     std::string* error);

// Splits a byte stream into messages.
class FrameDecoder {
 public:
  enum class Status { kMessage, kNeedMore, kError };

  void Append(std::string_view bytes);
  // kMessage fills |out|; kError is final and leaves error() set. What |out|
  // held is reused for the buffers of a later message.
  Status Next(Message* out);
  const std::string& error() const { return error_; }
  // Bytes received but not yet returned as messages (a partial frame).
  size_t buffered() const { return buffer_.size() - offset_; }

 private:
  std::string buffer_;
  size_t offset_ = 0;
  std::string error_;
  // Decoded into first, so that |out| changes only for a whole message.
  Message scratch_;
};

}  // namespace velto::ipc

#endif  // PLATFORM_COMMON_WIRE_FORMAT_H_
