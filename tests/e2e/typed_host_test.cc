/*
 * Runs the host on a pseudo-terminal, so a test can send it JSON commands while it runs, and waits
 * for their effect in the event log or on standard output. StartTypedHost has to come before Type,
 * which writes to the terminal opened last. The free functions pick one browser's events out of a
 * log already read.
 */
#include "tests/e2e/typed_host_test.h"

#include <thread>

#include "tests/e2e/test_env.h"

namespace velto::e2e {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

}  // namespace

std::filesystem::path FakeRendererPath() {
  return std::filesystem::weakly_canonical(VELTO_FAKE_RENDERER_PATH);
}

Events Terminations(const Events& events, int browser) {
  Events out;
  for (const nlohmann::json& event : Filter(events, "renderer.terminated")) {
    if (event.value("browser", -1) == browser)
      out.push_back(event);
  }
  return out;
}

bool HasRendererMessage(const Events& events, int browser) {
  for (const nlohmann::json& event : Filter(events, "process.message")) {
    if (event.value("from", "") == "renderer" &&
        event.value("browser", -1) == browser)
      return true;
  }
  return false;
}

ChildProcess* TypedHostTest::StartTypedHost(
    std::vector<std::string> args,
    const std::map<std::string, std::string>& env) {
  auto terminal = std::make_unique<PseudoTerminal>();
  if (!terminal->valid()) {
    ADD_FAILURE() << "no pseudo-terminal";
    return nullptr;
  }
  ChildProcessIo io;
  io.stdin_path = terminal->slave_path();
  ChildProcess* process = Start(args, HostPath(), env, io);
  // Stored even when Start returned nullptr, so after a failed start Type no longer reaches an
  // earlier host.
  terminals_.push_back(std::move(terminal));
  return process;
}

void TypedHostTest::Type(const nlohmann::json& command) {
  ASSERT_FALSE(terminals_.empty());
  EXPECT_TRUE(terminals_.back()->Type(command.dump())) << command.dump();
}

Events TypedHostTest::WaitForEvent(
    std::string_view name,
    ChildProcess* process,
    const std::function<bool(const nlohmann::json&)>& match) {
  // A string_view need not end in a null character, and WaitForEvents takes a C string.
  const std::string what(name);
  return WaitForEvents(
      [&](const Events& events) {
        // Each check scans the log from its beginning, so an event logged before this call counts
        // too; |match| must tell a new one from an old one.
        for (const nlohmann::json& event : Filter(events, name)) {
          if (match(event))
            return true;
        }
        return false;
      },
      process, what.c_str());
}

bool TypedHostTest::WaitForOutput(ChildProcess* process,
                                  std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  while (process->ReadStdout().find(text) == std::string::npos) {
    // Output may arrive between the loop's read and the process's end, so the text is looked for
    // once more before giving up.
    if (process->Wait(std::chrono::milliseconds(0)) ||
        std::chrono::steady_clock::now() >= deadline)
      return process->ReadStdout().find(text) != std::string::npos;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

std::map<std::string, std::string> TypedHostTest::FakeRendererEnv(
    std::string_view mode,
    int real_launches) {
  // The counter goes up first: the calls get fake-renderer.1, fake-renderer.2 and so on, and share
  // no state directory within a test.
  const std::filesystem::path state =
      temp_dir() / ("fake-renderer." + std::to_string(++state_dirs_));
  std::filesystem::create_directories(state);
  return {{"VELTO_FAKE_RENDERER_MODE", std::string(mode)},
          {"VELTO_FAKE_RENDERER_REAL", RendererPath().string()},
          {"VELTO_FAKE_RENDERER_REAL_LAUNCHES", std::to_string(real_launches)},
          {"VELTO_FAKE_RENDERER_STATE", state.string()}};
}

}  // namespace velto::e2e
