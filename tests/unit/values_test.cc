/*
 * Checks the list and message values behind the CEF interfaces, and how a message crosses to
 * another process. Arguments are set through the message's list, ToWire turns the message into an
 * ipc::Message, the frame functions encode and decode it, and FromWire builds a read-only message
 * from the result. The list tests cover growth, typed access, copying and the read-only state on
 * their own. The two fake classes near the end implement the interfaces independently, so WireFrom
 * has to work through virtual calls alone.
 */
#include "platform/common/values_impl.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(ListValueTest, SettersGrowAndGettersCheckType) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  EXPECT_TRUE(list->IsValid());
  EXPECT_FALSE(list->IsReadOnly());
  EXPECT_EQ(list->GetSize(), 0u);
  // Setting past the end grows the list: index 3 on an empty list makes the size 4 and fills 0 to
  // 2 with nulls.
  EXPECT_TRUE(list->SetString(3, "three"));
  EXPECT_EQ(list->GetSize(), 4u);
  EXPECT_EQ(list->GetType(0), VTYPE_NULL);
  EXPECT_EQ(list->GetType(3), VTYPE_STRING);
  // Index 4 is one past the end. VTYPE_INVALID means there is no such slot, VTYPE_NULL that the
  // slot exists and is empty.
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
  // Getters do not convert: the true at index 0 does not read as 1, nor the -7 at index 1 as "-7".
  // A mismatch gives the type's zero value, so GetType is needed to tell it from a stored 0.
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

TEST(ListValueTest, SizeRemoveClearCopyEqual) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, 1);
  list->SetInt(1, 2);
  list->SetInt(2, 3);
  EXPECT_TRUE(list->Remove(1));
  EXPECT_FALSE(list->Remove(5));
  EXPECT_EQ(list->GetSize(), 2u);
  // Removal closes the gap: 1, 2, 3 becomes 1, 3, and the 3 moves from index 2 to index 1.
  EXPECT_EQ(list->GetInt(1), 3);
  CefRefPtr<CefListValue> copy = list->Copy();
  // IsEqual compares contents; IsSame asks whether both are the same list.
  EXPECT_TRUE(copy->IsEqual(list));
  EXPECT_FALSE(copy->IsSame(list));
  EXPECT_TRUE(list->IsSame(list));
  copy->SetInt(1, 4);
  EXPECT_FALSE(copy->IsEqual(list));
  EXPECT_EQ(list->GetInt(1), 3);
  // SetSize pads with nulls when it grows the list and cuts from the end when it shrinks it.
  EXPECT_TRUE(list->SetSize(5));
  EXPECT_EQ(list->GetType(4), VTYPE_NULL);
  EXPECT_TRUE(list->SetSize(1));
  EXPECT_EQ(list->GetSize(), 1u);
  EXPECT_TRUE(list->Clear());
  EXPECT_EQ(list->GetSize(), 0u);
}

TEST(ListValueTest, ReadOnlyRefusesChanges) {
  CefRefPtr<ListValueImpl> list =
      new ListValueImpl({int32_t{1}, std::u16string(u"a")});
  list->SetReadOnly();
  EXPECT_TRUE(list->IsReadOnly());
  EXPECT_FALSE(list->SetInt(0, 2));
  // Index 5 is past the end, so a refused setter must not grow the list either; the size is
  // checked below.
  EXPECT_FALSE(list->SetNull(5));
  EXPECT_FALSE(list->SetSize(0));
  EXPECT_FALSE(list->Clear());
  EXPECT_FALSE(list->Remove(0));
  EXPECT_EQ(list->GetSize(), 2u);
  EXPECT_EQ(list->GetInt(0), 1);
  CefRefPtr<CefListValue> copy = list->Copy();
  // The read-only state does not pass to a copy, so copying is how a holder gets a list it can
  // change.
  EXPECT_FALSE(copy->IsReadOnly());
  EXPECT_TRUE(copy->SetInt(0, 2));
}

TEST(ProcessMessageTest, CreateToWireFromWire) {
  CefRefPtr<CefProcessMessage> msg = CefProcessMessage::Create("myEvent");
  EXPECT_TRUE(msg->IsValid());
  EXPECT_FALSE(msg->IsReadOnly());
  EXPECT_EQ(msg->GetName().ToString(), "myEvent");
  // This is the message's own list, not a copy: what is set through |args| appears in the wire
  // form below.
  CefRefPtr<CefListValue> args = msg->GetArgumentList();
  args->SetString(0, "payload");
  args->SetInt(1, 42);
  args->SetBool(2, false);
  args->SetDouble(3, 0.5);
  args->SetNull(4);

  // The cast relies on Create returning a ProcessMessageImpl. It would be wrong for a client's own
  // message class, such as TypedMessage below.
  auto* impl = static_cast<ProcessMessageImpl*>(msg.get());
  const ipc::Message wire = impl->ToWire(7);
  EXPECT_EQ(wire.kind, ipc::Kind::kProcessMessage);
  EXPECT_EQ(wire.browser_id, 7);
  EXPECT_EQ(wire.name, u"myEvent");
  ASSERT_EQ(wire.args.size(), 5u);
  // std::get throws if the variant holds another type, so this checks the type as well as the
  // value.
  EXPECT_EQ(std::get<std::u16string>(wire.args[0]), u"payload");

  std::string error;
  // A frame is four bytes followed by the payload, and DecodePayload takes the payload alone.
  auto decoded = ipc::DecodePayload(ipc::EncodeFrame(wire).substr(4), &error);
  ASSERT_TRUE(decoded) << error;
  CefRefPtr<ProcessMessageImpl> received =
      ProcessMessageImpl::FromWire(*decoded);
  EXPECT_TRUE(received->IsReadOnly());
  EXPECT_EQ(received->GetName().ToString(), "myEvent");
  CefRefPtr<CefListValue> rargs = received->GetArgumentList();
  EXPECT_TRUE(rargs->IsReadOnly());
  // Equality covers all five arguments, including the null at index 4.
  EXPECT_TRUE(rargs->IsEqual(args));
  EXPECT_FALSE(rargs->SetInt(0, 1));
  EXPECT_EQ(rargs->GetString(0).ToString(), "payload");
  EXPECT_EQ(rargs->GetInt(1), 42);

  CefRefPtr<CefProcessMessage> copy = received->Copy();
  EXPECT_FALSE(copy->IsReadOnly());
  EXPECT_TRUE(copy->GetArgumentList()->SetInt(0, 1));
  // The copy has its own list: setting its index 0 to a number leaves the received message's
  // string alone.
  EXPECT_EQ(rargs->GetString(0).ToString(), "payload");
}

