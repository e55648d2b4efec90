// The one way a process message leaves either process, over a real channel:
// what goes, what is refused whole, and where each refusal is heard of.
#include "platform/common/send_process_message.h"

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/common/trace_log_for_testing.h"
#include "platform/common/values_impl.h"
#include "tests/unit/ipc_channel_fixture.h"

namespace velto {
namespace {

// A client's own CefListValue, which may hold what the wire cannot carry.
class TypedList : public CefListValue {
 public:
  explicit TypedList(std::vector<CefValueType> types)
      : types_(std::move(types)) {}
  bool IsValid() override { return true; }
  bool IsOwned() override { return false; }
  bool IsReadOnly() override { return true; }
  bool IsSame(CefRefPtr<CefListValue> that) override {
    return that.get() == this;
  }
  bool IsEqual(CefRefPtr<CefListValue> that) override { return IsSame(that); }
  CefRefPtr<CefListValue> Copy() override { return new TypedList(types_); }
  bool SetSize(size_t) override { return false; }
  size_t GetSize() override { return types_.size(); }
  bool Clear() override { return false; }
  bool Remove(size_t) override { return false; }
  CefValueType GetType(size_t index) override { return types_[index]; }
  bool GetBool(size_t) override { return true; }
  int GetInt(size_t index) override { return static_cast<int>(index); }
  double GetDouble(size_t) override { return 0.5; }
  CefString GetString(size_t) override { return u"\U0001D11E"; }
  bool SetNull(size_t) override { return false; }
  bool SetBool(size_t, bool) override { return false; }
  bool SetInt(size_t, int) override { return false; }
  bool SetDouble(size_t, double) override { return false; }
  bool SetString(size_t, const CefString&) override { return false; }

 private:
  const std::vector<CefValueType> types_;
  IMPLEMENT_REFCOUNTING(TypedList);
};

class TypedMessage : public CefProcessMessage {
 public:
  explicit TypedMessage(std::vector<CefValueType> types)
      : list_(new TypedList(std::move(types))) {}
  bool IsValid() override { return true; }
  bool IsReadOnly() override { return true; }
  CefRefPtr<CefProcessMessage> Copy() override { return nullptr; }
  CefString GetName() override { return u"typed"; }
  CefRefPtr<CefListValue> GetArgumentList() override { return list_; }

 private:
  CefRefPtr<TypedList> list_;
  IMPLEMENT_REFCOUNTING(TypedMessage);
};

// A sender's channel and what its peer receives; each test ends with a
// marker so that "nothing else arrived" can be asserted.
class SendProcessMessageTest : public ::testing::Test {
 protected:
  SendProcessMessageTest()
      : sender_(pair_.a, "browser"), receiver_(pair_.b, "renderer") {
    receiver_.Start(sink_.OnMessage(), sink_.OnClosed());
  }

  bool Send(CefProcessMessage& message, ipc::Channel* channel) {
    return SendProcessMessage(
        message, 4, channel,
        [this](const std::u16string& error) { told_.push_back(error); });
  }

  // What arrived before a marker sent now: frames leave in order.
  std::vector<ipc::Message> Received() {
    const ipc::Message marker{ipc::Kind::kControl, 0, u"marker", {}};
    EXPECT_TRUE(sender_.Send(marker));
    std::unique_lock<std::mutex> lock(sink_.mutex);
    EXPECT_TRUE(sink_.cv.wait_for(lock, std::chrono::seconds(20), [&] {
      return !sink_.messages.empty() && sink_.messages.back() == marker;
    }));
    std::vector<ipc::Message> messages = std::move(sink_.messages);
    sink_.messages.clear();
    if (!messages.empty())
      messages.pop_back();
    return messages;
  }

