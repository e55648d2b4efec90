/*
 * Checks how an argument vector is split into program, switches and arguments, and how it is
 * written to a string and parsed again. Switch names are lower-cased on the way in, the first bare
 * "--" ends the switches, and everything else that is not a switch stays in order as an argument.
 * Most tests build an object from a vector and read it back through the public interface. The
 * string tests feed the written form to a second object and expect the same content, so quoting
 * and parsing have to change together. The last tests cover copies, read-only objects and the
 * process-wide instance.
 */
#include "platform/common/command_line_impl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velto {
namespace {

// The first element of argv becomes the program, even if it looks like something else; an empty
// vector is allowed too.
CefRefPtr<CommandLineImpl> Make(const std::vector<std::string>& argv,
                                bool read_only = false) {
  return new CommandLineImpl(argv, read_only);
}

// Converts to std::string so that the expected lists can be written as plain literals and failures
// print readable text.
std::vector<std::string> Args(CefRefPtr<CefCommandLine> cl) {
  CefCommandLine::ArgumentList args;
  cl->GetArguments(args);
  std::vector<std::string> out;
  for (const CefString& a : args)
    out.push_back(a.ToString());
  return out;
}

TEST(CommandLineTest, ParsesSwitchesAndArguments) {
  auto cl = Make({"C:\\app\\veltoRenderer.exe", "--type=renderer", "-Flag",
                  "file.txt", "--Lang=en-US", "-", "--url=http://a/?b=c"});
  EXPECT_EQ(cl->GetProgram().ToString(), "C:\\app\\veltoRenderer.exe");
  EXPECT_TRUE(cl->HasSwitches());
  EXPECT_TRUE(cl->HasSwitch("type"));
  EXPECT_EQ(cl->GetSwitchValue("type").ToString(), "renderer");
  EXPECT_TRUE(cl->HasSwitch("flag"));
  EXPECT_TRUE(cl->HasSwitch("FLAG"));  // looked up lower-cased too
  // A switch without a value and a missing switch both give an empty string; only HasSwitch tells
  // them apart.
  EXPECT_EQ(cl->GetSwitchValue("flag").ToString(), "");
  EXPECT_EQ(cl->GetSwitchValue("lang").ToString(), "en-US");
  EXPECT_EQ(cl->GetSwitchValue("url").ToString(), "http://a/?b=c");
  EXPECT_EQ(cl->GetSwitchValue("missing").ToString(), "");
  EXPECT_FALSE(cl->HasSwitch("missing"));
  EXPECT_TRUE(cl->HasArguments());
  EXPECT_EQ(Args(cl), (std::vector<std::string>{"file.txt", "-"}));
  CefCommandLine::SwitchMap switches;
  cl->GetSwitches(switches);
  EXPECT_EQ(switches.size(), 4u);
  EXPECT_EQ(switches[CefString("lang")].ToString(), "en-US");
}

TEST(CommandLineTest, TerminatorEndsSwitches) {
  // Only the first "--" is dropped from the arguments. The last one comes after the switches have
  // ended, so it is an ordinary argument.
  auto cl = Make({"prog", "--a", "--", "--b=1", "x", "--"});
  EXPECT_TRUE(cl->HasSwitch("a"));
  EXPECT_FALSE(cl->HasSwitch("b"));
  EXPECT_EQ(Args(cl), (std::vector<std::string>{"--b=1", "x", "--"}));
}

TEST(CommandLineTest, LaterDuplicatesWin) {
  // Both spellings become "type", so the second value overwrites the first instead of adding
  // another switch.
  auto cl = Make({"prog", "--type=gpu-process", "--TYPE=renderer"});
  EXPECT_EQ(cl->GetSwitchValue("type").ToString(), "renderer");
}

TEST(CommandLineTest, NoArgumentsAndEmpty) {
  auto cl = Make({"prog"});
  EXPECT_FALSE(cl->HasSwitches());
  EXPECT_FALSE(cl->HasArguments());
  // With no program and nothing after it the string is empty, not a pair of quotes.
  auto empty = Make({});
  EXPECT_EQ(empty->GetProgram().ToString(), "");
  EXPECT_EQ(empty->GetCommandLineString().ToString(), "");
}

TEST(CommandLineTest, CommandLineStringQuotes) {
  // For a switch only the value is quoted, not the whole item. The final "--" is a terminator that
  // GetArguments would leave out, yet the string form keeps it.
  auto cl = Make({"C:\\Program Files\\app.exe", "--type=renderer",
                  "--title=two words", "plain", "has space", "--"});
  EXPECT_EQ(cl->GetCommandLineString().ToString(),
            "\"C:\\Program Files\\app.exe\" --type=renderer "
            "--title=\"two words\" plain \"has space\" --");
}

TEST(CommandLineTest, InitFromStringRoundTrips) {
  // The hard cases are a quote inside a value and a backslash just before the closing quote:
  // unescaped, either would end the quoting too early or too late.
  auto cl = Make({"C:\\Program Files\\app.exe", "--title=say \"hi\"",
                  "C:\\dir with space\\", "x"});
  CefRefPtr<CefCommandLine> other = CefCommandLine::CreateCommandLine();
  other->InitFromString(cl->GetCommandLineString());
  EXPECT_EQ(other->GetProgram().ToString(), "C:\\Program Files\\app.exe");
  EXPECT_EQ(other->GetSwitchValue("title").ToString(), "say \"hi\"");
  EXPECT_EQ(Args(other),
            (std::vector<std::string>{"C:\\dir with space\\", "x"}));
}

// Each of these once came back from its string form as another command line.
TEST(CommandLineTest, StringFormReadsBackAsTheSameCommandLine) {
  struct Case {
    std::vector<std::string> argv;
    std::string string_form;
  } cases[] = {
      // Only a space or a tab ends an argument or the program.
      {{"a\nb", "--x=1"}, "a\nb --x=1"},
      {{"prog", "line\nbreak", "form\ffeed"}, "prog line\nbreak form\ffeed"},
      // Otherwise the first argument would read back as the program.
      {{"", "a", "b"}, "\"\" a b"},
      {{"", ""}, "\"\" \"\""},
      // The program's backslashes are literal, even before the quote.
      {{"C:\\my dir\\", "x"}, "\"C:\\my dir\\\" x"},
      {{"prog", "-two words"}, "prog \"-two words\""},
      {{"prog", "--say\"hi\"=1"}, "prog \"--say\\\"hi\\\"\"=1"},
      // A bare "-" would be an argument, a bare "--" the terminator.
      {{"prog", "-="}, "prog -="},
      {{"prog", "--=", "--b"}, "prog --= --b"},
      // Trimming would take the form feed off the name.
      {{"prog", "--a\f="}, "prog --a\f="},
      {{"prog", "--A=B c", "arg", "--", "--b"}, "prog --a=\"B c\" arg -- --b"},
  };
  for (const Case& c : cases) {
    const std::string name = testing::PrintToString(c.argv);
    auto cl = Make(c.argv);
    // The exact text is compared first, because a round trip alone would also accept an odd form
    // that happens to parse.
    EXPECT_EQ(cl->GetCommandLineString().ToString(), c.string_form) << name;
    CefRefPtr<CefCommandLine> other = CefCommandLine::CreateCommandLine();
    other->InitFromString(cl->GetCommandLineString());
    std::vector<CefString> argv, other_argv;
    cl->GetArgv(argv);
    other->GetArgv(other_argv);
    // Equal vectors do not show how the items were understood, so the switches and arguments are
    // compared as well: an item such as "--b" can be either, depending on a terminator before it.
    EXPECT_EQ(other_argv, argv) << name;
    CefCommandLine::SwitchMap switches, other_switches;
    cl->GetSwitches(switches);
    other->GetSwitches(other_switches);
    EXPECT_EQ(other_switches, switches) << name;
    EXPECT_EQ(Args(other), Args(cl)) << name;
  }
}

TEST(CommandLineTest, AppendedSwitchWithoutNameIsNotTheTerminator) {
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  // The nameless switch is written as "--=". As a bare "--" it would end the switches, and "--b"
  // would read back as an argument. The unset program is written as "" so that the switch is not
  // taken for it.
  cl->AppendSwitch("");
  cl->AppendSwitch("b");
  EXPECT_EQ(cl->GetCommandLineString().ToString(), "\"\" --= --b");
  CefRefPtr<CefCommandLine> other = CefCommandLine::CreateCommandLine();
  other->InitFromString(cl->GetCommandLineString());
  EXPECT_TRUE(other->HasSwitch("b"));
  EXPECT_FALSE(other->HasArguments());
}

TEST(CommandLineTest, MutatorsAndArgv) {
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  EXPECT_TRUE(cl->IsValid());
  EXPECT_FALSE(cl->IsReadOnly());
  const char* argv[] = {"prog", "arg1", "--one"};
  cl->InitFromArgv(3, argv);
  cl->AppendSwitch("Two");
  cl->AppendSwitchWithValue("three", "3");
  cl->AppendArgument("arg2");
  // Replaces only the first element; the switches and arguments added before it stay.
  cl->SetProgram("other");
  std::vector<CefString> all;
  cl->GetArgv(all);
  std::vector<std::string> got;
  for (const CefString& a : all)
    got.push_back(a.ToString());
  // Switches go before the arguments, as Chromium keeps them.
  EXPECT_EQ(got, (std::vector<std::string>{"other", "--one", "--two",
                                           "--three=3", "arg1", "arg2"}));
  EXPECT_EQ(cl->GetSwitchValue("three").ToString(), "3");
  // The copy has its own state, so resetting the original must not empty it.
  CefRefPtr<CefCommandLine> copy = cl->Copy();
  cl->Reset();
  EXPECT_FALSE(cl->HasSwitches());
  EXPECT_FALSE(cl->HasArguments());
  EXPECT_TRUE(copy->HasSwitch("two"));
  EXPECT_EQ(Args(copy), (std::vector<std::string>{"arg1", "arg2"}));
}

TEST(CommandLineTest, ReadOnlyIgnoresMutators) {
  auto cl = Make({"prog", "--a=1", "x"}, /*read_only=*/true);
  EXPECT_TRUE(cl->IsReadOnly());
  // The calls return nothing, so a refused change can be seen only by reading the old values back,
  // as below.
  cl->AppendSwitch("b");
  cl->AppendSwitchWithValue("a", "2");
  cl->AppendArgument("y");
  cl->SetProgram("other");
  cl->Reset();
  cl->InitFromString("foo --c");
  EXPECT_EQ(cl->GetProgram().ToString(), "prog");
  EXPECT_EQ(cl->GetSwitchValue("a").ToString(), "1");
  EXPECT_FALSE(cl->HasSwitch("b"));
  EXPECT_EQ(Args(cl), (std::vector<std::string>{"x"}));
  // Copying is the way to get a version that can be changed; the read-only flag is not carried
  // over.
  CefRefPtr<CefCommandLine> copy = cl->Copy();
  EXPECT_FALSE(copy->IsReadOnly());
}

TEST(CommandLineTest, GlobalCommandLineFromProcessArgv) {
  // The process arguments are shared by all tests in this program, so they are saved here and put
  // back at the end.
  const std::vector<std::string> saved = ProcessArgv();
  SetProcessArgv({"veltoRenderer.exe", "--type=renderer", "--Renderer-Id=3"});
  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  ASSERT_TRUE(global);
  EXPECT_TRUE(global->IsReadOnly());
  EXPECT_EQ(global->GetSwitchValue("type").ToString(), "renderer");
  EXPECT_EQ(global->GetSwitchValue("renderer-id").ToString(), "3");
  // Repeated calls return the same object, not an equal one.
  EXPECT_EQ(CefCommandLine::GetGlobalCommandLine().get(), global.get());
  SetProcessArgv(saved);
}

}  // namespace
}  // namespace velto
