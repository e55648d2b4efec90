/*
 * Checks the list values and process messages that carry arguments between processes. A message
 * hands out its argument list, the list is filled by index, and the message is then viewed as an
 * ipc::MessageView, framed, decoded and rebuilt as a received, read-only message. The tests pin
 * the rules that callers lean on along that path: setters grow a list, getters check types, copies
 * are writable and independent, and a list keeps its message's storage alive. They also check that
 * values left by a dropped list do not show in a new one.
 */
#include "platform/common/values_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>

namespace velto {
namespace {

// Setting past the end grows the list and fills the gap with nulls: SetString(3) on an empty list
// gives size 4 with nulls at 0 to 2. VTYPE_NULL therefore means a slot that exists, and
// VTYPE_INVALID an index beyond the end.
TEST(ListValueTest, SettersGrowAndGettersCheckType) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  EXPECT_TRUE(list->IsValid());
  EXPECT_FALSE(list->IsReadOnly());
  EXPECT_EQ(list->GetSize(), 0u);
  EXPECT_TRUE(list->SetString(3, "three"));
  EXPECT_EQ(list->GetSize(), 4u);
  EXPECT_EQ(list->GetType(0), VTYPE_NULL);
  EXPECT_EQ(list->GetType(3), VTYPE_STRING);
  EXPECT_EQ(list->GetType(4), VTYPE_INVALID);
  EXPECT_TRUE(list->SetBool(0, true));
  EXPECT_TRUE(list->SetInt(1, -7));
  EXPECT_TRUE(list->SetDouble(2, 2.5));
  EXPECT_EQ(list->GetType(0), VTYPE_BOOL);
  EXPECT_EQ(list->GetType(1), VTYPE_INT);
  EXPECT_EQ(list->GetType(2), VTYPE_DOUBLE);
  EXPECT_TRUE(list->GetBool(0));
  EXPECT_EQ(list->GetInt(1), -7);
  EXPECT_EQ(list->GetDouble(2), 2.5);
  EXPECT_EQ(list->GetString(3).ToString(), "three");
  // Wrong type or out of range.
  EXPECT_FALSE(list->GetBool(1));
  // Index 0 holds true, so a getter that converted between types would return 1 here. A mismatch
  // gives the zero value of the type asked for.
  EXPECT_EQ(list->GetInt(0), 0);
  EXPECT_EQ(list->GetInt(3), 0);
  EXPECT_EQ(list->GetString(1).ToString(), "");
  EXPECT_EQ(list->GetDouble(3), 0.0);
  EXPECT_FALSE(list->GetBool(99));
  EXPECT_EQ(list->GetInt(99), 0);
  EXPECT_EQ(list->GetDouble(99), 0.0);
  EXPECT_TRUE(list->GetString(99).empty());
  EXPECT_TRUE(list->SetNull(0));
  EXPECT_EQ(list->GetType(0), VTYPE_NULL);
}

// Remove closes the gap, so [1, 2, 3] without index 1 is [1, 3] and index 1 then reads 3. IsEqual
// compares contents while IsSame compares identity, which is why a fresh copy is equal but not the
// same.
TEST(ListValueTest, SizeRemoveClearCopyEqual) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, 1);
  list->SetInt(1, 2);
  list->SetInt(2, 3);
  EXPECT_TRUE(list->Remove(1));
  EXPECT_FALSE(list->Remove(5));
  EXPECT_EQ(list->GetSize(), 2u);
  EXPECT_EQ(list->GetInt(1), 3);
  CefRefPtr<CefListValue> copy = list->Copy();
  EXPECT_TRUE(copy->IsEqual(list));
  EXPECT_FALSE(copy->IsSame(list));
  EXPECT_TRUE(list->IsSame(list));
  copy->SetInt(1, 4);
  EXPECT_FALSE(copy->IsEqual(list));
  EXPECT_EQ(list->GetInt(1), 3);
  EXPECT_TRUE(list->SetSize(5));
  EXPECT_EQ(list->GetType(4), VTYPE_NULL);
  EXPECT_TRUE(list->SetSize(1));
  EXPECT_EQ(list->GetSize(), 1u);
  EXPECT_TRUE(list->Clear());
  EXPECT_EQ(list->GetSize(), 0u);
}

// A refused call has to leave no trace: SetNull(5) would otherwise have grown the list to 6. Being
// read-only belongs to the object and not to its values, so a copy can be changed.
TEST(ListValueTest, ReadOnlyRefusesChanges) {
  CefRefPtr<ListValueImpl> list =
      new ListValueImpl({int32_t{1}, std::u16string(u"a")});
  list->SetReadOnly();
  EXPECT_TRUE(list->IsReadOnly());
  EXPECT_FALSE(list->SetInt(0, 2));
  EXPECT_FALSE(list->SetNull(5));
  EXPECT_FALSE(list->SetSize(0));
  EXPECT_FALSE(list->Clear());
  EXPECT_FALSE(list->Remove(0));
  EXPECT_EQ(list->GetSize(), 2u);
  EXPECT_EQ(list->GetInt(0), 1);
  CefRefPtr<CefListValue> copy = list->Copy();
  EXPECT_FALSE(copy->IsReadOnly());
  EXPECT_TRUE(copy->SetInt(0, 2));
}

