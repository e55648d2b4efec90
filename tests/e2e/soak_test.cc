// Reloads without end: no script handler outlives its context, and the
// renderer's resident size stays flat once warm. The sizes are measured and
// printed; only a generous bound is asserted.
//
// VELTO_SOAK_RELOADS sets the number of reloads (default 1000); see
// docs/reliability.md for the long run.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/common/frame_ids.h"
#include "tests/e2e/host_test.h"
#include "tests/e2e/proc_stats.h"

namespace velto::e2e {
namespace {

constexpr char kFrameLoaded[] = "soak:frame";
constexpr int kDefaultReloads = 1000;
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// V8 collects when it likes: sizes swing widely between samples.
constexpr double kGrowthFactorBound = 1.5;
constexpr long kGrowthSlackKb = 16 * 1024;

int ReloadCount() {
  const char* value = std::getenv("VELTO_SOAK_RELOADS");
  const int count = value ? std::atoi(value) : 0;
  return count > 0 ? count : kDefaultReloads;
}

struct Sample {
  int loads;
  long renderer_kb;
  long host_kb;
};

// The largest sizes seen while the load count was in [from, to].
Sample PeakBetween(const std::vector<Sample>& samples, int from, int to) {
  Sample peak{from, 0, 0};
  for (const Sample& s : samples) {
    if (s.loads < from || s.loads > to)
      continue;
    peak.renderer_kb = std::max(peak.renderer_kb, s.renderer_kb);
    peak.host_kb = std::max(peak.host_kb, s.host_kb);
  }
  return peak;
}

// Counts the lines of a growing file that hold |text|, reading each byte
// once.
class LineCounter {
 public:
  explicit LineCounter(std::string text) : text_(std::move(text)) {}

  int Update(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset_));
    for (std::string line; std::getline(in, line);) {
      if (in.eof()) {
        // No newline yet: the line is still being written.
        break;
      }
      offset_ += line.size() + 1;
      if (line.find(text_) != std::string::npos)
        ++count_;
    }
    return count_;
  }

 private:
  const std::string text_;
  uint64_t offset_ = 0;
  int count_ = 0;
};

class SoakTest : public HostTest {};

TEST_F(SoakTest, ReloadsLeakNoHandlerAndKeepTheRendererFlat) {
  const int reloads = ReloadCount();
  std::vector<std::string> commands;
  for (int i = 0; i < reloads; ++i) {
    commands.push_back(WaitFor(kFrameLoaded).dump());
    commands.push_back(Command("reload").dump());
  }
  commands.push_back(WaitFor(kFrameLoaded).dump());
  commands.push_back(Command("close").dump());
  const auto start = std::chrono::steady_clock::now();
  ChildProcess* host =
      StartHost({"--url=" + PagePath("soak_page.html").string()}, commands);
  ASSERT_TRUE(host);

  // Sampled while the reloads go on; the count is read from the output.
  std::vector<Sample> samples;
  LineCounter loaded(std::string("\"") + kFrameLoaded + "\"");
  while (!host->Wait(std::chrono::milliseconds(0))) {
    const std::vector<pid_t> renderers = ChildPids(host->pid());
    const int loads = loaded.Update(host->stdout_path());
    if (renderers.size() == 1) {
      const long renderer = StatusKb(renderers[0], "VmRSS").value_or(0);
      const long own = StatusKb(host->pid(), "VmRSS").value_or(0);
      if (renderer > 0 && own > 0)
        samples.push_back({loads, renderer, own});
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  const HostRun run = Finish(host);
  ASSERT_EQ(run.exit_code, 0) << run.description;
  ASSERT_EQ(run.calls.size(), static_cast<size_t>(reloads) + 1);

  // Every release lets go of the context's handlers: the main frame's, seen
  // after its sub-frame's, leaves none at all.
  const int64_t main_frame = velto::MainFrameId(1);
  int main_releases = 0;
  int frame_releases = 0;
  std::vector<int64_t> held_after_frame;
  for (const nlohmann::json& event : Filter(run.events, "context.release")) {
    const int64_t held = event.value("held_handlers", int64_t{-1});
    if (event.value("frame", int64_t{0}) == main_frame) {
      ++main_releases;
      EXPECT_EQ(held, 0) << "after main frame release " << main_releases;
      // The page's tree and its frame's went with them.
      EXPECT_EQ(event.value("live_nodes", int64_t{-1}), 0)
          << "after main frame release " << main_releases;
    } else {
      ++frame_releases;
      held_after_frame.push_back(held);
    }
  }
  EXPECT_EQ(main_releases, reloads + 1);
  EXPECT_EQ(frame_releases, reloads + 1);
  ASSERT_FALSE(held_after_frame.empty());
  EXPECT_EQ(std::count(held_after_frame.begin(), held_after_frame.end(),
                       held_after_frame.front()),
            static_cast<long>(held_after_frame.size()))
      << "handlers held after a sub-frame release grew";

  // Warm after a tenth of the run; compared with its last twentieth.
  const int warm = reloads / 10;
  const int span = std::max(1, reloads / 20);
  const Sample early = PeakBetween(samples, warm, warm + span);
  const Sample late = PeakBetween(samples, reloads - span, reloads + 1);
  ASSERT_GT(early.renderer_kb, 0) << "no sample after warm-up";
  ASSERT_GT(late.renderer_kb, 0) << "no sample at the end";
  if (ResidentSizesAreMeaningful()) {
    EXPECT_LT(late.renderer_kb,
              early.renderer_kb * kGrowthFactorBound + kGrowthSlackKb);
    EXPECT_LT(late.host_kb,
              early.host_kb * kGrowthFactorBound + kGrowthSlackKb);
  }
  std::cout << "[ measured ] " << reloads << " reloads in " << seconds
            << " s; peak RSS around reload " << warm << ": renderer "
            << early.renderer_kb << " kB, velto-host " << early.host_kb
            << " kB; over the last " << span << ": renderer "
            << late.renderer_kb << " kB, velto-host " << late.host_kb
            << " kB\n";
  for (int i = 1; i <= 10; ++i) {
    const Sample peak =
        PeakBetween(samples, reloads * (i - 1) / 10, reloads * i / 10);
    std::cout << "[ measured ] loads " << reloads * (i - 1) / 10 << "-"
              << reloads * i / 10 << ": renderer " << peak.renderer_kb
              << " kB, velto-host " << peak.host_kb << " kB\n";
  }
}

}  // namespace
}  // namespace velto::e2e
