#include "platform/common/wire_json.h"

#include <type_traits>

#include "platform/common/string_util.h"

namespace velto {

nlohmann::json WireValueToJson(const ipc::Value& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return nullptr;
        else if constexpr (std::is_same_v<T, std::u16string>)
          return UTF16ToUTF8(v);
        else if constexpr (std::is_same_v<T, ipc::Bytes>)
          // Their length only: a body has no place in a log line.
          return nlohmann::json{{"bytes", v.data.size()}};
        else
          return v;
      },
      value);
}

nlohmann::json WireValuesToJson(std::span<const ipc::Value> values) {
  // Starts as an array so that no values give [] rather than null.
  nlohmann::json list = nlohmann::json::array();
  for (const ipc::Value& value : values)
    list.push_back(WireValueToJson(value));
  return list;
}

}  // namespace velto
