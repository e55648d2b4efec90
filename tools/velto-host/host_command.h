// One command of the host's input (a JSON object on a line), checked and
// ready to run.
#ifndef TOOLS_VELTO_HOST_HOST_COMMAND_H_
#define TOOLS_VELTO_HOST_HOST_COMMAND_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "include/internal/cef_types.h"

namespace velto::host {

struct HostCommand {
  enum class Kind {
    kNavigate,
    kBack,
    kForward,
    kReload,
    kExec,
    kClose,
    kWait,
    kSend,
    kContextMenu,
  };

  Kind kind = Kind::kBack;
  // As written in "cmd", for messages about the command.
  std::string name;

  // navigate: a URL, paths already made into file URLs.
  std::string url;
  cef_navigation_type_t navigation_type = NAVIGATION_LINK_CLICKED;
  // exec
  std::string code;
  // close
  bool force = false;
  // wait: for |delay_ms|, or until a message has |wait_for| among its
  // arguments.
  int64_t delay_ms = 0;
  std::optional<std::string> wait_for;
  // send: strings, numbers, booleans and nulls only.
  std::string message_name;
  nlohmann::json message_args = nlohmann::json::array();
  // context_menu: where the user right-clicks, in view coordinates, and the
  // command id picked from the menu (0: none, the menu is dismissed).
  int x = 0;
  int y = 0;
  int choose = 0;
};

// True for a line of nothing but white space, which is no command.
bool IsBlankLine(std::string_view line);

// nullopt, with |error| set, when |line| is not one known command with
// valid fields. Fields a command does not have are errors too: a misspelt
// one would otherwise be dropped without a word.
std::optional<HostCommand> ParseHostCommand(std::string_view line,
                                            std::string* error);

// Every non-blank line of |text|. On the first bad one, false with |error|
// naming |origin| and the line number.
bool ParseHostCommands(std::string_view text,
                       const std::string& origin,
                       std::vector<HostCommand>* commands,
                       std::string* error);

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_HOST_COMMAND_H_
