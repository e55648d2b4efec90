/*
 * Builds the JSON objects for events that several places write, so that their keys stay the same
 * everywhere. Each function sets "event" to a name constant from the header and copies its text
 * arguments into the result, which therefore outlives the caller's buffers. Nothing is written
 * here: Trace() takes such an object, adds the process id and appends it as a line.
 */
#include "platform/common/trace_events.h"

#include <string>
#include <utility>

namespace velto::trace_events {

nlohmann::json ApiEvent(std::string_view name) {
  // A braced list whose elements are all pairs starting with a string becomes a JSON object, not
  // an array: ApiEvent("x") gives {"event":"api","name":"x"}.
  return {{"event", kApi}, {"name", name}};
}

nlohmann::json ProcessErrorEvent(std::string_view type,
                                 std::string_view path,
                                 std::string_view error) {
  return {{"event", kProcessError},
          {"type", type},
          {"path", path},
          {"error", error}};
}

nlohmann::json ProcessMessageEvent(std::string_view from,
                                   std::string_view to,
                                   int browser,
                                   std::string_view name,
                                   nlohmann::json args,
                                   bool handled) {
  // The argument tree is moved in, which spares a deep copy of a large message.
  return {{"event", kProcessMessage}, {"from", from}, {"to", to},
          {"browser", browser},       {"name", name}, {"args", std::move(args)},
          {"handled", handled}};
}

nlohmann::json IpcErrorEvent(std::string_view peer, std::string_view error) {
  return {{"event", kIpcError}, {"peer", peer}, {"error", error}};
}

nlohmann::json RendererOutOfMemoryEvent(std::string_view where) {
  return {{"event", kRendererOutOfMemory}, {"where", where}};
}

nlohmann::json RendererScriptFatalEvent(std::string_view engine,
                                        std::string_view message) {
  // The text needs no UTF-8 check here, because Trace() replaces invalid bytes when it dumps the
  // event.
  return {{"event", kRendererScriptFatal},
          {"engine", engine},
          {"message", message}};
}

nlohmann::json NetworkErrorEvent(std::string_view error) {
  return {{"event", kNetworkError}, {"error", error}};
}

nlohmann::json LoadErrorEvent(std::string_view process,
                              int browser,
                              int64_t frame,
                              int code,
                              std::string_view text,
                              std::string_view url) {
  return {{"event", kLoadError}, {"process", process}, {"browser", browser},
          {"frame", frame},      {"code", code},       {"text", text},
          {"url", url}};
}

nlohmann::json ContextMenuEvent(int browser,
                                nlohmann::json items,
                                nlohmann::json shown_by,
                                nlohmann::json chosen) {
  // A null for shown_by or chosen is stored as JSON null, so both keys are present in each event.
  return {{"event", kContextMenu},
          {"browser", browser},
          {"items", std::move(items)},
          {"shown_by", std::move(shown_by)},
          {"chosen", std::move(chosen)}};
}

}  // namespace velto::trace_events
