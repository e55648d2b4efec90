/*
 * Runs velto-host as a child process on a test page and turns what it leaves into data that tests
 * can compare. Commands are built as JSON, written to a file in the test's temporary directory and
 * passed by switch; the run's exit code, output and event log then come back together in a
 * HostRun. Finish is where the paths meet: it waits first, reads afterwards, and checks the
 * renderers' reports and lifetimes for each run that ended. The free functions at either end pick
 * single facts out of the event log.
 */
#include "tests/e2e/host_test.h"

#include <unistd.h>

#include <fstream>
#include <set>
#include <thread>
#include <utility>

#include "tests/e2e/test_env.h"

namespace velto::e2e {
namespace {

using nlohmann::json;

constexpr size_t kDescriptionLimit = 6000;
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// Keeps the head and the tail, where a start and a failure tend to show. Of 10000 bytes, the first
// 3000 and the last 3000 stay and the middle 4000 go. The cut counts bytes, so it may split a
// UTF-8 character.
std::string Shortened(const std::string& text) {
  if (text.size() <= kDescriptionLimit) {
    return text;
  }
  return text.substr(0, kDescriptionLimit / 2) + "\n[...]\n" +
         text.substr(text.size() - kDescriptionLimit / 2);
}

}  // namespace

std::vector<pid_t> RendererPids(const Events& events) {
  std::vector<pid_t> pids;
  for (const json& event : Filter(events, "process.start")) {
    if (event.value("type", "") == "renderer")
      pids.push_back(event.value("child", -1));
  }
  return pids;
}

// The trailing space is part of the match: without it, the prefix for pid 12 would also fit a line
// about pid 123.
std::string RendererLinePrefix(int pid) {
  return "velto-host: renderer " + std::to_string(pid) + " ";
}

bool HasLineStartingWith(std::string_view text, std::string_view prefix) {
  return text.starts_with(prefix) ||
         text.find("\n" + std::string(prefix)) != std::string_view::npos;
}

// Polls rather than reaps: these are grandchildren, reaped by their parent.
bool ProcessEndsWithin(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (IsProcessAlive(pid)) {
    // The deadline is looked at only after the process was found alive, so even a zero timeout
    // gets one check.
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

std::filesystem::path HostPath() {
  return std::filesystem::weakly_canonical(VELTO_HOST_PATH);
}

std::filesystem::path PagePath(std::string_view name) {
  return SourceDir() / "tests" / "pages" / name;
}

json Command(std::string_view cmd) {
  return {{"cmd", cmd}};
}

json WaitFor(std::string_view text) {
  return {{"cmd", "wait"}, {"for", text}};
}

json Exec(std::string_view code) {
  return {{"cmd", "exec"}, {"code", code}};
}

json NavigateTo(std::string_view page, std::string_view type) {
  return {
      {"cmd", "navigate"}, {"url", PagePath(page).string()}, {"type", type}};
}

ChildProcess* HostTest::StartHost(
    std::vector<std::string> args,
    const std::vector<std::string>& command_lines) {
  // The harness gives every program /dev/null as standard input, so the
  // commands go through a file; velto-host reads both the same way.
  if (!command_lines.empty()) {
    // The counter goes up before use, so a test that starts several hosts gets commands.1.jsonl,
    // commands.2.jsonl and so on, and no run overwrites another's input.
    const std::filesystem::path file =
        temp_dir() /
        ("commands." + std::to_string(++command_files_) + ".jsonl");
    // The stream must be closed before Start: leaving this block flushes it, so velto-host finds
    // the whole file.
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : command_lines) {
      out << line << '\n';
    }
    args.push_back("--commands=" + file.string());
  }
  return Start(args, HostPath());
}

HostRun HostTest::RunPage(std::string_view page,
                          const std::vector<json>& commands) {
  return RunUrl(PagePath(page).string(), commands);
}

HostRun HostTest::RunUrl(const std::string& url,
                         const std::vector<json>& commands,
                         std::vector<std::string> switches) {
  switches.push_back("--url=" + url);
  switches.push_back(RunTimeoutSwitch());
  std::vector<std::string> lines;
  lines.reserve(commands.size());
  for (const json& command : commands) {
    lines.push_back(command.dump());
  }
  ChildProcess* process = StartHost(switches, lines);
  if (!process) {
    // This empty run has no exit code, so a caller's comparison with an expected code fails.
    return {};
  }
  return Finish(process);
}

HostRun HostTest::Finish(ChildProcess* process) {
  HostRun run;
  // Waiting comes first because the log and both outputs are complete only once the process has
  // ended.
  run.exit_code = process->Wait(kTimeout);
  run.events = trace().Read();
  run.stdout_text = process->ReadStdout();
  run.stderr_text = process->ReadStderr();
  run.calls = ParseCalls(run.stdout_text);
  run.description = Shortened(process->Describe()) + "\n--- event log ---\n" +
                    Shortened(Dump(run.events));
  if (!run.exit_code) {
    ADD_FAILURE() << "velto-host did not end\n" << run.description;
    return run;
  }
  CheckRendererLines(run, process->pid());
  // velto-host ends its renderers before it exits; none may be left.
  for (int pid : OtherPids(run.events, process->pid())) {
    // The test process may appear in the log too. It is still alive, so polling it would use up
    // the timeout and then fail.
    if (pid == ::getpid()) {
      continue;
    }
    EXPECT_TRUE(ProcessEndsWithin(pid, kTimeout))
        << "pid " << pid << " outlived velto-host\n"
        << run.description;
  }
  return run;
}

// static
void HostTest::CheckRendererLines(const HostRun& run, int host_pid) {
  // Two passes check both directions: each abnormal end needs a line on standard error, and a
  // renderer missing from this set must not have one.
  std::set<int> abnormal;
  for (const AbnormalEnd& end : AbnormalRendererEnds(run.events)) {
    if (end.browser_process != host_pid || end.exit.is_null())
      continue;
    abnormal.insert(end.pid);
    EXPECT_TRUE(
        HasLineStartingWith(run.stderr_text, RendererLinePrefix(end.pid)))
        << "velto-host did not report renderer " << end.pid << ", which "
        << RendererEndName(end.end) << "\n"
        << run.description;
  }
  for (const nlohmann::json& start :
       Filter(run.events, "process.start", host_pid)) {
    const int pid = start.value("child", -1);
    if (start.value("type", "") != "renderer" || abnormal.contains(pid))
      continue;
    EXPECT_FALSE(HasLineStartingWith(run.stderr_text, RendererLinePrefix(pid)))
        << "velto-host reported renderer " << pid
        << ", which ended by its own exit with 0\n"
        << run.description;
  }
}

// static
std::vector<Call> HostTest::ParseCalls(const std::string& stdout_text) {
  static const std::vector<std::string> kKeys = {"browser", "name", "args"};
  std::vector<Call> calls;
  size_t start = 0;
  // After each newline, start moves past it. Whatever is left behind start at the end is an
  // unfinished line.
  for (size_t end; (end = stdout_text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = stdout_text.substr(start, end - start);
    // With exceptions off, bad JSON gives a discarded value, which is no object; keys then stays
    // empty and fails the comparison below. The ordered type keeps the keys as printed, so their
    // order is checked too.
    const nlohmann::ordered_json message =
        nlohmann::ordered_json::parse(line, nullptr, false);
    std::vector<std::string> keys;
    if (message.is_object()) {
      for (auto it = message.begin(); it != message.end(); ++it) {
        keys.push_back(it.key());
      }
    }
    // The key comparison has to come first: indexing a const object by a missing key is undefined.
    if (keys != kKeys || !message["browser"].is_number_integer() ||
        message["name"] != "msg_from_txrb_render" ||
        !message["args"].is_array()) {
      ADD_FAILURE() << "not a renderer message as velto-host prints one: "
                    << line;
      continue;
    }
    Call call;
    for (const auto& value : message["args"]) {
      if (!value.is_string()) {
        ADD_FAILURE() << "an argument that is not a string: " << line;
        // This leaves only the inner loop. The shortened call is still added, so later calls keep
        // their positions.
        break;
      }
      call.push_back(value.get<std::string>());
    }
    calls.push_back(std::move(call));
  }
  if (start != stdout_text.size()) {
    ADD_FAILURE() << "output ends without a newline: "
                  << stdout_text.substr(start);
  }
  return calls;
}

int64_t MainFrameId(const Events& events) {
  for (const json& event : Filter(events, "frame.document")) {
    if (event.value("main", false)) {
      return event.value("frame", int64_t{-1});
    }
  }
  return -1;
}

Events FrameEvents(const Events& events, std::string_view name, int64_t frame) {
  Events out;
  for (const json& event : Filter(events, name)) {
    // An event without a frame counts as frame -1.
    if (event.value("frame", int64_t{-1}) == frame) {
      out.push_back(event);
    }
  }
  return out;
}

std::vector<std::string> ConsoleErrors(const Events& events) {
  std::vector<std::string> errors;
  for (const json& event : Filter(events, "console")) {
    if (event.value("level", "") == "error") {
      errors.push_back(event.value("message", ""));
    }
  }
  return errors;
}

}  // namespace velto::e2e
