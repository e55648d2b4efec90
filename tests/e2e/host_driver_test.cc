// velto-host driven by a program: commands written to a pipe run as they
// arrive, and what a message prints can be read before the next command is
// written. A file given as input is still checked whole before anything
// starts.

#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"
#include "tests/e2e/test_env.h"
#include "tests/e2e/typed_host_test.h"

namespace velto::e2e {
namespace {

using nlohmann::json;

std::string IdlePage() {
  return "--url=" + PagePath("host_idle.html").string();
}

class HostDriverTest : public HostTest {
 protected:
  // velto-host on the idle page with its standard input and output piped
  // to this test, which plays the driving program.
  ChildProcess* StartDriven() {
    ChildProcessIo io;
    io.stdin_pipe = true;
    io.stdout_pipe = true;
    host_ = Start({IdlePage(), RunTimeoutSwitch()}, HostPath(), {}, io);
    return host_;
  }

  void Send(const std::string& text) {
    ASSERT_TRUE(host_->WriteStdin(text)) << text;
  }
  void Send(const json& command) { Send(command.dump() + "\n"); }

  // The next message velto-host prints, as a call; empty if none comes.
  Call ReadCall() {
    const std::optional<std::string> line = host_->ReadStdoutLine(kTimeout);
    if (!line) {
      ADD_FAILURE() << "no line came\n" << host_->Describe();
      return {};
    }
    const std::vector<Call> calls = ParseCalls(*line + "\n");
    return calls.size() == 1 ? calls[0] : Call();
  }

  ChildProcess* host_ = nullptr;
};

TEST_F(HostDriverTest, EachCommandRunsOnceTheDriverHasReadWhatCameBefore) {
  ASSERT_NE(StartDriven(), nullptr);
  // The pipe stays open throughout: nothing may wait for its end.
  ASSERT_EQ(ReadCall(), (Call{"getToken", "idle"}));
  Send(Exec("getToken('driven:1')"));
  ASSERT_EQ(ReadCall(), (Call{"getToken", "driven:1"}));
  Send(Exec("supportPK('driven:2')"));
  ASSERT_EQ(ReadCall(), (Call{"supportPK", "driven:2"}));
  Send(Command("close"));
  EXPECT_EQ(host_->ReadStdoutLine(kTimeout), std::nullopt)
      << "output after the close: " << host_->Describe();

  const HostRun run = Finish(host_);
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.stderr_text, "");
  EXPECT_EQ(run.calls.size(), 3u) << run.description;
}

// More than one write's worth of lines, then a last one: the last must show
// while velto-host waits for the next command, not when it exits.
TEST_F(HostDriverTest, ABurstIsReadableToItsLastLineWhileTheHostWaits) {
  constexpr int kCalls = 20000;
  ASSERT_NE(StartDriven(), nullptr);
  ASSERT_EQ(ReadCall(), (Call{"getToken", "idle"}));
  Send(Exec("for (var i = 0; i < " + std::to_string(kCalls) +
            "; i++) getToken(String(i)); isCefStyle('burst:done');"));
  for (int i = 0; i < kCalls; ++i) {
    const Call call = ReadCall();
    ASSERT_EQ(call, (Call{"getToken", std::to_string(i)})) << "message " << i;
  }
  ASSERT_EQ(ReadCall(), (Call{"isCefStyle", "burst:done"}));
  Send(Exec("getToken('after:burst')"));
  ASSERT_EQ(ReadCall(), (Call{"getToken", "after:burst"}));
  Send(Command("close"));
  EXPECT_EQ(Finish(host_).exit_code, 0);
}

// A bad line ends the run when it arrives; what ran before it stays done,
// and nothing after it runs.
struct LateBadLineCase {
  const char* name;
  // Written after the first command, before the bad line.
  const char* between;
  const char* bad_line;
  // The whole of standard error.
  const char* says;
};

void PrintTo(const LateBadLineCase& c, std::ostream* os) {
  *os << c.name;
}

class HostLateBadLineTest
    : public HostDriverTest,
      public ::testing::WithParamInterface<LateBadLineCase> {};

TEST_P(HostLateBadLineTest, EndsTheRunWithTwoAndKeepsWhatCameBefore) {
  const LateBadLineCase& c = GetParam();
  ASSERT_NE(StartDriven(), nullptr);
  ASSERT_EQ(ReadCall(), (Call{"getToken", "idle"}));
  Send(Exec("getToken('before')"));
  ASSERT_EQ(ReadCall(), (Call{"getToken", "before"}));
  Send(std::string(c.between) + c.bad_line + "\n" +
       Exec("getToken('after')").dump() + "\n");

  const HostRun run = Finish(host_);
  EXPECT_EQ(run.exit_code, 2) << run.description;
  EXPECT_EQ(run.stderr_text, c.says);
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"getToken", "idle"}, {"getToken", "before"}}))
      << run.description;
}

INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostLateBadLineTest,
    ::testing::Values(
        LateBadLineCase{"UnknownCommand", "", R"({"cmd":"jump"})",
                        "velto-host: stdin line 2: unknown command \"jump\"\n"},
        LateBadLineCase{"NotJson", "", "navigate there",
                        "velto-host: stdin line 2: not JSON: navigate there\n"},
        // Blank lines are no commands, but they are lines.
        LateBadLineCase{
            "AfterBlankLines", "\n  \n\r\n", R"({"cmd":"wait","ms":-1})",
            "velto-host: stdin line 5: \"ms\" must be a whole number from 0 "
            "to 2147483647\n"},
        LateBadLineCase{"AfterAGoodCommand",
                        R"({"cmd":"wait","ms":0})"
                        "\n",
                        R"({"cmd":"close","forse":true})",
                        "velto-host: stdin line 3: \"close\" has no field "
                        "\"forse\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Commands written at once and the pipe closed, as `printf ... | velto-host`
// does: they run as they would from a file.
struct ClosedPipeCase {
  const char* name;
  bool last_line_ended;
};

void PrintTo(const ClosedPipeCase& c, std::ostream* os) {
  *os << c.name;
}

class HostClosedPipeTest
    : public HostDriverTest,
      public ::testing::WithParamInterface<ClosedPipeCase> {};

TEST_P(HostClosedPipeTest, RunsEveryCommand) {
  ASSERT_NE(StartDriven(), nullptr);
  Send(WaitFor("idle").dump() + "\n" + Command("close").dump() +
       (GetParam().last_line_ended ? "\n" : ""));
  host_->CloseStdin();
  const HostRun run = Finish(host_);
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.stderr_text, "");
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getToken", "idle"}}))
      << run.description;
}

INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostClosedPipeTest,
    ::testing::Values(ClosedPipeCase{"EachLineEnded", true},
                      // The end of input ends the last line.
                      ClosedPipeCase{"LastLineWithoutNewline", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard input redirected from a file (`velto-host < file`) is all there
// already, so it is checked as --commands=FILE is.
class HostStdinFileTest : public HostTest {
 protected:
  HostRun RunWithStdinFile(const std::vector<std::string>& lines) {
    ChildProcessIo io;
    io.stdin_path = temp_dir() / "commands.jsonl";
    std::ofstream out(io.stdin_path);
    for (const std::string& line : lines) {
      out << line << "\n";
    }
    out.close();
    ChildProcess* process =
        Start({IdlePage(), RunTimeoutSwitch()}, HostPath(), {}, io);
    return process ? Finish(process) : HostRun();
  }
};

TEST_F(HostStdinFileTest, IsCheckedWholeBeforeAnythingStarts) {
  const HostRun run = RunWithStdinFile(
      {Command("reload").dump(), "", R"({"cmd":"wait","ms":-1})"});
  EXPECT_EQ(run.exit_code, 2) << run.description;
  EXPECT_EQ(run.stderr_text,
            "velto-host: stdin line 3: \"ms\" must be a whole number from 0 "
            "to 2147483647\n");
  EXPECT_EQ(run.stdout_text, "");
  EXPECT_TRUE(Filter(run.events, "process.start").empty()) << Dump(run.events);
}

TEST_F(HostStdinFileTest, RunsItsCommands) {
  const HostRun run =
      RunWithStdinFile({WaitFor("idle").dump(), Command("close").dump()});
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getToken", "idle"}}))
      << run.description;
}

// A terminal reads the same way as a pipe.
class HostTypedBadLineTest : public TypedHostTest {};

TEST_F(HostTypedBadLineTest, ABadLineTypedLateEndsTheRunWithTwo) {
  ChildProcess* host = StartTypedHost({IdlePage(), RunTimeoutSwitch()});
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(WaitForOutput(host, "idle")) << host->Describe();
  Type(Exec("getToken('before')"));
  ASSERT_TRUE(WaitForOutput(host, "before")) << host->Describe();
  Type(Command("jump"));
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 2) << run.description;
  EXPECT_EQ(run.stderr_text,
            "velto-host: stdin line 2: unknown command \"jump\"\n");
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"getToken", "idle"}, {"getToken", "before"}}))
      << run.description;
}

}  // namespace
}  // namespace velto::e2e