TEST(ProcessMessageTest, WhatIsSentIsWhatIsReceived) {
  CefRefPtr<CefProcessMessage> msg = CefProcessMessage::Create("myEvent");
  EXPECT_TRUE(msg->IsValid());
  EXPECT_FALSE(msg->IsReadOnly());
  EXPECT_EQ(msg->GetName().ToString(), "myEvent");
  CefRefPtr<CefListValue> args = msg->GetArgumentList();
  args->SetString(0, "payload");
  args->SetInt(1, 42);
  args->SetBool(2, false);
  args->SetDouble(3, 0.5);
  args->SetNull(4);

  auto* impl = static_cast<ProcessMessageImpl*>(msg.get());
  // The browser id is supplied when the view is made, so it is passed here and not set on the
  // message.
  const ipc::MessageView sent = impl->AsMessageView(7);
  EXPECT_EQ(sent.kind, ipc::Kind::kProcessMessage);
  EXPECT_EQ(sent.browser_id, 7);
  EXPECT_EQ(sent.name, u"myEvent");
  ASSERT_EQ(sent.args.size(), 5u);
  EXPECT_EQ(std::get<std::u16string>(sent.args[0]), u"payload");

  std::string frame;
  ipc::AppendFrame(sent, &frame);
  std::string error;
  // AppendFrame writes four bytes ahead of the payload, and DecodePayload takes the payload alone.
  auto decoded = ipc::DecodePayload(frame.substr(4), &error);
  ASSERT_TRUE(decoded) << error;
  CefRefPtr<ProcessMessageImpl> received =
      ProcessMessageImpl::CreateReceived(*decoded);
  EXPECT_TRUE(received->IsReadOnly());
  EXPECT_EQ(received->GetName().ToString(), "myEvent");
  CefRefPtr<CefListValue> rargs = received->GetArgumentList();
  EXPECT_TRUE(rargs->IsReadOnly());
  // Equality looks at the values only: the received list is read-only and the sent one is not.
  EXPECT_TRUE(rargs->IsEqual(args));
  EXPECT_FALSE(rargs->SetInt(0, 1));
  EXPECT_EQ(rargs->GetString(0).ToString(), "payload");
  EXPECT_EQ(rargs->GetInt(1), 42);

  // Copying is the way to get a writable message from a received one. The copy has its own list,
  // so writing to it leaves |rargs| as it was.
  CefRefPtr<CefProcessMessage> copy = received->Copy();
  EXPECT_FALSE(copy->IsReadOnly());
  EXPECT_TRUE(copy->GetArgumentList()->SetInt(0, 1));
  EXPECT_EQ(rargs->GetString(0).ToString(), "payload");
}

// A script call's arguments are set one after another, each replacing
// whatever value was at its index.
TEST(ListValueTest, AStringReplacesAnyValueAtItsIndex) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, 5);
  list->SetString(1, std::string(100, 'l'));
  list->SetBool(2, true);
  EXPECT_TRUE(list->SetString(0, "was an int"));
  // This slot held 100 characters, and none of the old tail may remain behind the shorter text.
  EXPECT_TRUE(list->SetString(1, "s"));
  // An empty string is still a string, so the type must not fall back to null.
  EXPECT_TRUE(list->SetString(2, ""));
  // The explicit length keeps the NUL as part of the text. Index 6 is past the end, so 3 to 5
  // become nulls.
  EXPECT_TRUE(list->SetString(6, std::u16string(u"e\0", 2)));
  ASSERT_EQ(list->GetSize(), 7u);
  EXPECT_EQ(list->GetString(0).ToString(), "was an int");
  EXPECT_EQ(list->GetString(1).ToString(), "s");
  EXPECT_EQ(list->GetType(2), VTYPE_STRING);
  EXPECT_TRUE(list->GetString(2).empty());
  EXPECT_EQ(list->GetType(5), VTYPE_NULL);
  EXPECT_EQ(list->GetString(6).ToString16(), std::u16string(u"e\0", 2));
}

// A message and its list are one object: holding either keeps both.
TEST(ProcessMessageTest, TheArgumentListOutlivesItsMessage) {
  CefRefPtr<CefListValue> sent;
  CefRefPtr<CefListValue> received;
  {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("m");
    sent = message->GetArgumentList();
    // The message's own reference counts on the list as well, so there is more than one until the
    // message goes.
    EXPECT_FALSE(sent->HasOneRef());
    sent->SetString(0, "kept");
    // The message here is a temporary that dies at the end of the statement, which leaves the list
    // as its only holder.
    received = ProcessMessageImpl::CreateReceived(
                   ipc::Message{ipc::Kind::kProcessMessage, 1, u"r", {u"in"}})
                   ->GetArgumentList();
  }
  EXPECT_TRUE(sent->HasOneRef());
  EXPECT_EQ(sent->GetString(0).ToString(), "kept");
  EXPECT_TRUE(sent->SetInt(1, 2));
  EXPECT_EQ(sent->GetSize(), 2u);
  EXPECT_TRUE(received->HasOneRef());
  EXPECT_TRUE(received->IsReadOnly());
  EXPECT_EQ(received->GetString(0).ToString(), "in");
}

