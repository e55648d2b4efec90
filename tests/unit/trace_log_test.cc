/*
 * Checks the trace log in two ways: through the file that a child process writes, and through a
 * sink that collects events inside this process. For the file, a parent test runs this same binary
 * again with a filter that picks one TraceLogChild test, waits for it, then parses the lines it
 * left. The child tests skip themselves unless an environment marker is set, so they do nothing in
 * an ordinary run. The counts and the padding rule are shared by writer and reader, and must
 * change together.
 */
#include "platform/common/trace_log.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/named_threads.h"
#include "platform/common/trace_log_for_testing.h"
#include "platform/os/threads.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace velto {
namespace {

constexpr int kThreads = 8;
constexpr int kPerThread = 400;

// Runs this test binary again with |filter| and VELTO_TRACE=|trace| (unset
// when null); returns the child's pid and exit code.
std::pair<pid_t, int> RunChild(const char* filter, const char* trace) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // The twelve characters compared include the equals sign, so VELTO_TRACE_TIME is not dropped
    // and still reaches the child.
    if (std::strncmp(*e, "VELTO_TRACE=", 12) != 0)
      env.emplace_back(*e);
  }
  // Null leaves the variable unset, while an empty string sets it to nothing; the tests use both.
  if (trace)
    env.push_back(std::string("VELTO_TRACE=") + trace);
  env.push_back("VELTO_TEST_TRACE_CHILD=1");
  std::vector<char*> envp;
  // These pointers lead into the strings of env, which must not change from here until the spawn.
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  // Under Linux this link leads to the running binary, wherever it was started from.
  std::string exe = "/proc/self/exe";
  std::string flag = std::string("--gtest_filter=") + filter;
  char* argv[] = {exe.data(), flag.data(), nullptr};
  pid_t pid = -1;
  // posix_spawn returns an error number rather than setting errno, so nonzero means that no child
  // was started.
  if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()))
    return {-1, -1};
  int status = 0;
  // A child ended by a signal has no exit code and is reported as -1, so a crash fails the
  // callers' check for 0.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return {pid, -1};
  return {pid, WEXITSTATUS(status)};
}

bool IsChild() {
  return std::getenv("VELTO_TEST_TRACE_CHILD") != nullptr;
}

TEST(TraceLogChild, WritesFromManyThreads) {
  if (!IsChild())
    GTEST_SKIP() << "child only";
  ASSERT_TRUE(TraceEnabled());
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // The padding runs from 100 characters at i = 0 to 137 at i = 1, and wraps at 5000: i = 136
      // gives 5032, so 132. Each thread pads with its own letter, a to h, so a piece of another
      // thread's line would stand out.
      for (int i = 0; i < kPerThread; ++i) {
        // Long lines, so that torn writes would show.
        Trace({{"event", "test.line"},
               {"thread", t},
               {"seq", i},
               {"pad", std::string(static_cast<size_t>(100 + (i * 37) % 5000),
                                   static_cast<char>('a' + t))}});
      }
    });
  }
  for (auto& th : threads)
    th.join();
  // Ill-formed UTF-8 never throws; it is replaced.
  Trace({{"event", "test.bad_utf8"}, {"text", std::string("a\xFF\xC0z")}});
  // Not an object: still a line.
  Trace(nlohmann::json("test.bare"));
}

TEST(TraceLogChild, DisabledIsSilent) {
  if (!IsChild())
    GTEST_SKIP() << "child only";
  // A failure here reaches the parent as a nonzero exit code. Trace() is still called, to show
  // that it can be while tracing is off.
  EXPECT_FALSE(TraceEnabled());
  Trace({{"event", "nowhere"}});
}

