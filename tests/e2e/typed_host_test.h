// Fixture for tests that act on velto-host while it runs: its commands are
// typed on a pseudo-terminal once the event log or its output says it is
// time, so no command races the fault or the load it follows.
#ifndef TESTS_E2E_TYPED_HOST_TEST_H_
#define TESTS_E2E_TYPED_HOST_TEST_H_

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/host_test.h"
#include "tests/e2e/pseudo_terminal.h"

namespace velto::e2e {

// The built fake renderer (tests/e2e/fake_renderer).
std::filesystem::path FakeRendererPath();

// The renderer.terminated events of |browser|.
Events Terminations(const Events& events, int browser);

// The "status" of a renderer.terminated event, numbered as in
// cef_termination_status_t.
inline constexpr int kStatusKilled = 1;   // TS_PROCESS_WAS_KILLED
inline constexpr int kStatusCrashed = 2;  // TS_PROCESS_CRASHED

// True once a renderer of |browser| has sent a message.
bool HasRendererMessage(const Events& events, int browser);

// A program that plays the browser process, for tests run on each.
struct BrowserProgram {
  const char* name;
  bool is_host;  // velto-host, not the executable's own browser role
};

class TypedHostTest : public HostTest {
 protected:
  // Starts velto-host with |args| and its commands taken from a terminal
  // that Type() writes to. Fails the test and returns nullptr if it cannot.
  ChildProcess* StartTypedHost(
      std::vector<std::string> args,
      const std::map<std::string, std::string>& env = {});
  // One command line for the host started last.
  void Type(const nlohmann::json& command);

  // Waits until an event called |name| for which |match| holds is in the
  // log; fails the test otherwise. Returns the log.
  Events WaitForEvent(
      std::string_view name,
      ChildProcess* process,
      const std::function<bool(const nlohmann::json&)>& match =
          [](const nlohmann::json&) { return true; });

  // Waits until |process| has printed a line holding |text|.
  bool WaitForOutput(ChildProcess* process, std::string_view text);

  // Environment that makes the fake renderer break the protocol by |mode|,
  // after |real_launches| launches of the real renderer.
  std::map<std::string, std::string> FakeRendererEnv(std::string_view mode,
                                                     int real_launches = 0);

 private:
  std::vector<std::unique_ptr<PseudoTerminal>> terminals_;
  int state_dirs_ = 0;
};

}  // namespace velto::e2e

#endif  // TESTS_E2E_TYPED_HOST_TEST_H_
