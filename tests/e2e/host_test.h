// Base fixture for tests that run the renderer under velto-host, the
// stand-in for the host client's browser process, on pages of tests/pages.
#ifndef TESTS_E2E_HOST_TEST_H_
#define TESTS_E2E_HOST_TEST_H_

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/renderer_test.h"

namespace velto::e2e {

// The built velto-host, canonical.
std::filesystem::path HostPath();

// |name| in tests/pages.
std::filesystem::path PagePath(std::string_view name);

// True once |pid| has ended, polling up to |timeout|.
bool ProcessEndsWithin(pid_t pid, std::chrono::milliseconds timeout);

// The "child" of every renderer's process.start, in launch order.
std::vector<pid_t> RendererPids(const Events& events);

// How velto-host's line about renderer |pid| begins.
std::string RendererLinePrefix(int pid);

// Whether a line of |text| starts with |prefix|: a page's console line may
// hold anything after its own start.
bool HasLineStartingWith(std::string_view text, std::string_view prefix);

// The argument list of one message the renderer sent: the function's name,
// then one string per argument.
using Call = std::vector<std::string>;

// Commands for velto-host's input.
nlohmann::json Command(std::string_view cmd);
nlohmann::json WaitFor(std::string_view text);
nlohmann::json Exec(std::string_view code);
nlohmann::json NavigateTo(std::string_view page, std::string_view type);

// What a finished run of velto-host left.
struct HostRun {
  std::optional<int> exit_code;
  std::vector<Call> calls;
  Events events;
  std::string stdout_text;
  std::string stderr_text;
  // Output and event log, shortened, for failure messages.
  std::string description;
};

class HostTest : public RendererTest {
 protected:
  // Starts velto-host with |args|, giving it |command_lines| as its
  // command input.
  ChildProcess* StartHost(std::vector<std::string> args,
                          const std::vector<std::string>& command_lines = {});

  // Runs velto-host on |page| with |commands| and a time limit, and waits
  // for it to end by itself.
  HostRun RunPage(std::string_view page,
                  const std::vector<nlohmann::json>& commands = {});
  // The same for |url| (a URL or a path), with |switches| of its own.
  HostRun RunUrl(const std::string& url,
                 const std::vector<nlohmann::json>& commands = {},
                 std::vector<std::string> switches = {});

  // Waits for |process| to end and collects what it left. Fails the test if
  // it does not end, if a process it started outlives it, or if its
  // standard error does not report exactly its renderers that the event log
  // shows ended otherwise than by their own exit with 0.
  HostRun Finish(ChildProcess* process);

  // Every line of |stdout_text| as a call; fails the test for a line that
  // is not one message of the renderer's, printed as velto-host prints it.
  static std::vector<Call> ParseCalls(const std::string& stdout_text);

 private:
  static void CheckRendererLines(const HostRun& run, int host_pid);

  int command_files_ = 0;
};

// The id of the main frame, from its first document; -1 if none came.
int64_t MainFrameId(const Events& events);

// The events called |name| of frame |frame|.
Events FrameEvents(const Events& events, std::string_view name, int64_t frame);

// Console messages at level "error": the pages report their problems there.
std::vector<std::string> ConsoleErrors(const Events& events);

}  // namespace velto::e2e

#endif  // TESTS_E2E_HOST_TEST_H_
