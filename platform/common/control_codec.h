// One encoding and one decoding for every control message: its fields, in
// the order of Fields(), are the message's arguments, each of exactly the
// field's type. A message whose arguments do not match is refused whole.
#ifndef PLATFORM_COMMON_CONTROL_CODEC_H_
#define PLATFORM_COMMON_CONTROL_CODEC_H_

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "platform/common/control_messages.h"
#include "platform/common/wire_format.h"

namespace velto::control {

template <typename T>
constexpr size_t FieldCount() {
  return std::tuple_size_v<decltype(T::Fields())>;
}

// |message|'s fields, after |prefix| (a request id, say).
template <typename T>
std::vector<ipc::Value> EncodeArgs(const T& message,
                                   std::vector<ipc::Value> prefix = {}) {
  std::vector<ipc::Value> args = std::move(prefix);
  args.reserve(args.size() + FieldCount<T>());
  std::apply([&](auto... field) { (args.emplace_back(message.*field), ...); },
             T::Fields());
  return args;
}

// The message held by |args| from index |first| on; nullopt unless every
// argument from there is there with its field's type and nothing follows.
template <typename T>
std::optional<T> DecodeArgs(const std::vector<ipc::Value>& args,
                            size_t first = 0) {
  if (first > args.size() || args.size() - first != FieldCount<T>())
    return std::nullopt;
  T message;
  size_t index = first;
  bool matches = true;
  std::apply(
      [&](auto... field) {
        [[maybe_unused]] auto take = [&](auto member) {
          using Field = std::remove_reference_t<decltype(message.*member)>;
          const Field* value = std::get_if<Field>(&args[index++]);
          if (value)
            message.*member = *value;
          matches = matches && value;
        };
        (take(field), ...);
      },
      T::Fields());
  if (!matches)
    return std::nullopt;
  return message;
}

// A control message of |browser_id| carrying |message|.
template <typename T>
ipc::Message ToControl(int32_t browser_id, const T& message) {
  return {ipc::Kind::kControl, browser_id, T::kName, EncodeArgs(message)};
}

}  // namespace velto::control

#endif  // PLATFORM_COMMON_CONTROL_CODEC_H_
