/*
 * Reads commands written as JSON objects, one to a line. ParseHostCommands splits the text and
 * gives each line that is not blank to ParseHostCommand, which finds the command in kKinds,
 * refuses unknown fields and then lets a parser for that kind check the values. Helpers return
 * false after writing the error, and callers pass that straight up, so the first problem found is
 * the one reported. Optional fields that are absent leave the defaults of HostCommand in place.
 */
#include "tools/velto-host/host_command.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "tools/velto-host/file_url.h"

namespace velto::host {
namespace {

using nlohmann::json;

// As long as a browser timer may be.
constexpr int64_t kMaxDelayMs = std::numeric_limits<int32_t>::max();

// Errors quote at most this much of a line.
constexpr size_t kMaxExcerpt = 80;

// Ties a command's name to its kind and to the fields it accepts. Whether a field is required is
// decided later, by the parser for the kind.
struct KindName {
  const char* name;
  HostCommand::Kind kind;
  // Besides "cmd"; unused places are null.
  std::array<const char*, 3> fields;
};

// A new command needs a row here and a case in ParseHostCommand. A field missing from its row is
// refused before its parser runs.
constexpr KindName kKinds[] = {
    {"navigate", HostCommand::Kind::kNavigate, {"url", "type"}},
    {"back", HostCommand::Kind::kBack, {}},
    {"forward", HostCommand::Kind::kForward, {}},
    {"reload", HostCommand::Kind::kReload, {}},
    {"exec", HostCommand::Kind::kExec, {"code"}},
    {"close", HostCommand::Kind::kClose, {"force"}},
    {"wait", HostCommand::Kind::kWait, {"ms", "for"}},
    {"send", HostCommand::Kind::kSend, {"name", "args"}},
    {"context_menu", HostCommand::Kind::kContextMenu, {"x", "y", "choose"}},
};

bool HasField(const KindName& kind, const std::string& key) {
  return std::any_of(kind.fields.begin(), kind.fields.end(),
                     [&](const char* field) { return field && key == field; });
}

std::string Excerpt(std::string_view line) {
  if (line.size() <= kMaxExcerpt) {
    return std::string(line);
  }
  // A line of 200 bytes comes out as 83: the first 80 and three dots.
  return std::string(line.substr(0, kMaxExcerpt)) + "...";
}

struct NavigationTypeName {
  const char* name;
  cef_navigation_type_t type;
};

// The names accepted in "type". The error text in ParseNavigate lists them again, so the two must
// change together.
constexpr NavigationTypeName kNavigationTypes[] = {
    {"link", NAVIGATION_LINK_CLICKED},
    {"form", NAVIGATION_FORM_SUBMITTED},
    {"resubmit", NAVIGATION_FORM_RESUBMITTED},
    {"other", NAVIGATION_OTHER},
};

std::string Quoted(std::string_view text) {
  // Dumping as JSON adds the quotes and escapes what is inside, so a"b becomes "a\"b". The replace
  // handler matters because dump() would otherwise throw on invalid UTF-8.
  return json(std::string(text))
      .dump(-1, ' ', false, json::error_handler_t::replace);
}

// The string field |key| of |object|: nullopt when absent, false when it
// is there but not a string.
bool GetString(const json& object,
               const char* key,
               std::optional<std::string>* value,
               std::string* error) {
  auto it = object.find(key);
  if (it == object.end()) {
    return true;
  }
  if (!it->is_string()) {
    *error = Quoted(key) + " must be a string";
    return false;
  }
  *value = it->get<std::string>();
  return true;
}

bool GetRequiredString(const json& object,
                       const char* key,
                       const std::string& command,
                       std::string* value,
                       std::string* error) {
  std::optional<std::string> found;
  if (!GetString(object, key, &found, error)) {
    return false;
  }
  // Only absence counts as missing; an empty string is accepted here, and ParseNavigate leaves it
  // to ResolveUrlInput to refuse one.
  if (!found) {
    *error = Quoted(command) + " needs " + Quoted(key);
    return false;
  }
  *value = std::move(*found);
  return true;
}

bool ParseNavigate(const json& object,
                   HostCommand* command,
                   std::string* error) {
  std::string input;
  if (!GetRequiredString(object, "url", command->name, &input, error)) {
    return false;
  }
  // Resolved while parsing, not when the command runs: a file must already exist now, and a
  // relative path is taken from the current directory of this moment.
  std::optional<std::string> url = ResolveUrlInput(input, error);
  if (!url) {
    return false;
  }
  command->url = std::move(*url);

  std::optional<std::string> type;
  if (!GetString(object, "type", &type, error)) {
    return false;
  }
  if (!type) {
    return true;
  }
  for (const NavigationTypeName& entry : kNavigationTypes) {
    if (*type == entry.name) {
      command->navigation_type = entry.type;
      return true;
    }
  }
  *error = "unknown navigation type " + Quoted(*type) +
           " (link, form, resubmit or other)";
  return false;
}

bool ParseClose(const json& object, HostCommand* command, std::string* error) {
  auto it = object.find("force");
  if (it == object.end()) {
    return true;
  }
  if (!it->is_boolean()) {
    *error = "\"force\" must be true or false";
    return false;
  }
  command->force = it->get<bool>();
  return true;
}

bool ParseWait(const json& object, HostCommand* command, std::string* error) {
  auto ms = object.find("ms");
  const bool has_for = object.contains("for");
  // The two forms exclude each other because the runner looks at wait_for first and would ignore a
  // delay given beside it.
  if (ms != object.end() && has_for) {
    *error = "\"wait\" takes \"ms\" or \"for\", not both";
    return false;
  }
  if (ms == object.end() && !has_for) {
    *error = "\"wait\" needs \"ms\" or \"for\"";
    return false;
  }
  // The key is known to be present, so success means wait_for holds a value, even if it is an
  // empty string. The runner tells the two forms apart by that.
  if (has_for) {
    return GetString(object, "for", &command->wait_for, error);
  }

  const bool whole = ms->is_number_integer();
  // Each bad value is steered outside the range tested below. 5.5 and even 5.0 are not integers
  // and become -1, -5 stays as it is, and 18446744073709551615 is cut to 2147483648, one above the
  // limit, so the cast to int64_t cannot overflow.
  const int64_t value = !whole ? -1
                        : ms->is_number_unsigned()
                            ? static_cast<int64_t>(std::min<uint64_t>(
                                  ms->get<uint64_t>(), kMaxDelayMs + 1))
                            : ms->get<int64_t>();
  if (value < 0 || value > kMaxDelayMs) {
    *error = "\"ms\" must be a whole number from 0 to " +
             std::to_string(kMaxDelayMs);
    return false;
  }
  command->delay_ms = value;
  return true;
}

bool ParseSend(const json& object, HostCommand* command, std::string* error) {
  if (!GetRequiredString(object, "name", command->name, &command->message_name,
                         error)) {
    return false;
  }
  auto args = object.find("args");
  if (args == object.end()) {
    return true;
  }
  if (!args->is_array()) {
    *error = "\"args\" must be an array";
    return false;
  }
  for (size_t i = 0; i < args->size(); ++i) {
    const json& value = (*args)[i];
    // Nested arrays and objects are refused here because FillArguments has no branch for them and
    // would send null in their place.
    if (!value.is_string() && !value.is_number() && !value.is_boolean() &&
        !value.is_null()) {
      *error = "\"args\" element " + std::to_string(i) +
               " must be a string, number, boolean or null";
      return false;
    }
  }
  // Copied whole once every element has passed; the conversion to CEF types waits until the
  // message is sent.
  command->message_args = *args;
  return true;
}

// A whole number that fits an int: absent leaves |value| as it is.
bool GetInt(const json& object,
            const char* key,
            bool required,
            const std::string& command,
            int* value,
            std::string* error) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) {
      *error = Quoted(command) + " needs " + Quoted(key);
    }
    // An absent optional field is a success, so "choose" keeps its default.
    return !required;
  }
  // Unsigned numbers are tested first because is_number_integer() is true for them as well.
  // 3000000000 fails against 2147483647, -7 passes through the signed branch, and 1.0 fails as it
  // is stored as a floating-point number.
  const bool fits =
      it->is_number_unsigned()
          ? it->get<uint64_t>() <=
                static_cast<uint64_t>(std::numeric_limits<int>::max())
          : it->is_number_integer() &&
                it->get<int64_t>() >= std::numeric_limits<int>::min() &&
                it->get<int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) {
    *error = Quoted(key) + " must be a whole number";
    return false;
  }
  *value = static_cast<int>(it->get<int64_t>());
  return true;
}

