// The IPC wire format: encoding, strict decoding and stream splitting.
#include "platform/common/wire_format.h"

#include <bit>
#include <cstring>

namespace velto::ipc {
namespace {

enum Tag : uint8_t {
  kTagNull = 0,
  kTagBool = 1,
  kTagInt = 2,
  kTagDouble = 3,
  kTagString = 4,
  kTagBytes = 5,
};

// Writes into space the caller has sized: one resize per frame instead of a
// growth check per byte.
class Writer {
 public:
  explicit Writer(char* p) : p_(p) {}

  void U8(uint8_t v) { *p_++ = static_cast<char>(v); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      *p_++ = static_cast<char>(v >> (8 * i));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i)
      *p_++ = static_cast<char>(v >> (8 * i));
  }
  void RawBytes(std::string_view bytes) {
    U32(static_cast<uint32_t>(bytes.size()));
    if (!bytes.empty())
      std::memcpy(p_, bytes.data(), bytes.size());
    p_ += bytes.size();
  }
  void String(std::u16string_view s) {
    U32(static_cast<uint32_t>(s.size()));
    if constexpr (std::endian::native == std::endian::little) {
      if (!s.empty())
        std::memcpy(p_, s.data(), 2 * s.size());
      p_ += 2 * s.size();
      return;
    }
    for (char16_t c : s) {
      *p_++ = static_cast<char>(c & 0xFF);
      *p_++ = static_cast<char>(c >> 8);
    }
  }

 private:
  char* p_;
};

uint32_t LoadU32(const char* p) {
  uint32_t v = 0;
  // The inner cast to uint8_t matters where char is signed: a byte of 0xFF would otherwise widen
  // to 0xFFFFFFFF and set all the bits above its own.
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(p[i])) << (8 * i);
  return v;
}

// Reads from a payload, never past its end; the first failure sticks.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}

  size_t remaining() const { return data_.size() - pos_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  void Fail(std::string message) {
    if (error_.empty())
      error_ = std::move(message);
  }

  bool U8(uint8_t* v, const char* what) {
    if (!Need(1, what))
      return false;
    *v = static_cast<uint8_t>(data_[pos_++]);
    return true;
  }
  bool U32(uint32_t* v, const char* what) {
    if (!Need(4, what))
      return false;
    *v = LoadU32(data_.data() + pos_);
    pos_ += 4;
    return true;
  }
  bool U64(uint64_t* v, const char* what) {
    if (!Need(8, what))
      return false;
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i)
      r |= static_cast<uint64_t>(static_cast<uint8_t>(data_[pos_ + i]))
           << (8 * i);
    pos_ += 8;
    *v = r;
    return true;
  }
  bool RawBytes(std::string* bytes) {
    uint32_t length;
    if (!U32(&length, "bytes length"))
      return false;
    if (length > remaining()) {
      Fail("bytes length " + std::to_string(length) +
           " runs past the end of the payload");
      return false;
    }
    bytes->assign(data_.data() + pos_, length);
    pos_ += length;
    return true;
  }
  bool String(std::u16string* s, const char* what) {
    uint32_t units;
    if (!U32(&units, what))
      return false;
    if (units > remaining() / 2) {
      Fail("string length " + std::to_string(units) +
           " runs past the end of the payload");
      return false;
    }
    s->resize(units);
    const char* p = data_.data() + pos_;
    if constexpr (std::endian::native == std::endian::little) {
      if (units > 0)
        std::memcpy(s->data(), p, 2 * static_cast<size_t>(units));
    } else {
      for (size_t i = 0; i < units; ++i) {
        (*s)[i] =
            static_cast<char16_t>(static_cast<uint8_t>(p[2 * i]) |
                                  (static_cast<uint8_t>(p[2 * i + 1]) << 8));
      }
    }
    pos_ += static_cast<size_t>(units) * 2;
    return true;
  }

 private:
  bool Need(size_t n, const char* what) {
    // The position moves only after this test has passed, so it stays within the data and the
    // subtraction in remaining() cannot wrap.
    if (remaining() >= n)
      return true;
    Fail(std::string("payload ends inside the ") + what);
    return false;
  }

  std::string_view data_;
  size_t pos_ = 0;
  std::string error_;
};

