/*
 * Builds a flat JSON object from the settings struct. SettingsToJson writes the members that are
 * wanted in any case first, then hands the others to a helper for their kind, and each helper
 * leaves the object untouched for zero or empty text. A key that is absent therefore stands for
 * the default.
 */
#include "platform/browser/settings_json.h"

namespace velto::browser {
namespace {

// The const pointer makes CefString copy the text rather than wrap the struct. The result is
// UTF-8, which the JSON library expects.
std::string Text(const cef_string_t& value) {
  return CefString(&value).ToString();
}

// The struct keeps flags as int; comparing with 0 stores a JSON boolean, so 1 and 5 both read
// true.
void AddFlag(nlohmann::json& json, const char* name, int value) {
  if (value)
    json[name] = value != 0;
}

// int64_t holds signed and unsigned 32-bit members alike: 0xFFFFFFFF is logged as 4294967295, not
// -1.
void AddNumber(nlohmann::json& json, const char* name, int64_t value) {
  if (value)
    json[name] = value;
}

void AddText(nlohmann::json& json,
             const char* name,
             const cef_string_t& value) {
  if (value.length)
    json[name] = Text(value);
}

}  // namespace

nlohmann::json SettingsToJson(const CefSettings& s) {
  nlohmann::json json = {
      {"no_sandbox", s.no_sandbox != 0},
      {"single_process", s.single_process != 0},
      {"browser_subprocess_path", Text(s.browser_subprocess_path)},
  };
  AddFlag(json, "multi_threaded_message_loop", s.multi_threaded_message_loop);
  AddFlag(json, "external_message_pump", s.external_message_pump);
  AddFlag(json, "windowless_rendering_enabled", s.windowless_rendering_enabled);
  AddFlag(json, "command_line_args_disabled", s.command_line_args_disabled);
  AddText(json, "cache_path", s.cache_path);
  AddText(json, "user_data_path", s.user_data_path);
  AddFlag(json, "persist_session_cookies", s.persist_session_cookies);
  AddFlag(json, "persist_user_preferences", s.persist_user_preferences);
  AddText(json, "user_agent", s.user_agent);
  AddText(json, "product_version", s.product_version);
  AddText(json, "locale", s.locale);
  AddText(json, "log_file", s.log_file);
  AddNumber(json, "log_severity", s.log_severity);
  AddText(json, "javascript_flags", s.javascript_flags);
  AddText(json, "resources_dir_path", s.resources_dir_path);
  AddText(json, "locales_dir_path", s.locales_dir_path);
  AddFlag(json, "pack_loading_disabled", s.pack_loading_disabled);
  AddNumber(json, "remote_debugging_port", s.remote_debugging_port);
  AddNumber(json, "uncaught_exception_stack_size",
            s.uncaught_exception_stack_size);
  AddNumber(json, "context_safety_implementation",
            s.context_safety_implementation);
  AddFlag(json, "ignore_certificate_errors", s.ignore_certificate_errors);
  AddNumber(json, "background_color", s.background_color);
  AddText(json, "accept_language_list", s.accept_language_list);
  return json;
}

}  // namespace velto::browser