bool ParseContextMenu(const json& object,
                      HostCommand* command,
                      std::string* error) {
  // The chain stops at the first failure, so the error speaks of "x" before "y" and is not
  // overwritten.
  return GetInt(object, "x", true, command->name, &command->x, error) &&
         GetInt(object, "y", true, command->name, &command->y, error) &&
         GetInt(object, "choose", false, command->name, &command->choose,
                error);
}

}  // namespace

// An empty line counts as blank. Including '\r' lets empty lines in files with Windows line ends
// pass too.
bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
           c == '\v';
  });
}

std::optional<HostCommand> ParseHostCommand(std::string_view line,
                                            std::string* error) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which has to be tested
  // before any other use.
  const json object = json::parse(line, nullptr, false);
  if (object.is_discarded()) {
    *error = "not JSON: " + Excerpt(line);
    return std::nullopt;
  }
  if (!object.is_object()) {
    *error = "not a JSON object: " + Excerpt(line);
    return std::nullopt;
  }

  HostCommand command;
  auto cmd = object.find("cmd");
  if (cmd == object.end() || !cmd->is_string()) {
    *error = "a command needs \"cmd\" (a string): " + Excerpt(line);
    return std::nullopt;
  }
  command.name = cmd->get<std::string>();
  const KindName* kind = std::find_if(
      std::begin(kKinds), std::end(kKinds),
      [&](const KindName& entry) { return command.name == entry.name; });
  if (kind == std::end(kKinds)) {
    *error = "unknown command " + Quoted(command.name);
    return std::nullopt;
  }
  command.kind = kind->kind;
  // Unknown fields are looked for before values are checked, so a misspelling is named directly:
  // {"cmd":"wait","sm":5} reports that "wait" has no field "sm", not that "ms" is missing.
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.key() != "cmd" && !HasField(*kind, it.key())) {
      *error = Quoted(command.name) + " has no field " + Quoted(it.key());
      return std::nullopt;
    }
  }

  bool valid = true;
  switch (command.kind) {
    case HostCommand::Kind::kNavigate:
      valid = ParseNavigate(object, &command, error);
      break;
    case HostCommand::Kind::kExec:
      valid =
          GetRequiredString(object, "code", command.name, &command.code, error);
      break;
    case HostCommand::Kind::kClose:
      valid = ParseClose(object, &command, error);
      break;
    case HostCommand::Kind::kWait:
      valid = ParseWait(object, &command, error);
      break;
    case HostCommand::Kind::kSend:
      valid = ParseSend(object, &command, error);
      break;
    case HostCommand::Kind::kContextMenu:
      valid = ParseContextMenu(object, &command, error);
      break;
    // Nothing is left to check, as the loop above has already refused every field but "cmd".
    case HostCommand::Kind::kBack:
    case HostCommand::Kind::kForward:
    case HostCommand::Kind::kReload:
      break;
  }
  // The parser that failed has already filled in |error|.
  if (!valid) {
    return std::nullopt;
  }
  return command;
}

bool ParseHostCommands(std::string_view text,
                       const std::string& origin,
                       std::vector<HostCommand>* commands,
                       std::string* error) {
  size_t line_number = 0;
  while (!text.empty()) {
    // Blank lines are counted too, so the number in an error matches what an editor shows.
    ++line_number;
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Without a newline the rest is the last line. A newline at the very end leaves the text empty
    // and adds no further line: "a\n\nb\n" is read as three lines, the second one blank.
    text = end == std::string_view::npos ? std::string_view()
                                         : text.substr(end + 1);
    if (IsBlankLine(line)) {
      continue;
    }
    std::string line_error;
    std::optional<HostCommand> command = ParseHostCommand(line, &line_error);
    if (!command) {
      *error = origin;
      *error += " line " + std::to_string(line_number) + ": " + line_error;
      // Commands from the lines before this one are already in |commands| and stay there, so a
      // caller must not take a filled list for success.
      return false;
    }
    commands->push_back(std::move(*command));
  }
  return true;
}

}  // namespace velto::host
