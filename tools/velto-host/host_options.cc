/*
 * Turns the command line into a HostOptions, or into one message about the first problem found.
 * ParseHostOptions() works in two passes: it first sorts the arguments into raw strings by switch
 * name, refusing unknown, repeated and valueless ones, and then converts those strings in a fixed
 * order, whatever order they were typed in. Checks that look at the disk come late, and opening
 * the trace file is the last of them. On failure the options may already be partly filled, so the
 * caller should use them only after true. A help request skips all of this, and HostUsage()
 * supplies the text to print.
 */
#include "tools/velto-host/host_options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "platform/os/append_file.h"
#include "platform/os/process.h"
#include "platform/os/socket_pair.h"
#include "platform/os/standard_io.h"
#include "tools/velto-host/console_line.h"
#include "tools/velto-host/file_url.h"

namespace velto::host {
namespace {

// Switch names without their dashes, as ParseHostOptions() cuts them out of an argument; the error
// messages put the dashes back. kUsage spells the names out again, so a new switch needs a
// constant here, a branch in the parsing loop and an entry in that text.
constexpr char kUrl[] = "url";
constexpr char kRenderer[] = "renderer";
constexpr char kTimeout[] = "timeout";
constexpr char kTrace[] = "trace";
constexpr char kTraceFormat[] = "trace-format";
constexpr char kCommands[] = "commands";
constexpr char kDialog[] = "dialog";
constexpr char kPromptText[] = "prompt-text";
constexpr char kLeavePage[] = "leave-page";
constexpr char kHelp[] = "help";
constexpr char kCount[] = "count";
constexpr char kConsole[] = "console";
constexpr char kCachePath[] = "cache-path";
constexpr char kJavascript[] = "javascript";
constexpr char kWebSecurity[] = "web-security";
constexpr char kFileAccess[] = "file-access-from-file-urls";
constexpr char kUniversalAccess[] = "universal-access-from-file-urls";
constexpr char kInsecureContent[] = "allow-running-insecure-content";
constexpr char kOpenWindows[] = "javascript-open-windows";
constexpr char kLocalStorage[] = "local-storage";

// Without a suffix: the default renderer path gets the platform's executable suffix added when it
// is built.
constexpr char kRendererFileName[] = "veltoRenderer";
// Far beyond any run, and still far from overflowing milliseconds.
constexpr int64_t kMaxTimeoutSeconds = 1'000'000'000;

// A raw string, printed as it stands: the \n in its examples stays a backslash and an n. A closing
// parenthesis directly followed by a double quote would end the literal early, so the text must
// not contain that pair.
constexpr std::string_view kUsage =
    R"(Usage: velto-host --url=URL [--timeout=SECONDS] [--trace=FILE]
                  [--trace-format=jsonl|chrome] [--renderer=PATH]
                  [--commands=FILE] [--dialog=ok|cancel]
                  [--prompt-text=TEXT] [--leave-page=yes|no] [--count]
                  [--console=none|error|warning|info|all]
                  [--cache-path=DIR] [--javascript=on|off]
                  [--web-security=on|off]
                  [--file-access-from-file-urls=on|off]
                  [--universal-access-from-file-urls=on|off]
                  [--allow-running-insecure-content=on|off]
                  [--javascript-open-windows=on|off]
                  [--local-storage=on|off]

Stands in for the live-streaming client's browser process: opens one browser
on URL, with veltoRenderer as its renderer, and prints each process message
the renderer sends as one JSON line on standard output, as it arrives:
  {"browser":1,"name":"msg_from_txrb_render","args":["getToken","onToken"]}
"browser" is the browser's identifier; "args" holds the message's values as
JSON strings, numbers, booleans and nulls. Messages that come in a burst are
written together; a line is out as soon as no more messages wait, so a
reader never waits for more traffic to see it. Nothing else goes to
standard output (with --count, only the count does). Errors, and the page's
console messages, go to standard error as one line each starting
"velto-host: ".

Switches:
  --url=URL          the page to open (required). A value without a scheme is
                     a file path; the file must exist, and opens as a file://
                     URL of its absolute path. Write ./a:b.html for a file
                     whose name looks like a scheme.
  --timeout=SECONDS  after SECONDS (a whole number, at least 1) close
                     everything and exit 3
  --trace=FILE       append the event log of every process to FILE (sets
                     VELTO_TRACE for them)
  --trace-format=jsonl|chrome
                     jsonl (the default): FILE gets the log's JSON lines as
                     they are written. chrome: once the run has ended
                     (whatever its exit status), FILE is replaced by the
                     run as Chrome's Trace Event Format, timed
                     (VELTO_TRACE_TIME=1): one track per process and
                     thread, each step that takes time (a load, a script,
                     a message's dispatch, a renderer's start) a slice, the
                     other events instants. Open it in
                     https://ui.perfetto.dev or chrome://tracing. Meanwhile
                     the log goes to FILE.PID.jsonl, removed once FILE is
                     written
  --renderer=PATH    the renderer executable (default: veltoRenderer in
                     velto-host's own directory)
  --commands=FILE    read the commands from FILE instead of standard input
  --dialog=ok|cancel how the platform's own alert, confirm and prompt
                     dialogs are answered (default ok); each one is written
                     to the event log
  --prompt-text=TEXT what an OK'd prompt answers (default: the page's own
                     default text); may be empty
  --leave-page=yes|no whether a page that asks to stay is left (default yes)
  --count            count the messages instead of printing them: when the
                     run ends, standard output gets one JSON line,
                       {"messages":N,"first_to_last_ms":T}
                     N messages, T milliseconds from the receipt of the first
                     to that of the last (0 for fewer than two)
  --console=LEVEL    which of the page's console messages go to standard
                     error (see Console below): none, error, warning
                     (the default: warnings and errors), info (and
                     console.log), all (and console.debug)
  --cache-path=DIR   keep the cookies that outlive the session, and
                     localStorage, in DIR (made if missing), read again by
                     the next run given DIR; without it both last as long
                     as the run
  --javascript=on|off
                     whether page script runs (default on); off runs none
                     of the page's own scripts, handlers or timers, while
                     "exec" commands still run and the eight functions are
                     still there for them
  --web-security=on|off
                     off lets pages read any origin's responses, with no
                     CORS check or preflight (default on)
  --file-access-from-file-urls=on|off
                     on lets a file:// page read other files by
                     XMLHttpRequest (default off)
  --universal-access-from-file-urls=on|off
                     on lets a file:// page read any URL by XMLHttpRequest
                     (default off)
  --allow-running-insecure-content=on|off
                     on loads an https page's http scripts, frames and
                     requests, with a console warning, instead of blocking
                     them (default off)
  --javascript-open-windows=on|off
                     off blocks every window.open of the page's script (it
                     returns null and the client hears nothing of it;
                     default on)
  --local-storage=on|off
                     whether pages have localStorage (default on); off
                     makes window.localStorage null (sessionStorage stays)
  --help, -h         print this help and exit

Commands: one JSON object per line, run in order on the browser once it
exists. A command with a field it does not have is an error; blank lines are
skipped.
  {"cmd":"navigate","url":U,"type":T}
        the main frame goes to U (a URL, or a file path as for --url) as a
        user following a link (T "link", the default), submitting a form
        ("form"), submitting one again ("resubmit") or otherwise ("other")
  {"cmd":"back"}  {"cmd":"forward"}  {"cmd":"reload"}
        history back, history forward, reload
  {"cmd":"exec","code":JS}
        runs JS in the main frame
  {"cmd":"close","force":B}
        closes the browser; with B true the page is not asked (default false)
  {"cmd":"wait","ms":N}
        holds the following commands for N milliseconds
  {"cmd":"wait","for":S}
        holds them until the renderer sends a message with S as one of its
        arguments. Messages count from after the one the previous "for"
        matched, so a message that came before this command counts too
        (one of the last 100000)
  {"cmd":"send","name":S,"args":[...]}
        sends a process message named S to the renderer; args are strings,
        numbers, true/false and null (whole numbers outside 32 bits go as
        doubles)
  {"cmd":"context_menu","x":X,"y":Y,"choose":ID}
        a user's right click at X,Y in the page: the menu is built and
        offered to the client; ID is the command the user picks (100 Back,
        101 Forward, 131 Print, 132 View source; 0 or absent: none)
From a file (--commands=FILE, or standard input redirected from a regular
file) the commands are read to their end and every line is checked before
anything starts. From a terminal or a pipe each line runs as it arrives, so
a program can write a command, read what it causes and then write the next;
a bad line ends the run with exit 2, and what ran before it stays done. The
end of the input ends the commands, not the run.

Console: each console message of a page in any of the browser's frames and
popups, and each exception its script did not catch, is one line on
standard error as it arrives, in order with the messages on standard output:
  velto-host: console error http://127.0.0.1/app.js:12: Uncaught Error: no
  velto-host: console warning file:///srv/page.html:30: low on tokens: 3
LEVEL is error (console.error, a failed console.assert, an uncaught
exception), warning (console.warn), info (console.log, info, count, time,
...) or verbose (console.debug). FILE is the URL of the script that wrote
it as the page named it (the page's own for its inline scripts, or the
page's when none is known), LINE its line, 0 when unknown. In MESSAGE a
backslash is doubled, a line break reads \n (a carriage return \r), and
other control characters \xHH, so that each message is one line.

Renderers: each one that does not end by its own exit with 0 gets one line
on standard error, as it ends:
  velto-host: renderer PID crashed: signal 11 (SIGSEGV)
        (on Windows the exception's code: crashed: exception 0xC0000005)
  velto-host: renderer PID exited with code N
  velto-host: renderer PID was killed
        from outside (on Linux SIGKILL, SIGTERM or SIGINT)
  velto-host: renderer PID ended by the platform: REASON
        REASON is "unload timeout" (a close waited 3 s for the page's
        leave-page answer in vain), "protocol error" (it sent what is not
        the protocol) or "exit timeout" (it had not ended 5 s after its
        channel closed)

Exit status: 0 once the last browser has closed (the page called
window.close(), or "close"), 2 for bad input, 3 on --timeout, 1 when the
browser could not be started; otherwise 4 when a renderer crashed or exited
with a code other than 0 (a sanitizer's report, for one). A renderer killed
from outside or by the platform is reported and leaves the status alone.
With --trace-format=chrome, a trace that could not be written is said on
standard error and turns a status of 0 into 1; the JSON lines are then left
in FILE.PID.jsonl.

Example: open a page, wait until it has called getToken, then close it.
  printf '%s\n' '{"cmd":"wait","for":"getToken"}' '{"cmd":"close"}' |
    velto-host --url=tests/pages/host_idle.html --timeout=20
prints
  {"browser":1,"name":"msg_from_txrb_render","args":["getToken","idle"]}
)";

// On Windows preferred_separator is a wchar_t, so it is narrowed here to be searched for in, and
// joined to, a std::string.
constexpr char kSeparator =
    static_cast<char>(std::filesystem::path::preferred_separator);

// The renderer is looked for beside velto-host itself.
std::string ExecutableDirectory() {
  // The last separator is cut off too: /opt/velto/velto-host gives /opt/velto, and the caller puts
  // one back before the renderer's name. For a program directly under the root the result is
  // empty, and that added separator makes the path absolute again.
  const std::string self = os::ExecutablePath();
  const size_t separator = self.find_last_of(kSeparator);
  return separator == std::string::npos ? std::string()
                                        : self.substr(0, separator);
}

// The whole text must be one decimal number in range. "20" gives 20. "20s" stops before the end,
// "" and "+5" have no number where from_chars looks for one, a number too big for int64_t sets ec,
// and "0" and "-5" parse but are less than 1; each of these gives nullopt.
std::optional<int64_t> ParseSeconds(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end || value < 1 ||
      value > kMaxTimeoutSeconds) {
    return std::nullopt;
  }
  return value;
}

// Works on the text of the path, so the file need not exist and symbolic links are not followed:
// from /srv/run, "../t.log" becomes /srv/t.log. If the current directory cannot be found, the path
// comes back as it was given.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

// The platform creates the log on first use and says nothing if it cannot;
// finding out now gives the user a reason instead of an empty log.
bool CheckTraceFile(const std::string& path, std::string* error) {
  // Cleared first, so that where the open sets no errno an old value from some earlier call is not
  // reported as the reason.
  errno = 0;
  // Opened for appending, so that the check does not disturb a log already there; the descriptor
  // is closed again at once, since only the result matters.
  const int fd = os::OpenForAppend(path);
  if (fd < 0) {
    *error = "cannot write the event log " + path;
    // Windows tells no errno.
    if (errno != 0) {
      *error += std::string(": ") + std::strerror(errno);
    }
    return false;
  }
  os::CloseDescriptor(fd);
  return true;
}

// |input| empty leaves |value| as it is.
bool ParseChoice(const std::string& input,
                 const char* name,
                 const char* yes,
                 const char* no,
                 bool* value,
                 std::string* error) {
  // The switch was not given. The field keeps what the caller's HostOptions held, which is how the
  // defaults of the on/off switches come about.
  if (input.empty()) {
    return true;
  }
  // Matched exactly, case included: for --dialog, "OK" is refused. |yes| stores true and |no|
  // stores false, so the order of the two words in a call decides the meaning.
  if (input != yes && input != no) {
    *error = std::string("--") + name + " must be " + yes + " or " + no +
             ", not \"" + input + "\"";
    return false;
  }
  *value = input == yes;
  return true;
}

}  // namespace

bool ParseHostOptions(const std::vector<std::string>& args,
                      HostOptions* options,
                      std::string* error) {
  // Searched for before anything else is looked at, so help is given even beside a missing --url
  // or an unknown switch, and wherever it stands in the line.
  if (std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return arg == "--help" || arg == "-h";
      })) {
    options->help = true;
    return true;
  }

  // Names met so far. It catches repeats, and it also tells a switch given with an empty value
  // from one not given at all, which the strings below cannot do.
  std::set<std::string> seen;
  std::string url_input;
  std::string renderer_input;
  std::string timeout_input;
  std::string dialog_input;
  std::string leave_page_input;
  std::string prompt_text;
  std::string console_input;
  std::string cache_path_input;
  std::string javascript_input;
  std::string trace_format_input;
  std::string web_security_input;
  std::string file_access_input;
  std::string universal_access_input;
  std::string insecure_content_input;
  std::string open_windows_input;
  std::string local_storage_input;
  for (const std::string& arg : args) {
    // Switches must have the form --name or --name=value. A bare "--" is refused here as well, as
    // are single-dash arguments; -h has been dealt with above.
    if (!arg.starts_with("--") || arg.size() == 2) {
      *error = "unexpected argument \"" + arg + "\" (see --help)";
      return false;
    }
    const size_t equals = arg.find('=');
    // The first '=' divides name from value, so a value may contain more of them: "--url=a?b=c"
    // has equals at 5, name "url" and value "a?b=c". Without '=' equals is npos, npos - 2 is still
    // larger than any argument, and substr() simply runs to the end: "--count" gives "count".
    const std::string name = arg.substr(2, equals - 2);
    // Where this argument's value goes. Each branch below either sets it or leaves the iteration
    // itself, so it is not null when the value is stored at the bottom of the loop.
    std::string* value = nullptr;
    if (name == kUrl) {
      value = &url_input;
    } else if (name == kRenderer) {
      value = &renderer_input;
    } else if (name == kTimeout) {
      value = &timeout_input;
    } else if (name == kTrace) {
      // Stored straight into the options, with no raw string in between. It is still the path as
      // typed until the trace step at the end makes it absolute.
      value = &options->trace_file;
    } else if (name == kTraceFormat) {
      value = &trace_format_input;
    } else if (name == kCommands) {
      value = &options->commands_file;
    } else if (name == kDialog) {
      value = &dialog_input;
    } else if (name == kPromptText) {
      value = &prompt_text;
    } else if (name == kLeavePage) {
      value = &leave_page_input;
    } else if (name == kConsole) {
      value = &console_input;
    } else if (name == kCachePath) {
      value = &cache_path_input;
    } else if (name == kJavascript) {
      value = &javascript_input;
    } else if (name == kWebSecurity) {
      value = &web_security_input;
    } else if (name == kFileAccess) {
      value = &file_access_input;
    } else if (name == kUniversalAccess) {
      value = &universal_access_input;
    } else if (name == kInsecureContent) {
      value = &insecure_content_input;
    } else if (name == kOpenWindows) {
      value = &open_windows_input;
    } else if (name == kLocalStorage) {
      value = &local_storage_input;
    } else if (name == kHelp) {
      *error = "--help takes no value";
      // A plain --help has already returned above, so what gets here has an '=' after the name.
      return false;
    } else if (name == kCount) {
      // --count is the one accepted switch without a value, so even "--count=" is refused. It does
      // its own check for repeats because it does not reach the common one below.
      if (equals != std::string::npos) {
        *error = "--count takes no value";
        return false;
      }
      if (!seen.insert(name).second) {
        *error = "--count is given more than once";
        return false;
      }
      options->count = true;
      // Skips the value checks, which would demand a value, and the store through |value|, which
      // is null here.
      continue;
    } else {
      *error = "unknown switch --" + name + " (see --help)";
      return false;
    }
    // An empty prompt answer is an answer.
    const bool may_be_empty = name == kPromptText;
    // Catches both "--url" and "--url=". Since empty values stop here, an empty raw string further
    // down means that the switch was not given; the prompt text is the exception.
    if (equals == std::string::npos ||
        (equals + 1 == arg.size() && !may_be_empty)) {
      *error = "--" + name + " needs a value: --";
      *error += name + "=...";
      return false;
    }
    // A repeat is an error even with the same value, rather than letting the last one win
    // unnoticed. The test comes before the store, so the first value is not overwritten.
    if (!seen.insert(name).second) {
      *error = "--" + name + " is given more than once";
      return false;
    }
    *value = arg.substr(equals + 1);
  }

  // Set when the switch was given, even as "--prompt-text=". An empty answer thus stays distinct
  // from no answer, for which the page's own default text is used.
  if (seen.contains(kPromptText)) {
    options->prompt_text = std::move(prompt_text);
  }
  // True stands for jsonl, so a missing --trace-format keeps the JSON lines. "chrome" is passed as
  // the second word and makes this false, which is turned round below into chrome_trace.
  bool lines = true;
  // The chain stops at the first bad choice, whose message is the one in |error|. Choices before
  // it have already been written to |options|.
  if (!ParseChoice(dialog_input, kDialog, "ok", "cancel",
                   &options->dialog_accept, error) ||
      !ParseChoice(leave_page_input, kLeavePage, "yes", "no",
                   &options->leave_page, error) ||
      !ParseChoice(javascript_input, kJavascript, "on", "off",
                   &options->javascript, error) ||
      !ParseChoice(web_security_input, kWebSecurity, "on", "off",
                   &options->web_security, error) ||
      !ParseChoice(file_access_input, kFileAccess, "on", "off",
                   &options->file_access_from_file_urls, error) ||
      !ParseChoice(universal_access_input, kUniversalAccess, "on", "off",
                   &options->universal_access_from_file_urls, error) ||
      !ParseChoice(insecure_content_input, kInsecureContent, "on", "off",
                   &options->allow_running_insecure_content, error) ||
      !ParseChoice(open_windows_input, kOpenWindows, "on", "off",
                   &options->javascript_open_windows, error) ||
      !ParseChoice(local_storage_input, kLocalStorage, "on", "off",
                   &options->local_storage, error) ||
      !ParseChoice(trace_format_input, kTraceFormat, "jsonl", "chrome", &lines,
                   error)) {
    return false;
  }
  options->chrome_trace = !lines;
  // Tested after the loop, so that --trace may stand before or after --trace-format. The JSON
  // lines have their default elsewhere, but the chrome form has no file to be written to without
  // FILE.
  if (options->chrome_trace && options->trace_file.empty()) {
    *error = "--trace-format=chrome needs --trace=FILE";
    return false;
  }

  // Not a ParseChoice(), as there are five words: ConsoleThreshold() maps the word to a severity
  // and gives nothing for one it does not know.
  if (!console_input.empty()) {
    const std::optional<cef_log_severity_t> threshold =
        ConsoleThreshold(console_input);
    if (!threshold) {
      *error = "--console must be none, error, warning, info or all, not \"" +
               console_input + "\"";
      return false;
    }
    options->console_threshold = *threshold;
  }

  // Reached only once the choices above are good, so with both a bad --dialog and no --url the
  // user hears about --dialog first.
  if (url_input.empty()) {
    *error = "--url=URL is required (see --help)";
    return false;
  }
  std::string url_error;
  // Gives the URL to open, or nothing with a reason, to which the switch's name is added here so
  // that the user can tell where it came from.
  std::optional<std::string> url = ResolveUrlInput(url_input, &url_error);
  if (!url) {
    *error = "--url: " + url_error;
    return false;
  }
  options->url = std::move(*url);

  if (!timeout_input.empty()) {
    const std::optional<int64_t> seconds = ParseSeconds(timeout_input);
    if (!seconds) {
      *error = "--timeout must be a whole number of seconds from 1 to " +
               std::to_string(kMaxTimeoutSeconds) + ", not \"" + timeout_input +
               "\"";
      return false;
    }
    options->timeout_seconds = *seconds;
  }

  // A path that does not exist yet passes, as the directory is made if missing; something there
  // that is not a directory is refused. The calls taking |ec| report trouble through it instead of
  // throwing.
  if (!cache_path_input.empty()) {
    options->cache_path = Absolute(cache_path_input);
    std::error_code ec;
    if (std::filesystem::exists(options->cache_path, ec) &&
        !std::filesystem::is_directory(options->cache_path, ec)) {
      *error = "--cache-path: " + options->cache_path + " is not a directory";
      return false;
    }
  }
  // The default lies in this program's own directory and does not depend on where it was started.
  // A path given by the user is relative to the current directory, and is not searched for in
  // PATH.
  options->renderer_path = renderer_input.empty()
                               ? ExecutableDirectory() + kSeparator +
                                     kRendererFileName +
                                     std::string(os::ExecutableSuffix())
                               : Absolute(renderer_input);
  // Checked now, so that a wrong path is told as one plain message before any browser is started.
  if (!os::IsExecutableFile(options->renderer_path)) {
    *error = "no renderer executable at " + options->renderer_path +
             (renderer_input.empty() ? " (build veltoRenderer, or pass "
                                       "--renderer=PATH)"
                                     : "");
    return false;
  }

  if (!options->commands_file.empty()) {
    std::error_code ec;
    // Must be a regular file, or a link to one: a directory or a named pipe is refused with the
    // same message. Commands from a pipe come by standard input, without this switch.
    if (!std::filesystem::is_regular_file(options->commands_file, ec)) {
      *error = "--commands: no such file: " + options->commands_file;
      return false;
    }
  }

  if (!options->trace_file.empty()) {
    // Made absolute because other processes write to this log too, and a relative name would
    // depend on each one's working directory.
    options->trace_file = Absolute(options->trace_file);
    // Left until the other checks have passed, so that a command line refused for another reason
    // does not touch the trace file.
    if (!CheckTraceFile(options->trace_file, error)) {
      return false;
    }
  }
  // With the chrome format the processes log to this second file, and FILE is written from it at
  // the end. For FILE /tmp/t.json and process 4321 it is /tmp/t.json.4321.jsonl; the process id
  // keeps two runs at once with the same FILE from mixing their lines.
  if (options->chrome_trace) {
    // Beside FILE, whose directory has just proved writable.
    options->trace_log_file = options->trace_file + "." +
                              std::to_string(os::CurrentProcessId()) + ".jsonl";
  }
  return true;
}

// The view is of a constant that lasts as long as the program, so the caller may keep it.
std::string_view HostUsage() {
  return kUsage;
}

}  // namespace velto::host