bool ReadValue(Reader* r, Kind kind, size_t index, Value* out) {
  uint8_t tag;
  if (!r->U8(&tag, "value tag"))
    return false;
  switch (tag) {
    case kTagNull:
      *out = std::monostate{};
      return true;
    case kTagBool: {
      uint8_t b;
      if (!r->U8(&b, "bool value"))
        return false;
      if (b > 1) {
        r->Fail("bool byte " + std::to_string(b) + " at argument " +
                std::to_string(index) + " is neither 0 nor 1");
        return false;
      }
      *out = b == 1;
      return true;
    }
    case kTagInt: {
      uint32_t v;
      if (!r->U32(&v, "int value"))
        return false;
      *out = static_cast<int32_t>(v);
      return true;
    }
    case kTagDouble: {
      uint64_t v;
      if (!r->U64(&v, "double value"))
        return false;
      *out = std::bit_cast<double>(v);
      return true;
    }
    case kTagString: {
      // A value that held a string keeps its buffer for the next one.
      if (auto* held = std::get_if<std::u16string>(out))
        return r->String(held, "string length");
      std::u16string s;
      if (!r->String(&s, "string length"))
        return false;
      *out = std::move(s);
      return true;
    }
    case kTagBytes: {
      if (kind == Kind::kProcessMessage) {
        r->Fail("bytes at argument " + std::to_string(index) +
                " of a process message");
        return false;
      }
      if (auto* held = std::get_if<Bytes>(out))
        return r->RawBytes(&held->data);
      Bytes bytes;
      if (!r->RawBytes(&bytes.data))
        return false;
      *out = std::move(bytes);
      return true;
    }
    default:
      r->Fail("unknown value tag " + std::to_string(tag) + " at argument " +
              std::to_string(index));
      return false;
  }
}

// Decodes over |m|, reusing the buffers its strings and values had; on
// failure |m| holds a part of the message. False and |error| if malformed.
bool DecodeInto(std::string_view payload, Message* m, std::string* error) {
  auto fail = [error](const std::string& message) {
    if (error)
      *error = message;
    return false;
  };
  if (payload.size() > kMaxPayloadSize)
    return fail(OversizedError(payload.size()));

  Reader r(payload);
  uint8_t kind;
  uint32_t browser_id;
  uint32_t count;
  if (!r.U8(&kind, "message kind"))
    return fail(r.error());
  if (kind > static_cast<uint8_t>(Kind::kReply))
    return fail("unknown message kind " + std::to_string(kind));
  m->kind = static_cast<Kind>(kind);
  if (!r.U32(&browser_id, "browser id"))
    return fail(r.error());
  m->browser_id = static_cast<int32_t>(browser_id);
  if (!r.String(&m->name, "name length"))
    return fail(r.error());
  if (!r.U32(&count, "argument count"))
    return fail(r.error());
  // Every value takes at least one byte: check before sizing.
  if (count > r.remaining())
    return fail("argument count " + std::to_string(count) +
                " runs past the end of the payload");
  m->args.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadValue(&r, m->kind, i, &m->args[i]))
      return fail(r.error());
  }
  if (r.remaining() != 0)
    return fail(std::to_string(r.remaining()) +
                " trailing bytes after the message");
  return true;
}

// A frame's buffers beyond this are not kept once it has gone.
constexpr size_t kKeptBytes = size_t{64} * 1024;

}  // namespace

std::string OversizedError(size_t payload_size) {
  return "frame of " + std::to_string(payload_size) + " bytes exceeds the " +
         std::to_string(kMaxPayloadSize) + "-byte limit";
}

size_t EncodedPayloadSize(const MessageView& message) {
  size_t size = 1 + 4 + 4 + 2 * message.name.size() + 4;
  for (const Value& v : message.args) {
    switch (v.index()) {
      case 0:
        size += 1;
        break;
      case 1:
        size += 2;
        break;
      case 2:
        size += 5;
        break;
      case 3:
        size += 9;
        break;
      case 4:
        size += 5 + 2 * std::get<std::u16string>(v).size();
        break;
      case 5:
        size += 5 + std::get<Bytes>(v).data.size();
        break;
    }
  }
  return size;
}

size_t HeldBytes(const Message& message) {
  size_t bytes =
      2 * message.name.capacity() + message.args.capacity() * sizeof(Value);
  for (const Value& value : message.args) {
    if (const auto* text = std::get_if<std::u16string>(&value))
      bytes += 2 * text->capacity();
    else if (const auto* held = std::get_if<Bytes>(&value))
      bytes += held->data.capacity();
  }
  return bytes;
}

void AppendFrame(const MessageView& message, std::string* out) {
  AppendFrame(message, EncodedPayloadSize(message), out);
}

