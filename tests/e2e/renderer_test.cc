/*
 * Runs child processes for a test and checks afterwards how they ended. Start points each process
 * at one shared event log and keeps ownership of it; WaitForEvents polls that log, and TearDown
 * reads it again to compare the renderers' ends with those announced through ExpectRendererEnds.
 * Announcements therefore have to come before TearDown.
 */
#include "tests/e2e/renderer_test.h"

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

namespace velto::e2e {

// The log lies inside temp_dir_, which must be declared before trace_ because members are
// initialised in declaration order.
RendererTest::RendererTest() : trace_(temp_dir_.path() / "trace.jsonl") {}

RendererTest::~RendererTest() = default;

// The paths are copied first because clear() destroys the objects that hand them out. Whatever is
// still alive after that counts as a stray.
void RendererTest::TearDown() {
  std::vector<std::filesystem::path> stderr_paths;
  for (const std::unique_ptr<ChildProcess>& process : processes_)
    stderr_paths.push_back(process->stderr_path());
  processes_.clear();
  KillStrays();
  const Events events = trace_.Read();
  // Every process that ended by itself stopped its threads first.
  EXPECT_EQ(Dump(Filter(events, "process.threads")), "");
  CheckRendererEnds(events);
  for (const std::filesystem::path& path : stderr_paths)
    CheckNoSanitizerReport(path);
}

// Calls add up. A count of 0 for a new way would leave a key that CountEnds never produces, and
// the comparison would fail.
void RendererTest::ExpectRendererEnds(RendererEnd end, int count) {
  expected_ends_[end] += count;
}

void RendererTest::CheckRendererEnds(const Events& events) const {
  const std::vector<AbnormalEnd> ends = AbnormalRendererEnds(events);
  const RendererEndCounts counts = CountEnds(ends);
  // The match is exact, so an announced end that did not happen fails the test just as an
  // unexpected one does.
  if (counts == expected_ends_)
    return;
  std::string found;
  for (const AbnormalEnd& end : ends) {
    found += "\n  renderer " + std::to_string(end.pid) + ": " +
             RendererEndName(end.end) +
             (end.exit.is_null() ? "" : " " + end.exit.dump());
  }
  ADD_FAILURE() << "renderers that did not end by their own exit with 0: "
                << Describe(counts) << "; the test expects "
                << Describe(expected_ends_) << found;
}

void RendererTest::CheckNoSanitizerReport(
    const std::filesystem::path& stderr_path) const {
  std::ifstream in(stderr_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::optional<std::string> report = FindSanitizerReport(text.str());
  if (!report)
    return;
  constexpr size_t kShown = 20000;
  ADD_FAILURE() << stderr_path.filename().string()
                << " holds a sanitizer's report: " << *report
                << "\n--- stderr ---\n"
                << text.str().substr(0, kShown);
}

ChildProcess* RendererTest::Start(const std::vector<std::string>& args,
                                  const std::filesystem::path& program,
                                  const std::map<std::string, std::string>& env,
                                  const ChildProcessIo& io) {
  std::map<std::string, std::string> full_env = env;
  // Set after the copy, so it replaces any value the caller passed.
  full_env["VELTO_TRACE"] = trace_.path().string();
  std::string error;
  std::unique_ptr<ChildProcess> process =
      ChildProcess::Start(program, args, full_env, temp_dir(), &error, io);
  if (!process) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  processes_.push_back(std::move(process));
  // The pointer stays good until TearDown clears processes_; a growing vector moves the owners,
  // not the processes.
  return processes_.back().get();
}

Events RendererTest::WaitForEvents(
    const std::function<bool(const Events&)>& done,
    ChildProcess* process,
    const char* what) {
  // A process that has ended will log nothing more: stop waiting then.
  trace_.WaitFor(
      [&](const Events& events) {
        return done(events) ||
               (process && process->Wait(std::chrono::milliseconds(0)));
      },
      kTimeout);
  // The wait may have stopped because the process ended or time ran out, so a fresh read decides,
  // and events written just before the exit still count.
  Events events = trace_.Read();
  if (!done(events)) {
    ADD_FAILURE() << "no " << what << " in the event log\n--- event log ---\n"
                  << Dump(events)
                  << (process ? "--- process ---\n" + process->Describe() : "");
  }
  // Returned even after a failure, which does not stop the test; a caller that relies on the event
  // must check for it.
  return events;
}

int RendererTest::CloseAndWait(ChildProcess* process) {
  process->Signal(SIGTERM);
  // -1 stands for no exit status within kTimeout.
  return process->Wait(kTimeout).value_or(-1);
}

void RendererTest::KillStrays() {
  std::set<int> pids;
  for (const nlohmann::json& event : trace_.Read())
    pids.insert(event.value("pid", -1));
  for (int pid : pids) {
    // An event without a pid gives -1, and kill() with -1 would signal every process it may reach.
    if (pid <= 0 || pid == ::getpid() || !IsProcessAlive(pid))
      continue;
    // Only a veltoRenderer (or a copy of it): a pid that was reused since
    // belongs to someone else.
    std::error_code ec;
    const std::string exe = std::filesystem::read_symlink(
                                "/proc/" + std::to_string(pid) + "/exe", ec)
                                .filename()
                                .string();
    // The prefix also matches a program file deleted while running, whose link reads
    // "veltoRenderer (deleted)".
    if (!ec && exe.starts_with("veltoRenderer")) {
      ADD_FAILURE() << "pid " << pid << " left its process group and outlived "
                    << "the test";
      ::kill(pid, SIGKILL);
    }
  }
}

}  // namespace velto::e2e