TEST(TraceLogTest, OneWholeLinePerEventWithPid) {
  // mkstemp writes the final name over the Xs, so this must be a writable array. The descriptor is
  // closed at once; the child opens the file by its path.
  char path[] = "/tmp/velto_trace_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // Two processes append to the same file.
  auto [pid1, rc1] = RunChild("TraceLogChild.WritesFromManyThreads", path);
  // RunChild() waits, so this child starts after the first has finished. If it emptied the file on
  // opening, the line count below would be half.
  auto [pid2, rc2] = RunChild("TraceLogChild.WritesFromManyThreads", path);
  ASSERT_EQ(rc1, 0);
  ASSERT_EQ(rc2, 0);

  std::ifstream in(path);
  std::string line;
  // The next number expected from each thread of each process, starting at 0. Threads may
  // interleave freely, but a thread's own lines must keep their order.
  std::map<std::pair<int64_t, int>, int> next_seq;
  int lines = 0, bad_utf8 = 0, bare = 0;
  while (std::getline(in, line)) {
    ++lines;
    nlohmann::json j;
    // A torn or merged line fails to parse here; only its first 200 characters are printed.
    ASSERT_NO_THROW(j = nlohmann::json::parse(line)) << line.substr(0, 200);
    ASSERT_TRUE(j.is_object());
    const int64_t pid = j.at("pid").get<int64_t>();
    EXPECT_TRUE(pid == pid1 || pid == pid2);
    const std::string event = j.at("event").get<std::string>();
    if (event == "test.line") {
      const int t = j.at("thread").get<int>();
      const int seq = j.at("seq").get<int>();
      EXPECT_EQ(seq, (next_seq[{pid, t}]++));
      EXPECT_EQ(j.at("pad").get<std::string>().find_first_not_of(
                    static_cast<char>('a' + t)),
                std::string::npos);
    } else if (event == "test.bad_utf8") {
      ++bad_utf8;
      // The bytes FF and C0 are each replaced by one U+FFFD, which is EF BF BD in UTF-8.
      EXPECT_EQ(j.at("text").get<std::string>(), "a\xEF\xBF\xBD\xEF\xBF\xBDz");
    } else if (j["event"] == "test.bare") {
      // The bare string was written as an object with the string as its event, or the checks above
      // would have failed.
      ++bare;
    }
  }
  // Two children, each with 8 * 400 lines and the two single ones: 6404.
  EXPECT_EQ(lines, 2 * (kThreads * kPerThread + 2));
  EXPECT_EQ(bad_utf8, 2);
  EXPECT_EQ(bare, 2);
  ::unlink(path);
}

TEST(TraceLogTest, UnopenableOrUnsetFileMeansOff) {
  // Three ways to be off: a path whose directory does not exist, the variable unset, and the
  // variable empty.
  auto [pid1, rc1] = RunChild("TraceLogChild.DisabledIsSilent",
                              "/nonexistent-dir/velto/trace.jsonl");
  EXPECT_EQ(rc1, 0);
  auto [pid2, rc2] = RunChild("TraceLogChild.DisabledIsSilent", nullptr);
  EXPECT_EQ(rc2, 0);
  auto [pid3, rc3] = RunChild("TraceLogChild.DisabledIsSilent", "");
  EXPECT_EQ(rc3, 0);
}

TEST(TraceLogChild, WritesTwoEvents) {
  if (!IsChild())
    GTEST_SKIP() << "child only";
  Trace({{"event", "test.first"}});
  Trace({{"event", "test.second"}});
}

// VELTO_TRACE_TIME=1 adds the steady clock, comparable across processes;
// without it an event has exactly the fields it had.
TEST(TraceLogTest, TimesOnlyWhenAsked) {
  for (const bool timed : {false, true}) {
    SCOPED_TRACE(timed);
    char path[] = "/tmp/velto_trace_XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    if (timed)
      ::setenv("VELTO_TRACE_TIME", "1", 1);
    // Taken on both sides of the child's life, so its stamps must fall between them.
    const auto before = std::chrono::steady_clock::now();
    auto [pid, rc] = RunChild("TraceLogChild.WritesTwoEvents", path);
    const auto after = std::chrono::steady_clock::now();
    ::unsetenv("VELTO_TRACE_TIME");
    // The variable has been unset before this check, since a failed ASSERT leaves the test at once
    // and would carry it into later ones.
    ASSERT_EQ(rc, 0);
    std::ifstream in(path);
    std::vector<nlohmann::json> events;
    std::string line;
    while (std::getline(in, line))
      events.push_back(nlohmann::json::parse(line));
    ::unlink(path);
    ASSERT_EQ(events.size(), 2u);
    if (!timed) {
      // Compares the whole object, so one extra field fails the untimed case.
      EXPECT_EQ(events[0],
                (nlohmann::json{{"event", "test.first"}, {"pid", pid}}));
      continue;
    }
    auto micros = [](std::chrono::steady_clock::time_point t) {
      return std::chrono::duration_cast<std::chrono::microseconds>(
                 t.time_since_epoch())
          .count();
    };
    const int64_t first = events[0].at("mono_us").get<int64_t>();
    const int64_t second = events[1].at("mono_us").get<int64_t>();
    EXPECT_LE(micros(before), first);
    EXPECT_LE(first, second);
    EXPECT_LE(second, micros(after));
    // The test's main thread: the system's id, and no name of ours.
    EXPECT_EQ(events[1].at("tid"), pid);
    // The four are event, pid, mono_us and tid, so there is no thread name.
    EXPECT_EQ(events[1].size(), 4u) << events[1];
  }
}