// A script call's arguments are set one after another, each replacing
// whatever value was at its index.
TEST(ListValueTest, AStringReplacesAnyValueAtItsIndex) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, 5);
  // A long string comes first, so that any of it left behind the one-letter replacement would
  // show.
  list->SetString(1, std::string(100, 'l'));
  list->SetBool(2, true);
  EXPECT_TRUE(list->SetString(0, "was an int"));
  EXPECT_TRUE(list->SetString(1, "s"));
  // An empty string is still a string, not a null; the type check below tells them apart.
  EXPECT_TRUE(list->SetString(2, ""));
  // The explicit length of 2 keeps the NUL, which must survive storage. Index 6 also grows the
  // list from 3 to 7, leaving nulls at 3 to 5.
  EXPECT_TRUE(list->SetString(6, std::u16string(u"e\0", 2)));
  ASSERT_EQ(list->GetSize(), 7u);
  EXPECT_EQ(list->GetString(0).ToString(), "was an int");
  EXPECT_EQ(list->GetString(1).ToString(), "s");
  EXPECT_EQ(list->GetType(2), VTYPE_STRING);
  EXPECT_TRUE(list->GetString(2).empty());
  EXPECT_EQ(list->GetType(5), VTYPE_NULL);
  EXPECT_EQ(list->GetString(6).ToString16(), std::u16string(u"e\0", 2));
}

TEST(ProcessMessageTest, TheWireViewIsTheMessageAsItNowIs) {
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create("msg_from_txrb_render");
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetString(0, "getToken");
  args->SetString(1, "x");
  auto* impl = static_cast<ProcessMessageImpl*>(message.get());
  // Both routes must give the same bytes. AppendFrame adds to the string it is given, so |frame|
  // starts empty.
  EXPECT_EQ(ipc::EncodeFrame(impl->ToWire(3)), [&] {
    std::string frame;
    ipc::AppendFrame(impl->WireView(3), &frame);
    return frame;
  }());
  // Index 1 changes from a string to an int after the first encoding, so a view built from
  // anything remembered then would fail here.
  args->SetInt(1, 9);
  const ipc::MessageView view = impl->WireView(3);
  EXPECT_EQ(view.name, u"msg_from_txrb_render");
  ASSERT_EQ(view.args.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(view.args[1]), 9);
}

// A client's own CefListValue, which may hold what the wire cannot carry.
class TypedList : public CefListValue {
 public:
  // Only the types are stored; the getters make up the values. A bool is true, an int equals its
  // index, a double is 0.5, and a string is one character that takes two UTF-16 units.
  explicit TypedList(std::vector<CefValueType> types) : types_(types) {}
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
  // |index| must be below GetSize(); it is used directly as a position in |types_|.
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
  // Supplies the reference counting that CefRefPtr needs to own the object.
  IMPLEMENT_REFCOUNTING(TypedList);
};

// A message that is not a ProcessMessageImpl. Its list is built once and shared by every
// GetArgumentList call.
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

// Whatever holds a message's arguments, the scalars go on the wire as they
// are; a list, dictionary or binary argument refuses the message whole
// instead of reaching the other process as a null.
TEST(ProcessMessageTest, WireFromCarriesScalarsAndRefusesTheRest) {
  std::string error;
  CefRefPtr<TypedMessage> scalars(new TypedMessage(
      {VTYPE_NULL, VTYPE_BOOL, VTYPE_INT, VTYPE_DOUBLE, VTYPE_STRING}));
  // The result is empty when the message is refused, and |error| then says why.
  const std::optional<ipc::Message> wire =
      ProcessMessageImpl::WireFrom(*scalars, 4, &error);
  ASSERT_TRUE(wire) << error;
  // The int is 2 because VTYPE_INT stands at index 2 and TypedList answers with the index.
  EXPECT_EQ(*wire, (ipc::Message{ipc::Kind::kProcessMessage,
                                 4,
                                 u"typed",
                                 {std::monostate{}, true, int32_t{2}, 0.5,
                                  std::u16string(u"\U0001D11E")}}));

  for (CefValueType type : {VTYPE_LIST, VTYPE_DICTIONARY, VTYPE_BINARY}) {
    SCOPED_TRACE(static_cast<int>(type));
    // The refused type stands between two that can be carried, so neither dropping it nor sending
    // a part would pass. The error counts arguments from zero.
    CefRefPtr<TypedMessage> message(
        new TypedMessage({VTYPE_STRING, type, VTYPE_INT}));
    // Cleared so that the text of the previous round cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(ProcessMessageImpl::WireFrom(*message, 4, &error));
    EXPECT_EQ(error,
              "argument 1 of typed is of a type a process message cannot "
              "carry");
  }
}

}  // namespace
}  // namespace velto
