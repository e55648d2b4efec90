// Base fixture for tests that run veltoRenderer as a user would.
#ifndef TESTS_E2E_RENDERER_TEST_H_
#define TESTS_E2E_RENDERER_TEST_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/renderer_ends.h"
#include "tests/e2e/scoped_temp_dir.h"
#include "tests/e2e/test_env.h"
#include "tests/e2e/trace_file.h"

namespace velto::e2e {

// Each test gets its own directory and event log. Everything a test starts
// is killed and reaped when it ends, passed or not. Then, whatever the test
// checked itself, it fails if a program it started left a sanitizer's
// report on its standard error (renderers write to their browser
// process's), or if a renderer in its event log did not end by its own exit
// with 0 and the test did not say it would (ExpectRendererEnds).
class RendererTest : public ::testing::Test {
 protected:
  RendererTest();
  ~RendererTest() override;

  void TearDown() override;

  const std::filesystem::path& temp_dir() const { return temp_dir_.path(); }
  const TraceFile& trace() const { return trace_; }

  // Starts |program| (default: the built executable) with VELTO_TRACE set
  // to this test's log. Fails the test and returns nullptr if it cannot.
  ChildProcess* Start(const std::vector<std::string>& args,
                      const std::filesystem::path& program = RendererPath(),
                      const std::map<std::string, std::string>& env = {},
                      const ChildProcessIo& io = {});

  // Waits for |done| on the log, or for |process| to end; fails the test
  // with the log and the output of |process| if |done| does not hold then.
  // Returns the log as it was.
  Events WaitForEvents(const std::function<bool(const Events&)>& done,
                       ChildProcess* process,
                       const char* what);

  // Closes the window (SIGTERM) and waits for |process| to end; -1 if it
  // does not.
  int CloseAndWait(ChildProcess* process);

  // This test ends |count| renderers by |end| on purpose (more calls add
  // up). The renderers that do not end by their own exit with 0 must be
  // exactly the ones declared.
  void ExpectRendererEnds(RendererEnd end, int count = 1);

 private:
  void CheckRendererEnds(const Events& events) const;
  void CheckNoSanitizerReport(const std::filesystem::path& stderr_path) const;
  // Kills platform processes named in the log that survived the groups
  // being killed: they escaped them, and would be left behind.
  void KillStrays();

  ScopedTempDir temp_dir_;
  TraceFile trace_;
  std::vector<std::unique_ptr<ChildProcess>> processes_;
  RendererEndCounts expected_ends_;
};

}  // namespace velto::e2e

#endif  // TESTS_E2E_RENDERER_TEST_H_
