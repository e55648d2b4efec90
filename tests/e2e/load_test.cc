// Many calls at once: every message arrives exactly once, in each browser's
// own call order, and the processes stay bounded in size because each
// receiver that falls behind holds its sender back.

#include <signal.h>

#include <chrono>
#include <iostream>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/call_order_checker.h"
#include "tests/e2e/proc_stats.h"
#include "tests/e2e/typed_host_test.h"

namespace velto::e2e {
namespace {

constexpr char kDone[] = "load:done";
// Far beyond a run on a loaded machine, even a sanitizer build's (150 s for
// the million); only a hang reaches it.
constexpr auto kRunLimit = std::chrono::minutes(8);
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// Each process runs at 40 to 70 MB; keeping every message in flight took the
// browser process past 350 MB.
constexpr long kPeakBoundKb = 256 * 1024;

class LoadTest : public TypedHostTest {
 protected:
  // Runs |page| until |browsers| browsers have each printed |calls| calls
  // and the end mark, then closes velto-host and checks what it printed.
  void RunLoad(std::string_view page, size_t browsers, int64_t calls) {
    const auto start = std::chrono::steady_clock::now();
    // Tracing a million calls would measure the event log.
    ChildProcess* host = StartTypedHost(
        {"--url=" + PagePath(page).string(), "--trace=/dev/null"});
    ASSERT_TRUE(host);
    CallOrderChecker checker(kDone);
    std::map<pid_t, long> peaks;
    auto sample = [&] {
      for (pid_t pid : ChildPids(host->pid()))
        peaks[pid] = std::max(peaks[pid], StatusKb(pid, "VmHWM").value_or(0));
    };
    while (checker.done_count() < browsers &&
           std::chrono::steady_clock::now() - start < kRunLimit &&
           !host->Wait(std::chrono::milliseconds(0))) {
      sample();
      checker.ReadNew(host->stdout_path());
      std::this_thread::sleep_for(kPollInterval);
    }
    sample();
    const long host_peak = StatusKb(host->pid(), "VmHWM").value_or(0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    ASSERT_EQ(checker.done_count(), browsers) << host->Describe();

    ASSERT_TRUE(host->Signal(SIGTERM));
    EXPECT_EQ(host->Wait(kTimeout), 0) << host->Describe();
    for (const auto& [pid, peak] : peaks)
      EXPECT_TRUE(ProcessEndsWithin(pid, kTimeout)) << "renderer " << pid;
    checker.ReadNew(host->stdout_path());
    EXPECT_EQ(checker.error_count(), 0) << checker.errors();
    EXPECT_EQ(checker.done_count(), browsers);
    ASSERT_EQ(checker.counts().size(), browsers);
    for (const auto& [browser, count] : checker.counts())
      EXPECT_EQ(count, calls) << "browser " << browser;
    EXPECT_EQ(host->ReadStderr(), "");

    long renderer_peak = 0;
    for (const auto& [pid, peak] : peaks)
      renderer_peak = std::max(renderer_peak, peak);
    if (ResidentSizesAreMeaningful()) {
      EXPECT_LT(host_peak, kPeakBoundKb);
      EXPECT_LT(renderer_peak, kPeakBoundKb);
    }
    std::cout << "[ measured ] " << browsers << " x " << calls << " calls in "
              << seconds << " s; peak RSS: velto-host " << host_peak
              << " kB, largest renderer " << renderer_peak << " kB ("
              << peaks.size() << " renderers)\n";
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("host_peak_rss_kb", std::to_string(host_peak));
    RecordProperty("renderer_peak_rss_kb", std::to_string(renderer_peak));
  }
};

TEST_F(LoadTest, MillionCallsFromOnePageArriveOnceInOrder) {
  RunLoad("load_million.html", 1, 1'000'000);
}

TEST_F(LoadTest, EightBrowsersEachGetTheirCallsOnceInOrder) {
  RunLoad("load_eight.html", 8, 100'000);
}

}  // namespace
}  // namespace velto::e2e
