/*
 * Checks that each message type survives being flattened into a list of ipc::Value and rebuilt
 * from it. The typed tests run once for every type in AllMessages: Sample fills a message through
 * its Fields() list, EncodeArgs flattens it and DecodeArgs rebuilds it or returns nothing. The
 * last test pins the name, browser id and argument order of one complete control message.
 */
#include "platform/common/control_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace velto::control {
namespace {

// A message whose every field holds a value no default has, so that a field
// lost or swapped on the way shows.
template <typename T>
T Sample() {
  T message;
  int n = 0;
  // Fields() is a tuple of member pointers, and the fold visits them in order.
  std::apply(
      [&](auto... field) {
        // A message without fields makes the fold empty and leaves this lambda unused, hence the
        // attribute.
        [[maybe_unused]] auto fill = [&](auto member) {
          using Field = std::remove_reference_t<decltype(message.*member)>;
          // Counting starts at 1 and differs per field: an int32_t in second place gets -2000, and
          // a string in third place ends in "xxx".
          ++n;
          if constexpr (std::is_same_v<Field, bool>)
            message.*member = n % 2 == 1;
          else if constexpr (std::is_same_v<Field, int32_t>)
            message.*member = -1000 * n;
          else
            message.*member = u"é\U0001D11E " + std::u16string(n, u'x');
        };
        (fill(field), ...);
      },
      T::Fields());
  return message;
}

// A value of another type than |value|'s.
ipc::Value OtherType(const ipc::Value& value) {
  // Text that spells a number would slip through a decoder that converts between types.
  if (std::holds_alternative<int32_t>(value))
    return std::u16string(u"7");
  return int32_t{7};
}

template <typename T>
class ControlCodecTest : public ::testing::Test {};

// Unpacks the tuple into the list form gtest expects, so a type added to AllMessages is tested
// without a change here.
template <typename Tuple>
struct AsTypes;
template <typename... Ts>
struct AsTypes<std::tuple<Ts...>> {
  using type = ::testing::Types<Ts...>;
};
TYPED_TEST_SUITE(ControlCodecTest, AsTypes<AllMessages>::type);

TYPED_TEST(ControlCodecTest, RoundTripsAfterAPrefix) {
  const TypeParam sent = Sample<TypeParam>();
  // The 42 stands for an argument that comes before the message's own, so decoding starts at index
  // 1.
  const std::vector<ipc::Value> args = EncodeArgs(sent, {int32_t{42}});
  ASSERT_EQ(args.size(), FieldCount<TypeParam>() + 1);
  EXPECT_EQ(args[0], ipc::Value(int32_t{42}));
  const std::optional<TypeParam> received = DecodeArgs<TypeParam>(args, 1);
  ASSERT_TRUE(received);
  // Comparing the encoded forms spares the messages an equality operator.
  EXPECT_EQ(EncodeArgs(*received), EncodeArgs(sent));
}

// Nothing is guessed: a missing or extra argument, or any argument of the
// wrong type, refuses the whole message.
TYPED_TEST(ControlCodecTest, RefusesArgumentsThatDoNotMatch) {
  const std::vector<ipc::Value> args = EncodeArgs(Sample<TypeParam>());
  std::vector<ipc::Value> extra = args;
  // Even an empty value counts as an argument too many.
  extra.emplace_back(std::monostate{});
  EXPECT_FALSE(DecodeArgs<TypeParam>(extra));
  // A start beyond the end must be refused before any size is subtracted from it.
  EXPECT_FALSE(DecodeArgs<TypeParam>(args, args.size() + 1));
  if (args.empty())
    return;
  EXPECT_FALSE(DecodeArgs<TypeParam>(
      std::vector<ipc::Value>(args.begin(), args.end() - 1)));
  for (size_t i = 0; i < args.size(); ++i) {
    std::vector<ipc::Value> wrong = args;
    wrong[i] = OtherType(args[i]);
    EXPECT_FALSE(DecodeArgs<TypeParam>(wrong)) << "argument " << i;
    wrong[i] = std::monostate{};
    EXPECT_FALSE(DecodeArgs<TypeParam>(wrong)) << "argument " << i;
  }
}

TEST(ControlCodecTest, ControlMessagesCarryTheirNameAndBrowser) {
  const ipc::Message message = ToControl(3, FrameNavigate{.frame_id = 9,
                                                          .url = u"about:blank",
                                                          .navigation_type = 2,
                                                          .history_index = -1});
  EXPECT_EQ(message.kind, ipc::Kind::kControl);
  EXPECT_EQ(message.browser_id, 3);
  EXPECT_EQ(message.name, u"frame.navigate");
  EXPECT_EQ(message.args, (std::vector<ipc::Value>{int32_t{9}, u"about:blank",
                                                   int32_t{2}, int32_t{-1}}));
}

}  // namespace
}  // namespace velto::control
