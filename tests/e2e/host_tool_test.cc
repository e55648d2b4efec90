// velto-host itself: its help, the input it refuses, how a run ends, and the
// forms of --url and --trace.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"
#include "tests/e2e/test_env.h"

namespace velto::e2e {
namespace {

using nlohmann::json;

// Passes the page as a plain path, leaving it to velto-host to make a URL of it.
std::string UrlOf(std::string_view page) {
  return "--url=" + PagePath(page).string();
}

class HostToolTest : public HostTest {};

// Checks the help text by substrings, so wording and layout may change while each listed switch,
// command field and report form has to stay.
TEST_F(HostToolTest, HelpDocumentsEverySwitchAndCommand) {
  ChildProcess* process = StartHost({"--help"});
  ASSERT_NE(process, nullptr);
  // Not Finish(): this output is no list of messages.
  ASSERT_EQ(process->Wait(kTimeout), 0) << process->Describe();
  const std::string help = process->ReadStdout();
  EXPECT_EQ(process->ReadStderr(), "");
  // The raw strings include their quotation marks: the help has to show "cmd":"navigate" exactly
  // as a command line would spell it.
  for (const char* text : {"--url=",
                           "--timeout=",
                           "--trace=",
                           "--trace-format=jsonl|chrome",
                           "https://ui.perfetto.dev",
                           "--renderer=",
                           "--commands=",
                           "--dialog=ok|cancel",
                           "--prompt-text=",
                           "--leave-page=yes|no",
                           "--console=none|error|warning|info|all",
                           "--web-security=on|off",
                           "--file-access-from-file-urls=on|off",
                           "--universal-access-from-file-urls=on|off",
                           "--allow-running-insecure-content=on|off",
                           "--javascript-open-windows=on|off",
                           "--help",
                           R"("cmd":"navigate")",
                           R"("type")",
                           R"("link")",
                           R"("form")",
                           R"("resubmit")",
                           R"("other")",
                           R"("cmd":"back")",
                           R"("cmd":"forward")",
                           R"("cmd":"reload")",
                           R"("cmd":"exec")",
                           R"("cmd":"close")",
                           R"("force")",
                           R"("cmd":"wait","ms")",
                           R"("cmd":"wait","for")",
                           R"("cmd":"send")",
                           R"("cmd":"context_menu","x")",
                           R"("choose")",
                           "renderer PID crashed: signal 11 (SIGSEGV)",
                           "crashed: exception 0xC0000005",
                           "renderer PID exited with code N",
                           "renderer PID was killed",
                           "renderer PID ended by the platform: REASON",
                           R"("unload timeout")",
                           R"("protocol error")",
                           R"("exit timeout")",
                           "otherwise 4 when a renderer crashed",
                           "velto-host: console error ",
                           "console warning ",
                           "is one line",
                           "Example"}) {
    // The loop uses EXPECT, so one run names each missing text instead of stopping at the first.
    EXPECT_NE(help.find(text), std::string::npos) << "no " << text << " in\n"
                                                  << help;
  }
  // Asking for help must not log a single event, which shows that no browser or renderer was
  // started on the way.
  EXPECT_TRUE(trace().Read().empty()) << Dump(trace().Read());
}

// Bad input ends the run before anything starts. In |args|, "{pages}"
// stands for the directory of the pages and "{temp}" for the test's own.
struct RefusedCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters and digits.
  const char* name;
  // Expanded by the test before use, since neither directory can be written into a static table.
  std::vector<std::string> args;
  // Passed on as they stand, without expanding tokens. When empty, StartHost adds no --commands
  // switch at all.
  std::vector<std::string> command_lines;
  // Part of the one line on standard error.
  const char* says;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it, a
// failure would show the struct as raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class HostRefusedInputTest : public HostTest,
                             public ::testing::WithParamInterface<RefusedCase> {
 protected:
  // Replaces both tokens wherever they occur. PagePath("") ends in a slash, so
  // "{pages}host_idle.html" needs none of its own, while the cases with "{temp}" write the slash
  // themselves, as in "{temp}/nothing".
  std::string Expand(std::string arg) const {
    for (const auto& [token, value] :
         {std::pair<std::string, std::string>{"{pages}", PagePath("").string()},
          {"{temp}", temp_dir().string()}}) {
      // Each search starts again from the front, so the loop ends only because neither directory's
      // path contains its own token.
      for (size_t at; (at = arg.find(token)) != std::string::npos;) {
        arg.replace(at, token.size(), value);
      }
    }
    return arg;
  }
};

// One body serves all the refusals: exit code 2, a single line on standard error that names the
// problem, nothing on standard output and no process started.
TEST_P(HostRefusedInputTest, ExitsTwoWithOneLineAndStartsNothing) {
  const RefusedCase& c = GetParam();
  std::vector<std::string> args;
  for (const std::string& arg : c.args) {
    args.push_back(Expand(arg));
  }
  ChildProcess* process = StartHost(args, c.command_lines);
  ASSERT_NE(process, nullptr);
  // Finish can be used here, unlike for the help: with empty standard output there is no line for
  // ParseCalls to object to.
  const HostRun run = Finish(process);

  EXPECT_EQ(run.exit_code, 2) << run.description;
  EXPECT_TRUE(run.stderr_text.starts_with("velto-host: ")) << run.stderr_text;
  EXPECT_TRUE(run.stderr_text.ends_with("\n")) << run.stderr_text;
  // The first newline must also be the last character. Empty text would pass this comparison,
  // because find gives npos and 0 - 1 wraps to the same value; the prefix check above is what
  // rules that out.
  EXPECT_EQ(run.stderr_text.find('\n'), run.stderr_text.size() - 1)
      << "more than one line: " << run.stderr_text;
  // Looks only for the telling part, such as the switch or the field at fault, so the rest of the
  // sentence may be reworded.
  EXPECT_NE(run.stderr_text.find(c.says), std::string::npos) << run.stderr_text;
  EXPECT_EQ(run.stdout_text, "");
  // The refusal has to come before the renderer is launched, not merely before the page is loaded.
  EXPECT_TRUE(Filter(run.events, "process.start").empty()) << Dump(run.events);
}

// A page that does exist, so that in the cases using it the other argument or the command line is
// what gets refused. The token is still unexpanded here.
const char kIdle[] = "--url={pages}host_idle.html";

INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostRefusedInputTest,
    ::testing::Values(
        RefusedCase{"UnknownSwitch", {kIdle, "--colour=red"}, {}, "--colour"},
        RefusedCase{"SwitchInUpperCase",
                    {"--URL={pages}host_idle.html"},
                    {},
                    "--URL"},
        RefusedCase{"NoUrl", {RunTimeoutSwitch()}, {}, "--url"},
        RefusedCase{"EmptyUrl", {"--url="}, {}, "--url"},
        RefusedCase{"UrlGivenTwice", {kIdle, kIdle}, {}, "more than once"},
        RefusedCase{"ArgumentThatIsNoSwitch",
                    {kIdle, "host_idle.html"},
                    {},
                    "host_idle.html"},
        RefusedCase{"PageFileMissing",
                    {"--url={pages}no_such_page.html"},
                    {},
                    "no_such_page.html"},
        RefusedCase{"PageIsADirectory", {"--url={pages}"}, {}, "directory"},
        RefusedCase{"TimeoutZero", {kIdle, "--timeout=0"}, {}, "--timeout"},
        RefusedCase{"TimeoutNegative",
                    {kIdle, "--timeout=-5"},
                    {},
                    "--timeout"},
        RefusedCase{"TimeoutFraction",
                    {kIdle, "--timeout=1.5"},
                    {},
                    "--timeout"},
        RefusedCase{"TimeoutWord", {kIdle, "--timeout=soon"}, {}, "soon"},
        RefusedCase{"RendererMissing",
                    {kIdle, "--renderer={temp}/nothing"},
                    {},
                    "renderer"},
        RefusedCase{"DialogNeitherOkNorCancel",
                    {kIdle, "--dialog=maybe"},
                    {},
                    "--dialog must be ok or cancel"},
        RefusedCase{"DialogInUpperCase",
                    {kIdle, "--dialog=OK"},
                    {},
                    "--dialog must be ok or cancel"},
        RefusedCase{"DialogEmpty", {kIdle, "--dialog="}, {}, "--dialog"},
        RefusedCase{"DialogGivenTwice",
                    {kIdle, "--dialog=ok", "--dialog=cancel"},
                    {},
                    "more than once"},
        RefusedCase{"LeavePageEmpty",
                    {kIdle, "--leave-page="},
                    {},
                    "--leave-page"},
        RefusedCase{"LeavePageAsBoolean",
                    {kIdle, "--leave-page=true"},
                    {},
                    "--leave-page must be yes or no"},
        // Empty is an answer; no value at all is not.
        RefusedCase{"PromptTextWithoutValue",
                    {kIdle, "--prompt-text"},
                    {},
                    "--prompt-text"},
        RefusedCase{"PromptTextGivenTwice",
                    {kIdle, "--prompt-text=a", "--prompt-text="},
                    {},
                    "more than once"},
        RefusedCase{"ConsoleLevelUnknown",
                    {kIdle, "--console=debug"},
                    {},
                    "--console must be none, error, warning, info or all, "
                    "not \"debug\""},
        RefusedCase{"ConsoleEmpty", {kIdle, "--console="}, {}, "--console"},
        RefusedCase{"ConsoleGivenTwice",
                    {kIdle, "--console=all", "--console=none"},
                    {},
                    "more than once"},
        RefusedCase{"JavascriptNeitherOnNorOff",
                    {kIdle, "--javascript=no"},
                    {},
                    "--javascript must be on or off"},
        RefusedCase{"WebSecurityAsBoolean",
                    {kIdle, "--web-security=false"},
                    {},
                    "--web-security must be on or off"},
        RefusedCase{"CachePathEmpty",
                    {kIdle, "--cache-path="},
                    {},
                    "--cache-path"},
        RefusedCase{"CachePathIsAFile",
                    {kIdle, "--cache-path={pages}host_idle.html"},
                    {},
                    "not a directory"},
        RefusedCase{"TraceInMissingDirectory",
                    {kIdle, "--trace={temp}/no/such/dir/trace.jsonl"},
                    {},
                    "event log"},
        RefusedCase{"ChromeTraceWithoutFile",
                    {kIdle, "--trace-format=chrome"},
                    {},
                    "needs --trace=FILE"},
        RefusedCase{"TraceFormatUnknown",
                    {kIdle, "--trace={temp}/t.json", "--trace-format=perfetto"},
                    {},
                    "--trace-format must be jsonl or chrome"},
        RefusedCase{"ChromeTraceInMissingDirectory",
                    {kIdle, "--trace={temp}/no/such/dir/t.json",
                     "--trace-format=chrome"},
                    {},
                    "event log"},
        RefusedCase{"CommandNotJson", {kIdle}, {"navigate there"}, "line 1"},
        RefusedCase{"CommandNotAnObject", {kIdle}, {R"(["back"])"}, "line 1"},
        RefusedCase{"CommandWithoutCmd", {kIdle}, {R"({"url":"x"})"}, "cmd"},
        RefusedCase{"UnknownCommand", {kIdle}, {R"({"cmd":"jump"})"}, "jump"},
        RefusedCase{"CommandInUpperCase",
                    {kIdle},
                    {R"({"cmd":"RELOAD"})"},
                    "RELOAD"},
        // Every line is checked before the first one runs.
        RefusedCase{"BadLineAfterGoodOnes",
                    {kIdle},
                    {R"({"cmd":"reload"})", "", R"({"cmd":"wait","ms":-1})"},
                    "line 3"},
        RefusedCase{"MisspeltField",
                    {kIdle},
                    {R"({"cmd":"close","forse":true})"},
                    "forse"},
        RefusedCase{"ForceNotABoolean",
                    {kIdle},
                    {R"({"cmd":"close","force":"yes"})"},
                    "force"},
        RefusedCase{"ExecWithoutCode", {kIdle}, {R"({"cmd":"exec"})"}, "code"},
        RefusedCase{"WaitWithoutWhat", {kIdle}, {R"({"cmd":"wait"})"}, "wait"},
        RefusedCase{"WaitForNotAString",
                    {kIdle},
                    {R"({"cmd":"wait","for":1})"},
                    "for"},
        RefusedCase{"WaitMsAsString",
                    {kIdle},
                    {R"({"cmd":"wait","ms":"5"})"},
                    "ms"},
        RefusedCase{"WaitMsFraction",
                    {kIdle},
                    {R"({"cmd":"wait","ms":0.5})"},
                    "ms"},
        RefusedCase{"NavigateToMissingFile",
                    {kIdle},
                    {R"({"cmd":"navigate","url":"no_such_page.html"})"},
                    "no_such_page.html"},
        RefusedCase{"UnknownNavigationType",
                    {kIdle},
                    {R"({"cmd":"navigate","url":"about:blank","type":"back"})"},
                    "back"},
        RefusedCase{"ContextMenuWithoutPlace",
                    {kIdle},
                    {R"({"cmd":"context_menu"})"},
                    R"("x")"},
        RefusedCase{"ContextMenuWithoutY",
                    {kIdle},
                    {R"({"cmd":"context_menu","x":10})"},
                    R"("y")"},
        RefusedCase{"ContextMenuXAsString",
                    {kIdle},
                    {R"({"cmd":"context_menu","x":"10","y":20})"},
                    R"("x")"},
        RefusedCase{"ContextMenuYFraction",
                    {kIdle},
                    {R"({"cmd":"context_menu","x":10,"y":2.5})"},
                    R"("y")"},
        RefusedCase{"ContextMenuXBelowInt",
                    {kIdle},
                    {R"({"cmd":"context_menu","x":-2147483649,"y":0})"},
                    R"("x")"},
        RefusedCase{
            "ContextMenuChooseBeyondInt",
            {kIdle},
            {R"({"cmd":"context_menu","x":0,"y":0,"choose":2147483648})"},
            "choose"},
        RefusedCase{"ContextMenuChooseNull",
                    {kIdle},
                    {R"({"cmd":"context_menu","x":0,"y":0,"choose":null})"},
                    "choose"},
        RefusedCase{"ContextMenuMisspeltChoose",
                    {kIdle},
                    {R"({"cmd":"context_menu","x":0,"y":0,"chose":100})"},
                    "chose"},
        RefusedCase{"SendWithoutName", {kIdle}, {R"({"cmd":"send"})"}, "name"},
        RefusedCase{"SendNestedValue",
                    {kIdle},
                    {R"({"cmd":"send","name":"x","args":["a",[1]]})"},
                    "element 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// --timeout ends the run with 3 however the renderer is doing, and takes
// the renderer with it.
struct TimeoutCase {
  // Used as the test's name suffix, under the same rules as in RefusedCase.
  const char* name;
  // A file name in tests/pages. The page must not close itself, or the run would end before the
  // time limit.
  const char* page;
  // Its script never returns, so it cannot end when its channel closes:
  // the platform ends it after its exit timeout.
  bool busy;
};

void PrintTo(const TimeoutCase& c, std::ostream* os) {
  *os << c.name;
}

class HostTimeoutTest : public HostTest,
                        public ::testing::WithParamInterface<TimeoutCase> {};

// Runs an idle and a busy page against the same one-second limit. The exit code is 3 for both;
// what differs is whether standard error has a second line about the renderer.
TEST_P(HostTimeoutTest, ExitsThreeAndLeavesNoProcessBehind) {
  // Set before the host starts, and only for the busy page. The idle page's renderer is expected
  // to end by its own exit with 0.
  if (GetParam().busy)
    ExpectRendererEnds(RendererEnd::kExitTimeout);
  // Gives its own limit in place of RunTimeoutSwitch(), because here the limit running out is the
  // result being tested, and the message below quotes its value.
  ChildProcess* process = StartHost({UrlOf(GetParam().page), "--timeout=1"});
  ASSERT_NE(process, nullptr);
  // Finish() fails the test for any process that outlives velto-host.
  const HostRun run = Finish(process);
  EXPECT_EQ(run.exit_code, 3) << run.description;
  const std::vector<pid_t> renderers = RendererPids(run.events);
  // Has to be an ASSERT: the expected text below reads renderers[0], which does not exist if no
  // renderer was started.
  ASSERT_EQ(renderers.size(), 1u) << run.description;
  // Compares the whole text, so an extra line fails too. For a busy renderer with pid 4321, the
  // second line is "velto-host: renderer 4321 ended by the platform: exit timeout"; for the idle
  // page, the timeout line stands alone.
  EXPECT_EQ(run.stderr_text,
            "velto-host: timed out after 1 s\n" +
                (GetParam().busy ? RendererLinePrefix(renderers[0]) +
                                       "ended by the platform: exit timeout\n"
                                 : ""));
  // These two show that the run really got going and that the time limit went through closing the
  // browser, rather than just ending the host.
  EXPECT_FALSE(Filter(run.events, "process.start").empty()) << run.description;
  EXPECT_FALSE(Filter(run.events, "browser.close").empty()) << run.description;
}

INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostTimeoutTest,
    ::testing::Values(TimeoutCase{"PageThatStaysOpen", "host_idle.html", false},
                      TimeoutCase{"RendererThatIsBusy", "host_busy.html",
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the exact bytes: the order of the keys, no spaces between them, and one newline at the end.
// ParseCalls would accept extra spaces, so comparing run.calls would not be enough.
TEST_F(HostToolTest, PrintsEachMessageAsOneCompactJsonLine) {
  const HostRun run = RunPage("host_close.html");
  ASSERT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(
      run.stdout_text,
      R"({"browser":1,"name":"msg_from_txrb_render","args":["getToken","closing"]})"
      "\n");
}

// velto-host writes its lines without a JSON library; they must read as the
// library's own compact form, byte for byte.
TEST_F(HostToolTest, EscapesEveryCharacterAsTheJsonLibraryDoes) {
  // The script sits in a raw string, so its backslashes reach JavaScript untouched and are decoded
  // there. The first wait holds the script back until the page has reported "idle"; the second
  // holds the close back until the script's last message is out, so none of the output is cut off.
  const HostRun run =
      RunPage("host_idle.html", {WaitFor("idle"), Exec(R"(var controls = "";
               for (var i = 0; i < 32; i++) controls += String.fromCharCode(i);
               getToken(controls + "\x7f", "\"\\/", "\ud800 lone",
                        "\u00e9\u76f4\ud83d\ude00\u2028", "");
               isCefStyle("escapes:done");)"),
                                 WaitFor("escapes:done"), Command("close")});
  ASSERT_EQ(run.exit_code, 0) << run.description;

  std::string controls;
  // Starts at the NUL character, which push_back stores like any other. Building the text from a C
  // string literal would have stopped there.
  for (char c = 0; c < 32; ++c) {
    controls.push_back(c);
  }
  const std::vector<std::vector<std::string>> args = {
      {"getToken", "idle"},
      {"getToken", controls + "\x7f", "\"\\/", "\xEF\xBF\xBD lone",
       "\xC3\xA9\xE7\x9B\xB4\xF0\x9F\x98\x80\xE2\x80\xA8", ""},
      {"isCefStyle", "escapes:done"}};
  std::string expected;
  for (const std::vector<std::string>& call : args) {
    // The ordered type writes keys as they were inserted: browser, name, args. Plain json would
    // sort them and put args first, and the comparison would fail.
    nlohmann::ordered_json line;
    line["browser"] = 1;
    line["name"] = "msg_from_txrb_render";
    line["args"] = call;
    // dump() without an indent gives the compact form, which has no newline of its own.
    expected += line.dump() + "\n";
  }
  EXPECT_EQ(run.stdout_text, expected);
}

// One way for a run to end well: a page and the commands that close it, if it does not close
// itself.
struct EndCase {
  const char* name;
  const char* page;
  // Become the lines of the command file, in this order. Empty for a page that closes itself.
  std::vector<json> commands;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class HostEndTest : public HostTest,
                    public ::testing::WithParamInterface<EndCase> {};

// However the close comes about, the outcome has to be the same: exit code 0, silence on standard
// error and one browser.close event.
TEST_P(HostEndTest, ExitsZeroOnceTheBrowserHasClosed) {
  const EndCase& c = GetParam();
  const HostRun run = RunPage(c.page, c.commands);
  EXPECT_EQ(run.exit_code, 0) << run.description;
  EXPECT_EQ(run.stderr_text, "");
  // Each of these pages sends one message, so a count of one shows that its script ran and that
  // closing neither lost nor repeated the message.
  EXPECT_EQ(run.calls.size(), 1u) << run.description;
  EXPECT_EQ(Filter(run.events, "browser.close").size(), 1u) << run.description;
}

// The commands wait for "idle" before closing, so the page's message is out by then; an earlier
// close could leave no call to count. The forced close and the timed wait are spelled out as JSON
// because Command() sets only the "cmd" field.
INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostEndTest,
    ::testing::Values(EndCase{"PageCallsWindowClose", "host_close.html", {}},
                      EndCase{"CloseCommand",
                              "host_idle.html",
                              {WaitFor("idle"), Command("close")}},
                      EndCase{"ForcedCloseCommand",
                              "host_idle.html",
                              {WaitFor("idle"),
                               {{"cmd", "close"}, {"force", true}}}},
                      EndCase{"CloseCommandAfterADelay",
                              "host_idle.html",
                              {WaitFor("idle"),
                               {{"cmd", "wait"}, {"ms", 50}},
                               Command("close")}}),
    [](const auto& info) { return std::string(info.param.name); });

// A page given as a path opens as the file URL of its absolute path, with
// what a URL cannot hold percent-encoded.
struct UrlFormCase {
  const char* name;
  // How the same page is named on the command line; the expected URL does not depend on it.
  enum class Form { kAbsolutePath, kRelativePath, kFileUrl } form;
};

void PrintTo(const UrlFormCase& c, std::ostream* os) {
  *os << c.name;
}

class HostUrlTest : public HostTest,
                    public ::testing::WithParamInterface<UrlFormCase> {};

// Opens one awkwardly named page in three forms and expects the same URL from each, as recorded in
// the browser.create event.
TEST_P(HostUrlTest, OpensThePageAtItsFileUrl) {
  const std::filesystem::path dir = temp_dir() / "dir with space";
  std::filesystem::create_directories(dir);
  // Each odd character tests one rule: a bare # would start a fragment and a bare ? a query, a
  // bare % would read as an escape, and the space and the three UTF-8 bytes may not stand in a URL
  // as they are. They become %23, %3F, %25, %20 and %E7%9B%B4.
  const std::filesystem::path page = dir / "a b#c%d?\xE7\x9B\xB4.html";
  // Copies a page that closes itself, so the run needs no commands.
  std::filesystem::copy_file(PagePath("host_close.html"), page);
  // mkdtemp names hold nothing that needs encoding.
  const std::string url = "file://" + temp_dir().string() +
                          "/dir%20with%20space/a%20b%23c%25d%3F%E7%9B%B4.html";

  std::string arg;
  switch (GetParam().form) {
    case UrlFormCase::Form::kAbsolutePath:
      arg = page.string();
      break;
    case UrlFormCase::Form::kRelativePath:
      // Relative to the test's working directory, so this form counts on velto-host being started
      // in that same directory.
      arg = std::filesystem::relative(page).string();
      break;
    case UrlFormCase::Form::kFileUrl:
      // Already encoded, and it must come through unchanged: encoding it a second time would turn
      // %20 into %2520.
      arg = url;
      break;
  }
  ChildProcess* process = StartHost({"--url=" + arg, RunTimeoutSwitch()});
  ASSERT_NE(process, nullptr);
  const HostRun run = Finish(process);
  ASSERT_EQ(run.exit_code, 0) << run.description;
  const Events browsers = Filter(run.events, "browser.create");
  // Guards the access to browsers[0] below.
  ASSERT_EQ(browsers.size(), 1u) << run.description;
  EXPECT_EQ(browsers[0].value("url", ""), url);
  // The URL alone shows only what was asked for; the page's message shows that the file was found
  // and its script ran.
  EXPECT_EQ(run.calls, (std::vector<Call>{{"getToken", "closing"}}))
      << run.description;
}

INSTANTIATE_TEST_SUITE_P(
    HostTest,
    HostUrlTest,
    ::testing::Values(
        UrlFormCase{"AbsolutePath", UrlFormCase::Form::kAbsolutePath},
        UrlFormCase{"RelativePath", UrlFormCase::Form::kRelativePath},
        UrlFormCase{"FileUrlAsGiven", UrlFormCase::Form::kFileUrl}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows a log away from the harness's file and into one the test names, and checks that the
// renderer's events go there as well as the host's.
TEST_F(HostToolTest, TraceSwitchSendsTheEventLogOfEveryProcessToTheFile) {
  // The space in the name checks that the switch's value is taken whole.
  const std::filesystem::path own = temp_dir() / "own trace.jsonl";
  ChildProcess* process =
      StartHost({UrlOf("host_close.html"), RunTimeoutSwitch(),
                 "--trace=" + own.string()});
  ASSERT_NE(process, nullptr);
  // Finish reads the harness's log, which stays empty in this run, so its checks on renderers have
  // nothing to work on. The test makes its own from the other file below.
  const HostRun run = Finish(process);
  ASSERT_EQ(run.exit_code, 0) << run.description;
  // It replaces the VELTO_TRACE the harness set.
  EXPECT_TRUE(run.events.empty()) << Dump(run.events);

  const Events events = TraceFile(own).Read();
  // Filtered by the host's pid: the host itself logged exactly one process start.
  EXPECT_EQ(Filter(events, "process.start", process->pid()).size(), 1u)
      << Dump(events);
  // Events under other pids show that the setting reached the renderer, which writes to the file
  // itself.
  const std::vector<int> others = OtherPids(events, process->pid());
  EXPECT_FALSE(others.empty()) << "nothing from the renderer\n" << Dump(events);
  for (int pid : others) {
    // Looks once, without polling: velto-host has exited by now, and its renderers have to be gone
    // before it does.
    EXPECT_FALSE(IsProcessAlive(pid)) << "renderer " << pid;
  }
}

}  // namespace
}  // namespace velto::e2e
