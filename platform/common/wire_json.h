// Wire values as JSON, for the event log and the host tool.
#ifndef PLATFORM_COMMON_WIRE_JSON_H_
#define PLATFORM_COMMON_WIRE_JSON_H_

#include <span>

#include <nlohmann/json.hpp>

#include "platform/common/wire_format.h"

namespace velto {

nlohmann::json WireValueToJson(const ipc::Value& value);
nlohmann::json WireValuesToJson(std::span<const ipc::Value> values);

}  // namespace velto

#endif  // PLATFORM_COMMON_WIRE_JSON_H_