// A timed event names the thread it was logged on: by the name the thread
// gave itself, whole, else by the platform thread it is; one with neither
// has only its id.
TEST(TraceLogTest, TimedEventsNameTheirThread) {
  struct Case {
    const char* given;  // null: none
    std::optional<CefThreadId> registered;
    const char* logged;  // null: no "thread"
  };
  // Linux keeps only 15 characters of a thread's name, so the long name can be logged whole only
  // if it is not read back from the system.
  const Case cases[] = {
      {"ipc-reader", std::nullopt, "ipc-reader"},
      {"a-name-longer-than-the-os-keeps", std::nullopt,
       "a-name-longer-than-the-os-keeps"},
      {nullptr, TID_UI, "ui"},
      {nullptr, TID_RENDERER, "render"},
      {"io", TID_IO, "io"},
      {nullptr, std::nullopt, nullptr},
  };
  TraceSinkForTesting sink(TraceSinkForTesting::Times::kTimed);
  std::vector<int64_t> tids;
  for (const Case& c : cases) {
    // A fresh thread for each case, so no name carries over to the next. Each is joined before
    // another starts, so tids needs no lock and stays in the order of the cases.
    std::thread([&] {
      if (c.given)
        os::SetCurrentThreadName(c.given);
      if (c.registered)
        RegisterNamedThread(*c.registered, nullptr);
      tids.push_back(os::CurrentThreadId());
      Trace({{"event", "test.thread"}});
    }).join();
  }
  const std::vector<nlohmann::json> events = sink.EventsNamed("test.thread");
  ASSERT_EQ(events.size(), std::size(cases));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(events[i].dump());
    EXPECT_EQ(events[i].at("tid"), tids[i]);
    // On Linux only the main thread's id equals the process id, so this shows that the event
    // carries the worker's own.
    EXPECT_NE(tids[i], ::getpid());
    if (cases[i].logged)
      EXPECT_EQ(events[i].at("thread"), cases[i].logged);
    else
      EXPECT_FALSE(events[i].contains("thread"));
  }
}

// The test sink gets what the file would, whole, from every thread.
TEST(TraceSinkTest, CollectsEachLineAsTheFileGetsIt) {
  TraceSinkForTesting sink;
  EXPECT_TRUE(TraceEnabled());
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i)
        Trace({{"event", "test.line"}, {"thread", t}, {"seq", i}});
    });
  }
  for (auto& th : threads)
    th.join();
  Trace({{"event", "test.bad_utf8"}, {"text", std::string("a\xFF\xC0z")}});
  Trace(nlohmann::json("test.bare"));

  const std::vector<nlohmann::json> events = sink.Events();
  ASSERT_EQ(events.size(), static_cast<size_t>(kThreads * kPerThread + 2));
  std::map<int, int> next_seq;
  for (const nlohmann::json& event : events) {
    EXPECT_EQ(event.at("pid"), static_cast<int64_t>(::getpid()));
    if (event["event"] == "test.line") {
      // Threads may interleave in the sink, but each one's numbers must come as 0, 1, 2 and so on.
      EXPECT_EQ(event.at("seq"), next_seq[event.at("thread").get<int>()]++);
    }
  }
  // The map gains an entry only for a thread whose line was seen, so eight entries mean that each
  // thread was heard.
  EXPECT_EQ(next_seq.size(), static_cast<size_t>(kThreads));
  EXPECT_EQ(sink.EventsNamed("test.line").size(),
            static_cast<size_t>(kThreads * kPerThread));
  // Both single events were traced after the joins, so they are the last two of the 3202.
  EXPECT_EQ(events[events.size() - 2]["text"], "a\xEF\xBF\xBD\xEF\xBF\xBDz");
  EXPECT_EQ(events.back()["event"], "test.bare");
}

// The latest sink collects, and only while it lives.
TEST(TraceSinkTest, NestedSinksCollectInTurn) {
  TraceSinkForTesting outer;
  Trace({{"event", "test.first"}});
  {
    TraceSinkForTesting inner;
    Trace({{"event", "test.second"}});
    ASSERT_EQ(inner.Events().size(), 1u);
    EXPECT_EQ(inner.Events()[0]["event"], "test.second");
  }
  // The inner sink is gone, so this event goes to the outer one again; the second event never
  // reached it.
  Trace({{"event", "test.third"}});
  const std::vector<nlohmann::json> events = outer.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "test.first");
  EXPECT_EQ(events[1]["event"], "test.third");
}

}  // namespace
}  // namespace velto
