/*
 * Builds messages and raw byte strings, runs them through the encoder and both decoders, and
 * compares the results byte for byte or message for message. A frame is a four-byte little-endian
 * length followed by a payload: kind, browser id, name, argument count, then a tag and a value per
 * argument. DecodePayload takes one payload without its length, while FrameDecoder takes a stream
 * in pieces and is asked by Next until it stops returning kMessage. The byte builders spell out
 * expected layouts and broken payloads independently of the encoder, and Sample supplies the
 * edge-case values that the round-trip, stream and mutation tests share.
 */
#include "platform/common/wire_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace velto::ipc {
namespace {

// Little-endian byte builders for hand-written payloads.
std::string U8(uint8_t v) {
  return std::string(1, static_cast<char>(v));
}
std::string U32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i)
    s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}
// The length counts UTF-16 units, not bytes, so u"m" becomes 01 00 00 00 6D 00. Cases that claim a
// wrong length have to build the prefix by hand instead.
std::string Str(const std::u16string& s) {
  std::string out = U32(static_cast<uint32_t>(s.size()));
  for (char16_t c : s) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}
// |kind| (a control message unless said), browser 5, name "m", then |count|
// and |values|.
std::string Payload(uint32_t count,
                    const std::string& values,
                    Kind kind = Kind::kControl) {
  // |count| is written as given and never checked against |values|, which lets a case claim more
  // arguments than it carries.
  return U8(static_cast<uint8_t>(kind)) + U32(5) + Str(u"m") + U32(count) +
         values;
}

Message Sample() {
  Message m;
  m.kind = Kind::kControl;
  m.browser_id = -3;
  m.name = u"na\u00efve \U0001F600";
  // NaN is left out because it is unequal to itself and would break the whole-message comparisons.
  // The explicit lengths keep the embedded nulls from ending the literals early. The two Bytes
  // values stay last, at indexes 14 and 15, and the byte-by-byte test relies on that to cut them
  // off.
  m.args = {std::monostate{},
            true,
            false,
            int32_t{0},
            std::numeric_limits<int32_t>::min(),
            std::numeric_limits<int32_t>::max(),
            0.0,
            -1.25e300,
            std::numeric_limits<double>::infinity(),
            std::u16string(),
            std::u16string(u"emb\0ed", 6),
            std::u16string(1, char16_t(0xD800)),  // lone high surrogate
            std::u16string(1, char16_t(0xDFFF)),  // lone low surrogate
            std::u16string(u"\U0001F600"),
            Bytes{},
            Bytes{std::string("\0\xff\x80\x7f", 4)}};
  return m;
}

TEST(WireFormatTest, ExactLayout) {
  Message m;
  m.kind = Kind::kReply;
  // Four different bytes, so a wrong byte order shows: the wire must carry 04 03 02 01.
  m.browser_id = 0x01020304;
  m.name = u"A";
  m.args = {true, int32_t{-1}, std::u16string(u"b"), Bytes{"\xff\x01"}};
  const std::string frame = EncodeFrame(m);
  const std::string payload = U8(3) + U32(0x01020304) + Str(u"A") + U32(4) +
                              U8(1) + U8(1) + U8(2) + U32(0xFFFFFFFF) + U8(4) +
                              Str(u"b") + U8(5) + U32(2) + "\xff\x01";
  // The prefix counts the payload alone. Here that is 15 bytes up to and including the count, then
  // 2, 5, 7 and 7 for the arguments: 36, in a frame of 40.
  EXPECT_EQ(frame, U32(static_cast<uint32_t>(payload.size())) + payload);
  Message d;
  m.args = {1.5};
  const std::string f2 = EncodeFrame(m);
  uint64_t bits;
  const double v = 1.5;
  std::memcpy(&bits, &v, 8);
  std::string le;
  // Shifting the bits out gives the low byte first whatever the host's byte order; 1.5 is
  // 0x3FF8000000000000, so the last two bytes are F8 3F.
  for (int i = 0; i < 8; ++i)
    le.push_back(static_cast<char>(bits >> (8 * i)));
  // The double is the only argument, so its tag and eight bytes are the frame's last nine.
  EXPECT_EQ(f2.substr(f2.size() - 9), U8(3) + le);
}