// A list made where another was just dropped may reuse that list's values:
// none of them may show through, whatever the earlier list held.
TEST(ListValueTest, AListStartsEmptyWhateverTheListBeforeItHeld) {
  const std::string long_text(200, 'l');
  const struct {
    const char* what;
    std::function<void(CefListValue&)> fill;
  } kBefore[] = {
      {"nothing", [](CefListValue&) {}},
      {"strings",
       [](CefListValue& l) {
         for (size_t i = 0; i < 6; ++i)
           l.SetString(i, "left over");
       }},
      {"a long string", [&](CefListValue& l) { l.SetString(3, long_text); }},
      {"mixed",
       [](CefListValue& l) {
         l.SetInt(0, 1);
         l.SetString(1, "s");
         l.SetDouble(2, 2.5);
         l.SetBool(3, true);
       }},
      {"more than is kept",
       [](CefListValue& l) {
         for (size_t i = 0; i < 20; ++i)
           l.SetString(i, "x");
       }},
  };
  for (const auto& before : kBefore) {
    SCOPED_TRACE(before.what);
    {
      // This message and its list are gone at the end of the block, before the next message is
      // made, so its storage is free for reuse.
      CefRefPtr<CefProcessMessage> earlier = CefProcessMessage::Create("a");
      before.fill(*earlier->GetArgumentList());
    }
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("b");
    CefRefPtr<CefListValue> list = message->GetArgumentList();
    EXPECT_EQ(list->GetSize(), 0u);
    EXPECT_EQ(list->GetType(0), VTYPE_INVALID);
    EXPECT_TRUE(list->SetString(2, "c"));
    ASSERT_EQ(list->GetSize(), 3u);
    EXPECT_EQ(list->GetType(0), VTYPE_NULL);
    EXPECT_EQ(list->GetType(1), VTYPE_NULL);
    EXPECT_EQ(list->GetString(2).ToString(), "c");
    EXPECT_EQ(list->GetType(3), VTYPE_INVALID);
    // Growing exposes slots 3 and 4 without writing to them. Slot 3 held the long text or true in
    // some of the earlier lists, and has to read as null now.
    EXPECT_TRUE(list->SetSize(5));
    EXPECT_EQ(list->GetType(3), VTYPE_NULL);
    EXPECT_EQ(list->GetType(4), VTYPE_NULL);

    CefRefPtr<CefListValue> expected = new ListValueImpl(
        {std::monostate{}, std::monostate{}, std::u16string(u"c"),
         std::monostate{}, std::monostate{}});
    EXPECT_TRUE(list->IsEqual(expected));
    EXPECT_TRUE(list->Copy()->IsEqual(expected));
    auto* impl = static_cast<ProcessMessageImpl*>(message.get());
    EXPECT_EQ(impl->AsMessageView(1).args.size(), 5u);

    // What arrives is copied over left-overs too.
    const ipc::Message wire{
        ipc::Kind::kProcessMessage, 1, u"m", {int32_t{7}, u"y"}};
    // Both references have to go, since either one keeps the object alive and its storage out of
    // reach for the next message.
    message = nullptr;
    list = nullptr;
    CefRefPtr<ProcessMessageImpl> received =
        ProcessMessageImpl::CreateReceived(wire);
    // |received| stays in scope while the span is read. A span has no operator==, hence the
    // element-wise comparison.
    const std::span<const ipc::Value> args = received->AsMessageView(1).args;
    EXPECT_TRUE(std::ranges::equal(args, wire.args));
  }
}

TEST(ProcessMessageTest, TheMessageViewIsTheMessageAsItNowIs) {
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create("msg_from_txrb_render");
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetString(0, "getToken");
  args->SetString(1, "x");
  auto* impl = static_cast<ProcessMessageImpl*>(message.get());
  std::string frame;
  ipc::AppendFrame(impl->AsMessageView(3), &frame);
  EXPECT_EQ(frame, ipc::EncodeFrame({ipc::Kind::kProcessMessage,
                                     3,
                                     u"msg_from_txrb_render",
                                     {u"getToken", u"x"}}));
  // The slot changes from string to int, so a view built from stale values would fail in std::get
  // below. The view is taken again after the change.
  args->SetInt(1, 9);
  const ipc::MessageView view = impl->AsMessageView(3);
  EXPECT_EQ(view.name, u"msg_from_txrb_render");
  ASSERT_EQ(view.args.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(view.args[1]), 9);
}

}  // namespace
}  // namespace velto
