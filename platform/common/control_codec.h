// One encoding and one decoding for every message the platform sends between
// its processes: its fields, in the order of Fields(), are the message's
// arguments, each as FieldCodec says. A message whose arguments do not match
// is refused whole.
#ifndef PLATFORM_COMMON_CONTROL_CODEC_H_
#define PLATFORM_COMMON_CONTROL_CODEC_H_

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/common/wire_format.h"

namespace velto::control {

// The arguments a decoding reads, in order. Over arguments it may take, it
// moves each value out instead of copying it (a body of megabytes).
class ArgReader {
 public:
  ArgReader(const std::vector<ipc::Value>& args, size_t first)
      : args_(args), next_(first) {}
  ArgReader(std::vector<ipc::Value>&& args, size_t first)
      : args_(args), owned_(&args), next_(first) {}

  // The next argument, if it is a T.
  template <typename T>
  bool Read(T* out) {
    if (next_ >= args_.size())
      return false;
    const size_t index = next_++;
    if (owned_) {
      T* value = std::get_if<T>(&(*owned_)[index]);
      if (value)
        *out = std::move(*value);
      return value != nullptr;
    }
    const T* value = std::get_if<T>(&args_[index]);
    if (value)
      *out = *value;
    return value != nullptr;
  }
  size_t remaining() const {
    return next_ < args_.size() ? args_.size() - next_ : 0;
  }
  bool past_end() const { return next_ > args_.size(); }

 private:
  const std::vector<ipc::Value>& args_;
  std::vector<ipc::Value>* const owned_ = nullptr;
  size_t next_;
};

// How a field of type T goes on the wire. A type the wire has a value for
// is one argument of exactly that type; the other field types below
// specialize it.
template <typename T>
struct FieldCodec {
  static void Encode(const T& value, std::vector<ipc::Value>* args) {
    args->emplace_back(value);
  }
  static bool Decode(ArgReader* args, T* out) { return args->Read(out); }
};

// Bytes (a body): one bytes value.
template <>
struct FieldCodec<std::string> {
  static void Encode(const std::string& value, std::vector<ipc::Value>* args) {
    args->emplace_back(ipc::Bytes{value});
  }
  static bool Decode(ArgReader* args, std::string* out) {
    ipc::Bytes bytes;
    if (!args->Read(&bytes))
      return false;
    *out = std::move(bytes.data);
    return true;
  }
};

// Pairs of strings (headers, in order): their count, then each pair's two.
template <>
struct FieldCodec<std::vector<std::pair<std::u16string, std::u16string>>> {
  using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
  static void Encode(const Pairs& pairs, std::vector<ipc::Value>* args) {
    args->emplace_back(static_cast<int32_t>(pairs.size()));
    for (const auto& [first, second] : pairs) {
      args->emplace_back(first);
      args->emplace_back(second);
    }
  }
  static bool Decode(ArgReader* args, Pairs* out) {
    int32_t count = 0;
    if (!args->Read(&count) || count < 0 ||
        static_cast<size_t>(count) > args->remaining() / 2)
      return false;
    out->clear();
    out->reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      std::pair<std::u16string, std::u16string> pair;
      if (!args->Read(&pair.first) || !args->Read(&pair.second))
        return false;
      out->push_back(std::move(pair));
    }
    return true;
  }
};

// An enumeration whose values run from kFirst to kLast: an int within them.
// A number outside would make the cast undefined, and a peer may send any.
template <typename E, E kFirst, E kLast>
struct EnumFieldCodec {
  static void Encode(E value, std::vector<ipc::Value>* args) {
    args->emplace_back(static_cast<int32_t>(value));
  }
  static bool Decode(ArgReader* args, E* out) {
    int32_t value = 0;
    if (!args->Read(&value) || value < static_cast<int32_t>(kFirst) ||
        value > static_cast<int32_t>(kLast))
      return false;
    *out = static_cast<E>(value);
    return true;
  }
};

// |message|'s fields, after |prefix| (a request id, say).
template <typename T>
std::vector<ipc::Value> EncodeArgs(const T& message,
                                   std::vector<ipc::Value> prefix = {}) {
  std::vector<ipc::Value> args = std::move(prefix);
  args.reserve(args.size() + std::tuple_size_v<decltype(T::Fields())>);
  std::apply(
      [&](auto... field) {
        (FieldCodec<std::remove_cvref_t<decltype(message.*field)>>::Encode(
             message.*field, &args),
         ...);
      },
      T::Fields());
  return args;
}

// The message |args| holds from |first| on; nullopt unless every field is
// there as its codec wants it and nothing follows.
template <typename T>
std::optional<T> DecodeArgs(ArgReader args) {
  if (args.past_end())
    return std::nullopt;
  T message;
  const bool matches = std::apply(
      [&](auto... field) {
        return (FieldCodec<std::remove_reference_t<decltype(message.*field)>>::
                    Decode(&args, &(message.*field)) &&
                ...);
      },
      T::Fields());
  if (!matches || args.remaining() != 0)
    return std::nullopt;
  return message;
}
template <typename T>
std::optional<T> DecodeArgs(const std::vector<ipc::Value>& args,
                            size_t first = 0) {
  return DecodeArgs<T>(ArgReader(args, first));
}
// The same, moving the values out of |args|.
template <typename T>
std::optional<T> DecodeArgs(std::vector<ipc::Value>&& args, size_t first = 0) {
  return DecodeArgs<T>(ArgReader(std::move(args), first));
}

// A control message of |browser_id| carrying |message|.
template <typename T>
ipc::Message ToControl(int32_t browser_id, const T& message) {
  return {ipc::Kind::kControl, browser_id, T::kName, EncodeArgs(message)};
}

}  // namespace velto::control

#endif  // PLATFORM_COMMON_CONTROL_CODEC_H_