TEST(WireFormatTest, RoundTripsEveryValueType) {
  for (Kind kind :
       {Kind::kControl, Kind::kProcessMessage, Kind::kRequest, Kind::kReply}) {
    Message m = Sample();
    m.kind = kind;
    // A process message's arguments are a CefListValue's: no bytes.
    if (kind == Kind::kProcessMessage)
      std::erase_if(m.args, [](const Value& v) {
        return std::holds_alternative<Bytes>(v);
      });
    const std::string frame = EncodeFrame(m);
    std::string error;
    // Skips the four-byte length, which DecodePayload does not expect.
    auto d = DecodePayload(std::string_view(frame).substr(4), &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(*d, m);
  }
  // NaN keeps its bits even though it is unequal to itself.
  Message m;
  m.args = {std::numeric_limits<double>::quiet_NaN()};
  auto d = DecodePayload(EncodeFrame(m).substr(4), nullptr);
  ASSERT_TRUE(d);
  EXPECT_TRUE(std::isnan(std::get<double>(d->args[0])));
}

TEST(WireFormatTest, RejectsMalformedPayloads) {
  // The cases follow the payload's order, each sound up to the field its error names. A string
  // length of 1 needs two bytes, so one byte after it is too few. A count of 4294967295 with
  // nothing behind it is refused as a count, but a count of 2 before five bytes passes that check
  // and fails only when the second tag is missing. Argument numbers in the errors start at 0.
  struct Case {
    const char* label;
    std::string payload;
    const char* error;  // a substring of the error
  } cases[] = {
      {"empty", "", "payload ends inside the message kind"},
      {"unknown kind", U8(4) + U32(0) + Str(u"") + U32(0),
       "unknown message kind 4"},
      {"truncated browser id", U8(1) + "\x01\x02", "browser id"},
      {"truncated name length", U8(1) + U32(5) + "\x01", "name length"},
      {"name past end", U8(1) + U32(5) + U32(99) + "ab",
       "string length 99 runs past the end of the payload"},
      {"odd name bytes", U8(1) + U32(5) + U32(1) + "a",
       "string length 1 runs past the end"},
      {"missing count", U8(1) + U32(5) + Str(u"m"), "argument count"},
      {"count past end", Payload(0xFFFFFFFF, ""),
       "argument count 4294967295 runs past the end of the payload"},
      {"count larger than values", Payload(2, U8(2) + U32(1)),
       "payload ends inside the value tag"},
      {"unknown tag", Payload(1, U8(6)), "unknown value tag 6 at argument 0"},
      {"tag 255", Payload(2, U8(0) + U8(255)),
       "unknown value tag 255 at argument 1"},
      {"bad bool", Payload(1, U8(1) + U8(2)),
       "bool byte 2 at argument 0 is neither 0 nor 1"},
      {"truncated bool", Payload(1, U8(1)), "bool value"},
      {"truncated int", Payload(1, U8(2) + "\x01\x02\x03"), "int value"},
      {"truncated double", Payload(1, U8(3) + "1234567"), "double value"},
      {"string past end", Payload(1, U8(4) + U32(3) + "abcd"),
       "string length 3 runs past the end of the payload"},
      {"huge string", Payload(1, U8(4) + U32(0x7FFFFFFF)),
       "string length 2147483647 runs past the end"},
      {"truncated bytes length", Payload(1, U8(5) + "\x01\x02"),
       "payload ends inside the bytes length"},
      {"bytes past end", Payload(1, U8(5) + U32(5) + "abcd"),
       "bytes length 5 runs past the end of the payload"},
      {"bytes in a process message",
       Payload(2, U8(0) + U8(5) + U32(1) + "a", Kind::kProcessMessage),
       "bytes at argument 1 of a process message"},
      {"trailing garbage", Payload(1, U8(0)) + "xyz",
       "3 trailing bytes after the message"},
      {"trailing after empty", Payload(0, "") + U8(0),
       "1 trailing bytes after the message"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto d = DecodePayload(c.payload, &error);
    EXPECT_FALSE(d) << c.label;
    EXPECT_NE(error.find(c.error), std::string::npos)
        << c.label << ": got \"" << error << "\"";
    // The same payload in a stream fails the decoder the same way.
    FrameDecoder decoder;
    // The prefix is true to the payload's size, so the decoder has a complete frame and must fail,
    // not wait. That holds for the empty payload too, whose frame is just a length of 0.
    decoder.Append(U32(static_cast<uint32_t>(c.payload.size())) + c.payload);
    Message out;
    EXPECT_EQ(decoder.Next(&out), FrameDecoder::Status::kError) << c.label;
    EXPECT_EQ(decoder.error(), error) << c.label;
    // An error is final: asking again must not skip the bad frame or turn into kNeedMore.
    EXPECT_EQ(decoder.Next(&out), FrameDecoder::Status::kError) << c.label;
  }
}

TEST(WireFormatTest, OversizedFrameIsRejectedAtThePrefix) {
  FrameDecoder decoder;
  // Only the length is supplied, so the refusal has to come before any payload is waited for or
  // buffered.
  decoder.Append(U32(200000000));
  Message out;
  EXPECT_EQ(decoder.Next(&out), FrameDecoder::Status::kError);
  EXPECT_EQ(decoder.error(),
            "frame of 200000000 bytes exceeds the 134217728-byte limit");
  FrameDecoder at_limit;
  // The limit is inclusive: a payload of exactly this size is still waited for, and one byte more
  // is an error.
  at_limit.Append(U32(kMaxPayloadSize));
  EXPECT_EQ(at_limit.Next(&out), FrameDecoder::Status::kNeedMore);
  FrameDecoder over;
  over.Append(U32(kMaxPayloadSize + 1));
  EXPECT_EQ(over.Next(&out), FrameDecoder::Status::kError);
}

TEST(WireFormatTest, DecoderFedByteByByte) {
  std::string stream;
  std::vector<Message> sent;
  for (int i = 0; i < 50; ++i) {
    Message m = Sample();
    m.browser_id = i;
    // Keeps the first 0 to 14 arguments, so frame lengths vary and the Bytes values never take
    // part here.
    m.args.resize(static_cast<size_t>(i % 15));
    sent.push_back(m);
    stream += EncodeFrame(m);
  }
  FrameDecoder decoder;
  std::vector<Message> got;
  for (char c : stream) {
    // The view covers the loop variable, which the next pass overwrites, so the decoder must keep
    // its own copy of the byte.
    decoder.Append(std::string_view(&c, 1));
    Message out;
    FrameDecoder::Status s;
    while ((s = decoder.Next(&out)) == FrameDecoder::Status::kMessage)
      got.push_back(out);
    // Anything but kNeedMore here means a partial frame was taken for a broken one. It is also the
    // answer once the buffer is empty.
    ASSERT_EQ(s, FrameDecoder::Status::kNeedMore);
  }
  EXPECT_EQ(got, sent);
  EXPECT_EQ(decoder.buffered(), 0u);
}

TEST(WireFormatTest, DecoderHandlesManyFramesInOneAppend) {
  std::string stream;
  for (int i = 0; i < 5000; ++i) {
    Message m;
    m.browser_id = i;
    m.args = {int32_t{i}};
    stream += EncodeFrame(m);
  }
  // Ten bytes end inside the name length: four of prefix, one of kind, four of browser id and one
  // of the length.
  stream += EncodeFrame(Sample()).substr(0, 10);  // a partial frame at the end
  FrameDecoder decoder;
  decoder.Append(stream);
  Message out;
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(decoder.Next(&out), FrameDecoder::Status::kMessage);
    ASSERT_EQ(out.browser_id, i);
  }
  EXPECT_EQ(decoder.Next(&out), FrameDecoder::Status::kNeedMore);
  // Frames already returned no longer count as buffered; only the partial one does.
  EXPECT_EQ(decoder.buffered(), 10u);
  decoder.Append(EncodeFrame(Sample()).substr(10));
  ASSERT_EQ(decoder.Next(&out), FrameDecoder::Status::kMessage);
  EXPECT_EQ(out, Sample());
}

// The fuzz target's checks, run deterministically: random bytes and
// mutations of valid frames never crash, and whatever decodes re-encodes to
// the very same bytes.
void CheckStream(const std::string& bytes, std::mt19937* rng) {
  std::string error;
  if (bytes.size() >= 4) {
    // Treats whatever follows the first four bytes as one payload, even if the prefix says
    // otherwise.
    auto d = DecodePayload(std::string_view(bytes).substr(4), &error);
    if (d) {
      // Comparing bytes instead of messages also works for NaN, and catches a decoder that accepts
      // two spellings of one value, such as a bool byte of 2 that would be written back as 1.
      EXPECT_EQ(EncodeFrame(*d).substr(4), bytes.substr(4));
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  FrameDecoder decoder;
  size_t pos = 0;
  while (pos < bytes.size()) {
    // Pieces of 1 to 64 bytes, cut to what is left; never 0, or the loop would not advance. The
    // draw shares the caller's generator, so it also shifts the inputs of later iterations.
    const size_t n = std::min<size_t>(bytes.size() - pos, 1 + (*rng)() % 64);
    decoder.Append(std::string_view(bytes).substr(pos, n));
    pos += n;
    Message out;
    FrameDecoder::Status s;
    while ((s = decoder.Next(&out)) == FrameDecoder::Status::kMessage) {
    }
    if (s == FrameDecoder::Status::kError) {
      EXPECT_FALSE(decoder.error().empty());
      break;
    }
  }
}

TEST(WireFormatTest, SurvivesRandomAndMutatedFrames) {
  // A fixed seed makes a failing iteration number reproducible.
  std::mt19937 rng(20240601);
  const std::string seed = EncodeFrame(Sample());
  for (int iter = 0; iter < 20000; ++iter) {
    std::string bytes;
    switch (iter % 4) {
      case 0: {  // random bytes
        bytes.resize(rng() % 96);
        for (char& c : bytes)
          c = static_cast<char>(rng());
        break;
      }
      case 1: {  // a valid frame with a few bytes flipped
        bytes = seed;
        // One to four writes, which may hit the length prefix, the same place twice, or put back
        // the byte that was there.
        for (int k = 0, n = 1 + rng() % 4; k < n; ++k)
          bytes[rng() % bytes.size()] = static_cast<char>(rng());
        break;
      }
      case 2: {  // truncated or extended, prefix fixed up
        bytes = seed.substr(0, rng() % seed.size());
        for (int k = 0, n = rng() % 8; k < n; ++k)
          bytes.push_back(static_cast<char>(rng()));
        // With the length made to match, the damage reaches the payload's own checks instead of
        // leaving the decoder waiting. A result of 50 bytes gets a prefix of 46; under four bytes
        // there is no room for one.
        if (bytes.size() >= 4) {
          const auto len = static_cast<uint32_t>(bytes.size() - 4);
          for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>(len >> (8 * i));
        }
        break;
      }
      default: {  // a valid frame, one byte in the payload mutated, prefix ok
        bytes = seed + seed;
        // Picks an offset from 4 to the first frame's last byte, so both prefixes stay intact and
        // the second frame can still be reached if the first decodes.
        const size_t at = 4 + rng() % (seed.size() - 4);
        bytes[at] = static_cast<char>(rng());
        break;
      }
    }
    CheckStream(bytes, &rng);
    // Stops at the first bad input, so one fault does not report itself thousands of times.
    if (HasFailure()) {
      ADD_FAILURE() << "iteration " << iter;
      return;
    }
  }
}

// One |out| through a stream of unlike messages: what a message leaves in
// |out| (longer strings, more values, other types) must never show in the
// next one decoded over it.
TEST(WireFormatTest, DecodingOverAnEarlierMessageLeavesNothingOfIt) {
  std::vector<Message> sent;
  sent.push_back(Sample());
  Message fewer;
  fewer.kind = Kind::kRequest;
  fewer.name = u"n";
  fewer.args = {std::u16string(u"short"), int32_t{7}};
  sent.push_back(fewer);
  Message retyped = fewer;
  // The same two positions swap types, text for int and int for text; the next messages turn both
  // into bytes and then one back into text.
  retyped.args = {int32_t{1}, std::u16string(u"was an int before")};
  sent.push_back(retyped);
  retyped.args = {Bytes{std::string(5000, 'B')}, Bytes{"was text"}};
  sent.push_back(retyped);
  retyped.args = {std::u16string(u"was bytes"), Bytes{"b"}};
  sent.push_back(retyped);
  Message long_then_short;
  long_then_short.args = {std::u16string(100000, u'L')};
  sent.push_back(long_then_short);
  long_then_short.args = {std::u16string(u"s")};
  sent.push_back(long_then_short);
  sent.push_back(Message());  // no name, no values
  sent.push_back(Sample());

  std::string stream;
  for (const Message& m : sent)
    stream += EncodeFrame(m);
  FrameDecoder decoder;
  decoder.Append(stream);
  // Declared outside the loop on purpose: a fresh message each time would hide leftovers.
  Message out;
  for (size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(decoder.Next(&out), FrameDecoder::Status::kMessage) << i;
    EXPECT_EQ(out, sent[i]) << i;
  }
  // A malformed frame leaves |out| as the last good message left it.
  std::string bad = EncodeFrame(fewer);
  // The last argument is a tag and a four-byte int, so its tag is five bytes from the end. The
  // text before it is still valid, so the decoder has read a good argument by the time it fails,
  // and none of that may reach |out|.
  bad[bad.size() - 5] = 9;  // the int's tag
  decoder.Append(bad);
  EXPECT_EQ(decoder.Next(&out), FrameDecoder::Status::kError);
  EXPECT_EQ(out, sent.back());
}

TEST(WireFormatTest, ViewsAppendTheFramesTheirMessagesEncodeTo) {
  const Message sample = Sample();
  const std::vector<Value> args = sample.args;
  const MessageView view(sample.kind, sample.browser_id, sample.name, args);
  // EncodedPayloadSize leaves out the four-byte length prefix.
  EXPECT_EQ(EncodedPayloadSize(view) + 4, EncodeFrame(sample).size());
  // Appended after what is there, as a channel's queue does.
  std::string queue = "xyz";
  AppendFrame(view, &queue);
  AppendFrame(Message(), &queue);
  // The bytes already queued stay untouched and are not counted in the new frame's length.
  EXPECT_EQ(queue, "xyz" + EncodeFrame(sample) + EncodeFrame(Message()));
}

}  // namespace
}  // namespace velto::ipc