  ipc::Pair pair_;
  // Outlives the channels, whose reader thread reports to it.
  ipc::Sink sink_;
  ipc::Channel sender_;
  ipc::Channel receiver_;
  std::vector<std::u16string> told_;
};

TEST_F(SendProcessMessageTest, ThePlatformsOwnMessageGoesAsItIs) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("own");
  message->GetArgumentList()->SetString(0, "getToken");
  message->GetArgumentList()->SetInt(1, 7);
  EXPECT_TRUE(Send(*message, &sender_));
  EXPECT_EQ(
      Received(),
      (std::vector<ipc::Message>{
          {ipc::Kind::kProcessMessage, 4, u"own", {u"getToken", int32_t{7}}}}));
  EXPECT_TRUE(told_.empty());
}

// Whatever holds a message's arguments, the scalars go on the wire as they
// are; a list, dictionary or binary argument refuses the message whole,
// logged once, instead of reaching the other process as a null.
TEST_F(SendProcessMessageTest, AnotherMessageGoesConvertedOrNotAtAll) {
  TraceSinkForTesting trace;
  CefRefPtr<TypedMessage> scalars(new TypedMessage(
      {VTYPE_NULL, VTYPE_BOOL, VTYPE_INT, VTYPE_DOUBLE, VTYPE_STRING}));
  EXPECT_TRUE(Send(*scalars, &sender_));
  for (CefValueType type : {VTYPE_LIST, VTYPE_DICTIONARY, VTYPE_BINARY}) {
    CefRefPtr<TypedMessage> message(
        new TypedMessage({VTYPE_STRING, type, VTYPE_INT}));
    EXPECT_FALSE(Send(*message, &sender_)) << type;
  }
  EXPECT_EQ(
      Received(),
      (std::vector<ipc::Message>{{ipc::Kind::kProcessMessage,
                                  4,
                                  u"typed",
                                  {std::monostate{}, true, int32_t{2}, 0.5,
                                   std::u16string(u"\U0001D11E")}}}));
  const std::vector<nlohmann::json> refused =
      trace.EventsNamed("process.message_refused");
  ASSERT_EQ(refused.size(), 3u);
  for (const nlohmann::json& event : refused) {
    EXPECT_EQ(event["browser"], 4);
    EXPECT_EQ(event["error"],
              "argument 1 of typed is of a type a process message cannot "
              "carry");
  }
  EXPECT_TRUE(told_.empty());
}

// The page hears of a message too large for a frame; the channel's own
// ipc.error is the log's one line about it.
TEST_F(SendProcessMessageTest, AMessageTooLargeIsToldToThePage) {
  TraceSinkForTesting trace;
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("big");
  message->GetArgumentList()->SetString(
      0, std::u16string(ipc::kMaxPayloadSize / 2 + 1, u'z'));
  const size_t size = ipc::EncodedPayloadSize(
      static_cast<ProcessMessageImpl*>(message.get())->AsMessageView(4));
  EXPECT_FALSE(Send(*message, &sender_));
  EXPECT_TRUE(Received().empty());
  EXPECT_EQ(
      told_,
      (std::vector<std::u16string>{u"Process message big not sent: " +
                                   UTF8ToUTF16(ipc::OversizedError(size))}));
  EXPECT_EQ(trace.EventsNamed("ipc.error").size(), 1u);
  EXPECT_TRUE(trace.EventsNamed("process.message_refused").empty());
}

// No channel, or one already closed: the message does not go, and nothing
// more is said of it (the peer's end is reported where it is noticed).
TEST_F(SendProcessMessageTest, WithoutAnOpenChannelNothingGoesOrIsTold) {
  TraceSinkForTesting trace;
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("late");
  CefRefPtr<TypedMessage> refused(new TypedMessage({VTYPE_LIST}));
  EXPECT_FALSE(Send(*message, nullptr));
  EXPECT_FALSE(Send(*refused, nullptr));
  sender_.Close();
  EXPECT_FALSE(Send(*message, &sender_));
  EXPECT_TRUE(told_.empty());
  EXPECT_TRUE(trace.EventsNamed("process.message_refused").empty());
  EXPECT_TRUE(trace.EventsNamed("ipc.error").empty());
}

}  // namespace
}  // namespace velto
