// The ipc.error lines a channel leaves in the event log: a malformed frame
// it read, and a message too large to send.
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/ipc_channel.h"
#include "platform/common/trace_log_for_testing.h"
#include "tests/unit/ipc_channel_fixture.h"

namespace velto::ipc {
namespace {

// Expects the kernel to take the whole string in a single write; a short count fails the assertion
// and is not retried, so this suits small frames. ASSERT_EQ returns from this helper alone, so the
// calling test carries on after a failure.
void WriteRaw(int fd, const std::string& bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
}

TEST(IpcChannelTraceTest, MalformedFrameWritesTraceLine) {
  // Declared first and so destroyed last, after the channel that logs.
  TraceSinkForTesting trace;
  Pair p;
  Channel receiver(p.b, "renderer 7");
  Sink sink;
  receiver.Start(sink.OnMessage(), sink.OnClosed());
  Message m;
  m.args = {true};
  std::string frame = EncodeFrame(m);
  // The bool is the sole argument and its value byte ends the frame, so the length prefix and the
  // tag stay valid and only the value is bad.
  frame.back() = 2;  // a bool byte of 2
  WriteRaw(p.a, frame);
  // The line is written before the owner hears of the close.
  ASSERT_TRUE(sink.WaitClosed());
  ::close(p.a);

  const std::vector<nlohmann::json> errors = trace.EventsNamed("ipc.error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], (nlohmann::json{
                           {"event", "ipc.error"},
                           {"peer", "renderer 7"},
                           {"error",
                            "bool byte 2 at argument 0 is neither 0 "
                            "nor 1"},
                           {"pid", ::getpid()},
                       }));
}

TEST(IpcChannelTraceTest, OversizedSendWritesTraceLine) {
  TraceSinkForTesting trace;
  Pair p;
  Channel sender(p.a, "browser");
  Message oversized;
  oversized.kind = Kind::kProcessMessage;
  oversized.name = u"big";
  // Two bytes per unit: 67108865 units take 134217730 bytes, already two over the 134217728-byte
  // limit before the name and headers are counted.
  oversized.args.push_back(std::u16string(kMaxPayloadSize / 2 + 1, u'z'));
  const size_t size = EncodedPayloadSize(oversized);
  ASSERT_GT(size, kMaxPayloadSize);
  EXPECT_FALSE(sender.Send(oversized));
  sender.Close();
  ::close(p.b);

  const std::vector<nlohmann::json> errors = trace.EventsNamed("ipc.error");
  ASSERT_EQ(errors.size(), 1u);
  // The whole object is compared, so an extra field fails too. A refused send carries direction
  // and name, which the line for a bad incoming frame does not.
  EXPECT_EQ(errors[0], (nlohmann::json{
                           {"event", "ipc.error"},
                           {"peer", "browser"},
                           {"direction", "send"},
                           {"name", "big"},
                           {"error", OversizedError(size)},
                           {"pid", ::getpid()},
                       }));
}

}  // namespace
}  // namespace velto::ipc
