// The event log's appends from several processes at once, as the browser
// and its renderers write it: every line lands whole and none is lost. The
// appending processes are this program again, running only the child test.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "platform/os/append_file.h"
#include "tests/windows/launched_process.h"
#include "tests/windows/temp_directory.h"
#include "tests/windows/wine_test_util.h"

namespace velto::test {
namespace {

constexpr int kChildren = 3;
constexpr int kLinesPerChild = 3000;

// Runs only in a child, which LaunchedProcess gives the file as VELTO_TRACE.
TEST(AppendFileChild, AppendsNumberedLines) {
  const char* path = std::getenv("VELTO_TRACE");
  if (!path)
    GTEST_SKIP() << "child only";
  const int fd = os::OpenForAppend(path);
  ASSERT_GE(fd, 0);
  const DWORD pid = GetCurrentProcessId();
  for (int i = 0; i < kLinesPerChild; ++i) {
    // Long and of varying length, so that spliced writes would show.
    const nlohmann::json line = {
        {"pid", pid},
        {"seq", i},
        {"pad", std::string(static_cast<size_t>(50 + (i * 37) % 400), 'x')}};
    os::AppendToFile(fd, line.dump() + "\n");
  }
}

TEST(AppendFileTest, LinesOfProcessesAppendingAtOnceLandWhole) {
  TempDirectory temp;
  ASSERT_FALSE(temp.path().empty());
  const std::wstring path = temp.File(L"lines.jsonl");
  wchar_t self[MAX_PATH] = {};
  ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::vector<std::unique_ptr<LaunchedProcess>> children;
  for (int i = 0; i < kChildren; ++i) {
    children.push_back(LaunchedProcess::Start(
        self, L"--gtest_filter=AppendFileChild.AppendsNumberedLines", path));
    ASSERT_TRUE(children.back());
  }
  for (const std::unique_ptr<LaunchedProcess>& child : children)
    ASSERT_EQ(child->WaitForExit(kExitTimeoutMs), 0u);

  std::ifstream file(path.c_str(), std::ios::binary);
  std::map<int64_t, int> next_seq;
  int lines = 0;
  for (std::string line; std::getline(file, line);) {
    ++lines;
    const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << "line " << lines << ": " << line;
    const int64_t pid = parsed.value("pid", int64_t{-1});
    EXPECT_EQ(parsed.value("seq", -1), next_seq[pid]++) << line;
  }
  EXPECT_EQ(lines, kChildren * kLinesPerChild);
  EXPECT_EQ(next_seq.size(), static_cast<size_t>(kChildren));
}

}  // namespace
}  // namespace velto::test
