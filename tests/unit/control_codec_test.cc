/*
 * Checks that control messages survive being flattened into ipc::Value arguments and rebuilt, and
 * that argument lists which do not match are refused. The typed tests run over the types in
 * AllMessages: Sample fills a message through its Fields() tuple, EncodeArgs flattens it,
 * DecodeArgs reads it back, and both sides are compared in encoded form. The plain tests pin the
 * argument layout of a navigation and of a fetch request, then try fetch arguments just outside
 * what is accepted.
 */
#include "platform/common/control_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/common/control_messages.h"
#include "platform/common/fetch.h"

namespace velto::control {
namespace {

// A message whose every field holds a value no default has, so that a field
// lost or swapped on the way shows.
template <typename T>
T Sample() {
  T message;
  int n = 0;
  // Fields() yields a tuple of member pointers, which apply unpacks so that the fold below fills
  // the members in their listed order.
  std::apply(
      [&](auto... field) {
        // A message without fields leaves the fold empty and this lambda unused, hence the
        // attribute. A field type with no branch of its own falls to the last one, so it compiles
        // only if it can take a UTF-16 string.
        [[maybe_unused]] auto fill = [&](auto member) {
          using Field = std::remove_reference_t<decltype(message.*member)>;
          // Counted before use, so the first field is number 1: an int32_t in third place becomes
          // -3000 and a string there ends in three letters. Two numbers or two strings of one
          // message therefore differ, and a swap shows.
          ++n;
          if constexpr (std::is_same_v<Field, bool>)
            message.*member = n % 2 == 1;
          else if constexpr (std::is_same_v<Field, int32_t>)
            message.*member = -1000 * n;
          else if constexpr (std::is_same_v<Field, cef_resource_type_t>)
            message.*member = RT_SERVICE_WORKER;
          else if constexpr (std::is_same_v<Field, CredentialsMode>)
            message.*member = CredentialsMode::kInclude;
          else if constexpr (std::is_same_v<Field, RequestMode>)
            message.*member = RequestMode::kCors;
          else if constexpr (std::is_same_v<Field, std::string>)
            message.*member = std::string("\0\xff\x80 body", 8) +
                              std::string(static_cast<size_t>(n), 'b');
          else if constexpr (std::is_same_v<Field, HeaderList>)
            message.*member = {{u"Accept", u"*/*"},
                               {u"X-Twice", u""},
                               {u"X-Twice", u"é" + std::u16string(n, u'h')}};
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
  // Numbers turn to text, text to bytes and whatever is left to a number, so the result never
  // holds the alternative it was given.
  if (std::holds_alternative<int32_t>(value))
    return std::u16string(u"7");
  if (std::holds_alternative<std::u16string>(value))
    return ipc::Bytes{"7"};
  return int32_t{7};
}

template <typename T>
class ControlCodecTest : public ::testing::Test {};

// Turns the tuple of messages into the testing::Types list that a typed suite takes. The general
// template has no body, so anything but a tuple fails to compile.
template <typename Tuple>
struct AsTypes;
template <typename... Ts>
struct AsTypes<std::tuple<Ts...>> {
  using type = ::testing::Types<Ts...>;
};
// A message added to AllMessages is tested here without further change, provided Sample can fill
// its fields.
TYPED_TEST_SUITE(ControlCodecTest, AsTypes<AllMessages>::type);

TYPED_TEST(ControlCodecTest, RoundTripsAfterAPrefix) {
  const TypeParam sent = Sample<TypeParam>();
  // The 42 stands ahead of the message's own arguments; decoding from offset 1 must step over it.
  const std::vector<ipc::Value> args = EncodeArgs(sent, {int32_t{42}});
  EXPECT_EQ(args[0], ipc::Value(int32_t{42}));
  const std::optional<TypeParam> received = DecodeArgs<TypeParam>(args, 1);
  ASSERT_TRUE(received);
  // Comparing the encoded lists spares the message types an equality operator.
  EXPECT_EQ(EncodeArgs(*received), EncodeArgs(sent));
  // Moved out rather than copied, to the same message.
  std::vector<ipc::Value> taken = args;
  const std::optional<TypeParam> moved =
      DecodeArgs<TypeParam>(std::move(taken), 1);
  ASSERT_TRUE(moved);
  EXPECT_EQ(EncodeArgs(*moved), EncodeArgs(sent));
}

// Nothing is guessed: a missing or extra argument, or any argument of the
// wrong type, refuses the whole message.
TYPED_TEST(ControlCodecTest, RefusesArgumentsThatDoNotMatch) {
  const std::vector<ipc::Value> args = EncodeArgs(Sample<TypeParam>());
  std::vector<ipc::Value> extra = args;
  extra.emplace_back(std::monostate{});
  EXPECT_FALSE(DecodeArgs<TypeParam>(extra));
  // An offset beyond the end, such as 5 for a list of four, must be refused before anything is
  // read.
  EXPECT_FALSE(DecodeArgs<TypeParam>(args, args.size() + 1));
  // With no arguments there is none to drop or mistype, and end() - 1 below would be invalid.
  if (args.empty())
    return;
  EXPECT_FALSE(DecodeArgs<TypeParam>(
      std::vector<ipc::Value>(args.begin(), args.end() - 1)));
  for (size_t i = 0; i < args.size(); ++i) {
    // A new copy each round keeps exactly one argument wrong, so a refusal can be laid to argument
    // |i|.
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
  // The browser and the name travel beside the arguments, not among them; the four fields follow
  // in order, the -1 still signed.
  EXPECT_EQ(message.args, (std::vector<ipc::Value>{int32_t{9}, u"about:blank",
                                                   int32_t{2}, int32_t{-1}}));
}

// Bodies travel as they are, one byte each, whatever their bytes; headers as
// their count and then each name and value, in order.
TEST(ControlCodecTest, FetchBodiesAreBytesAndHeadersPairs) {
  FetchRequest request;
  request.url = u"http://127.0.0.1/x";
  request.method = u"POST";
  // The length is spelled out because the literal alone would end at its zero byte, leaving just
  // "a".
  request.body = std::string("a\0\xff", 3);
  request.headers = {{u"A", u"1"}, {u"A", u"2"}};
  request.type = RT_XHR;
  request.frame_id = 7;
  request.mode = RequestMode::kCors;
  // After the type come frame 7, credentials left at their default of 1, kCors as 3 and a count of
  // 2 headers. The headers share a name yet stay two pairs.
  EXPECT_EQ(EncodeArgs(request),
            (std::vector<ipc::Value>{u"http://127.0.0.1/x", u"POST",
                                     ipc::Bytes{std::string("a\0\xff", 3)},
                                     int32_t{RT_XHR}, int32_t{7}, int32_t{1},
                                     int32_t{3}, int32_t{2}, u"A", u"1", u"A",
                                     u"2"}));
}

// What a renderer may send that no field can hold.
TEST(ControlCodecTest, RefusesFetchRequestsNoFieldCanHold) {
  // Lays out raw arguments in the encoded order, so that values no FetchRequest could be given can
  // still be tried. |headers| starts with the count.
  const auto request = [](ipc::Value type, std::vector<ipc::Value> headers,
                          ipc::Value credentials = int32_t{0},
                          ipc::Value mode = int32_t{0}) {
    std::vector<ipc::Value> args = {
        u"about:blank", u"GET",     ipc::Bytes{},         std::move(type),
        int32_t{0},     std::move(credentials), std::move(mode)};
    args.insert(args.end(), headers.begin(), headers.end());
    return args;
  };
  // The same layout with values in range decodes, so each refusal below comes from the one thing
  // its case changes.
  EXPECT_TRUE(DecodeArgs<FetchRequest>(request(int32_t{RT_MAIN_FRAME}, {0})));
  // Credentials run from 0 to 2 and the mode from 0 to 3, so 3 and 4 are the first values past
  // them. A count of 1 followed by a name alone lacks the value. The largest count would overflow
  // 32 bits once doubled into names and values, and must still be refused though one whole pair
  // follows.
  const struct {
    const char* label;
    std::vector<ipc::Value> args;
  } cases[] = {
      {"type below the first", request(int32_t{-1}, {0})},
      {"type past the last", request(int32_t{RT_SERVICE_WORKER + 1}, {0})},
      {"credentials below omit", request(int32_t{0}, {0}, int32_t{-1})},
      {"credentials past include", request(int32_t{0}, {0}, int32_t{3})},
      {"mode below navigate", request(int32_t{0}, {0}, int32_t{0}, int32_t{-1})},
      {"mode past cors", request(int32_t{0}, {0}, int32_t{0}, int32_t{4})},
      {"negative header count", request(int32_t{0}, {-1})},
      {"more headers than follow", request(int32_t{0}, {1, u"A"})},
      {"a header count past any list",
       request(int32_t{0}, {std::numeric_limits<int32_t>::max(), u"A", u"1"})},
      {"a body as text",
       {u"about:blank", u"GET", u"body", int32_t{0}, int32_t{0}, int32_t{0},
        int32_t{0}, int32_t{0}}},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(DecodeArgs<FetchRequest>(c.args)) << c.label;
}

}  // namespace
}  // namespace velto::control