void AppendFrame(const MessageView& message, size_t payload, std::string* out) {
  const size_t start = out->size();
  out->resize(start + 4 + payload);
  Writer w(out->data() + start);
  w.U32(static_cast<uint32_t>(payload));
  w.U8(static_cast<uint8_t>(message.kind));
  w.U32(static_cast<uint32_t>(message.browser_id));
  w.String(message.name);
  w.U32(static_cast<uint32_t>(message.args.size()));
  for (const Value& v : message.args) {
    switch (v.index()) {
      case 0:
        w.U8(kTagNull);
        break;
      case 1:
        w.U8(kTagBool);
        w.U8(std::get<bool>(v) ? 1 : 0);
        break;
      case 2:
        w.U8(kTagInt);
        w.U32(static_cast<uint32_t>(std::get<int32_t>(v)));
        break;
      case 3:
        w.U8(kTagDouble);
        w.U64(std::bit_cast<uint64_t>(std::get<double>(v)));
        break;
      case 4:
        w.U8(kTagString);
        w.String(std::get<std::u16string>(v));
        break;
      case 5:
        w.U8(kTagBytes);
        w.RawBytes(std::get<Bytes>(v).data);
        break;
    }
  }
}

std::string EncodeFrame(const Message& message) {
  std::string out;
  AppendFrame(message, &out);
  return out;
}

std::optional<Message> DecodePayload(std::string_view payload,
                                     std::string* error) {
  Message m;
  if (!DecodeInto(payload, &m, error))
    return std::nullopt;
  return m;
}

void FrameDecoder::Append(std::string_view bytes) {
  // After an error the stream has no known frame boundary to resume from, so later bytes are
  // dropped instead of piling up.
  if (!error_.empty() || bytes.empty())
    return;
  // Drop consumed bytes now and then, not on every message.
  if (offset_ == buffer_.size()) {
    buffer_.clear();
    offset_ = 0;
  } else if (offset_ >= 4096 && offset_ * 2 >= buffer_.size()) {
    // At least half the buffer is consumed here, so the move never copies more than it frees: at
    // offset 5000 of 8000 bytes, 3000 move down.
    buffer_.erase(0, offset_);
    offset_ = 0;
  }
  buffer_.append(bytes.data(), bytes.size());
}

// Returns at most one message per call, while one Append may bring several frames, so a caller
// repeats it until kNeedMore.
FrameDecoder::Status FrameDecoder::Next(Message* out) {
  if (!error_.empty())
    return Status::kError;
  const size_t available = buffer_.size() - offset_;
  if (available < 4)
    return Status::kNeedMore;
  const uint32_t length = LoadU32(buffer_.data() + offset_);
  // The prefix alone decides this, before any wait or reservation for the payload, so an oversized
  // length fails as soon as its four bytes are in.
  if (length > kMaxPayloadSize) {
    error_ = OversizedError(length);
    return Status::kError;
  }
  if (available - 4 < length) {
    // A large frame gets its whole size at once instead of growing by
    // doubling, each step a copy of all that came so far.
    const size_t frame = 4 + static_cast<size_t>(length);
    // Compares the frame with the room from its own start to the end of the buffer. At offset 100
    // with capacity 1000, a 950-byte frame has only 900, so the consumed bytes go first and the
    // whole frame is then reserved.
    if (frame > buffer_.capacity() - offset_) {
      buffer_.erase(0, offset_);
      offset_ = 0;
      buffer_.reserve(frame);
    }
    return Status::kNeedMore;
  }
  std::string error;
  // The view points into the buffer, so decoding must finish before the offset moves on or the
  // buffer is cleared below.
  if (!DecodeInto(std::string_view(buffer_.data() + offset_ + 4, length),
                  &scratch_, &error)) {
    error_ = error.empty() ? "malformed frame" : error;
    return Status::kError;
  }
  offset_ += 4 + static_cast<size_t>(length);
  if (offset_ == buffer_.size()) {
    buffer_.clear();
    offset_ = 0;
    // Clearing keeps the capacity; swapping with an empty temporary gives it back. One 1 MB frame
    // therefore does not tie up that memory once the buffer has drained.
    if (buffer_.capacity() > kKeptBytes)
      std::string().swap(buffer_);
  }
  // With a null |out| the frame is still consumed and its message is dropped.
  if (out) {
    // |out|'s old buffers serve the next message, unless a large message
    // left them: those are not kept.
    std::swap(*out, scratch_);
    if (HeldBytes(scratch_) > kKeptBytes)
      scratch_ = Message();
  }
  return Status::kMessage;
}

}  // namespace velto::ipc
