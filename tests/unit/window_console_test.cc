// The page's console over both engines: what each call sends to the frame,
// at which level, formatted as the console formats it.
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/common/task_loop.h"
#include "platform/renderer/page_host.h"
#include "platform/renderer/window_api.h"
#include "tests/support/regex.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

// Runs short scripts in a page context and compares what their console calls leave in a recording
// host with expected lists. WindowApi, created on the fixture's context and a ConsoleHost, carries
// each call to AddConsoleMessage, which appends to a vector the tests read once the script
// returns. One test walks a table of scripts for level and text, another checks source and line,
// and a third sets up a second context and host to show that console state is not shared. The API
// object has to be installed before a script runs, and it is released before its context is torn
// down.
constexpr char16_t kPageUrl[] = u"http://site.test/dir/page.html";

struct Message {
  ConsoleLevel level;
  std::string text;
  std::string source;
  int line;
};

// Keeps the console's messages; the page's other wishes go nowhere.
class ConsoleHost : public PageHost {
 public:
  std::u16string GetDocumentUrl() override { return kPageUrl; }
  const Origin& GetOrigin() override { return origin; }
  bool ScriptEnabled() override { return true; }
  std::u16string GetCookies() override { return u""; }
  void SetCookie(const std::u16string&) override {}
  // The console reaches no tree.
  dom::Document* GetDocument() override { return nullptr; }
  // The console's tests open no storage.
  std::shared_ptr<CachedStorageArea> OpenStorage(bool,
                                                 std::string* refusal) override {
    *refusal = "opaque";
    return nullptr;
  }
  int BrowserId() override { return 1; }
  std::u16string GetTitle() override { return u""; }
  void SetTitle(const std::u16string&) override {}
  void Navigate(const std::u16string&, cef_navigation_type_t) override {}
  void GoHistory(int) override {}
  void OpenPopup(const std::u16string&) override {}
  void CloseWindow() override {}
  DialogResult RunDialog(cef_jsdialog_type_t,
                         const std::u16string&,
                         const std::u16string&) override {
    return DialogResult();
  }
  void AddConsoleMessage(ConsoleLevel level,
                         const std::u16string& message,
                         const std::u16string& source,
                         int line) override {
    // Stored as UTF-8 so the tests can compare with plain string literals. The tests look at the
    // vector as soon as the script returns and do not run the loop first, so a message has to
    // arrive during the console call itself.
    messages.push_back(
        {level, UTF16ToUTF8(message), UTF16ToUTF8(source), line});
  }
  FetchResult Fetch(const FetchRequest&) override { return FetchResult(); }
  void FetchAsync(const FetchRequest&,
                  std::function<void(FetchResult)>) override {}
  void ReportException(CefRefPtr<CefV8Exception>,
                       CefRefPtr<CefV8StackTrace>) override {}
  TaskLoop& Loop() override { return loop; }

  // A member because GetOrigin() returns a reference, which must stay valid as long as the host
  // does.
  const Origin origin = Origin::FromUrl(kPageUrl);
  std::vector<Message> messages;
  TaskLoop loop;
};

// The base is a dependent type, so its members, such as context_, are reached through this-> or a
// qualified name; a bare name would not be looked up there.
template <typename Engine>
class WindowConsoleTest : public ScriptTest<Engine> {
 protected:
  void SetUp() override {
    // The base goes first because the API is built on its context_.
    ScriptTest<Engine>::SetUp();
    api_ = WindowApi::Create(this->context_, &host_);
    api_->Install();
  }

  void TearDown() override {
    // Reverse of SetUp(): the API goes while the context it was created on is still the fixture's
    // to tear down.
    api_.reset();
    ScriptTest<Engine>::TearDown();
  }

  // Runs |code| as a script element of |url| starting at |line|.
  void Run(const std::string& code,
           int line = 1,
           const std::u16string& url = kPageUrl) {
    CefRefPtr<CefV8Exception> exception;
    CefRefPtr<CefV8StackTrace> stack;
    // A script that throws marks the test as failed but does not end it, so the messages sent
    // before the throw are still compared. The exception can be null, and then only the code is
    // printed.
    if (!this->context_->Execute(code, url, line, &exception, &stack)) {
      ADD_FAILURE() << code << " threw: "
                    << (exception ? exception->GetMessage().ToString() : "");
    }
  }

  // Declared before api_, which holds its address, so that it is destroyed after it.
  ConsoleHost host_;
  std::unique_ptr<WindowApi> api_;
};

// Each test below is instantiated once for every engine type in the list, so one expected text has
// to hold for all of them.
TYPED_TEST_SUITE(WindowConsoleTest, ScriptEngineTypes);

constexpr ConsoleLevel kVerbose = ConsoleLevel::kVerbose;
constexpr ConsoleLevel kInfo = ConsoleLevel::kInfo;
constexpr ConsoleLevel kWarning = ConsoleLevel::kWarning;
constexpr ConsoleLevel kError = ConsoleLevel::kError;

// Only level and text; source and line have a test of their own.
struct Expected {
  ConsoleLevel level;
  const char* text;
};

struct ConsoleCase {
  const char* name;
  // ES5, for Duktape.
  const char* script;
  // A time in milliseconds reads as "N ms".
  std::vector<Expected> messages;
};

// The cases share one context and run in this order, so what a script leaves behind reaches the
// later ones: the replaced parseInt is still in place when Assert formats its %d, and Count leaves
// 'default', 'a' and '1' at one, so a later console.count() would give "default: 2". In the arrays
// case, null and undefined items become empty text, as does the array met again inside itself:
// loop holds 1, itself and 2, and reads "1,,2". The empty array between two spaces gives the
// double space, and [[]] the trailing one.
const ConsoleCase kCases[] = {
    {"Levels",
     "console.log('l'); console.info('i'); console.debug('d');"
     "console.warn('w'); console.error('e'); console.dir('dir');"
     "console.dirxml('x'); console.table('t');",
     {{kInfo, "l"},
      {kInfo, "i"},
      {kVerbose, "d"},
      {kWarning, "w"},
      {kError, "e"},
      {kInfo, "dir"},
      {kInfo, "x"},
      {kInfo, "t"}}},
    {"ArgumentsJoinedWithSpaces",
     "console.log('a', 1, 1.5, -0, true, null, undefined, NaN, Symbol('s'));"
     "console.log(); console.log('', 'b');",
     {{kInfo, "a 1 1.5 0 true null undefined NaN Symbol(s)"},
      {kInfo, ""},
      {kInfo, " b"}}},
    // Never the page's own toString(), which may lie or throw.
    {"ObjectsByTheirClass",
     "console.log({a: 1}, {toString: function() { return 'mine'; }},"
     "  Object.create(null), {toString: function() { throw 1; }});"
     "(function() { console.log(arguments); })(1);",
     {{kInfo,
       "[object Object] [object Object] [object Object] [object Object]"},
      {kInfo, "[object Arguments]"}}},
    {"ErrorsRegExpsAndBoxesAsStringGivesThem",
     "console.error(new TypeError('bad'), new Error('x'), /a+/g,"
     "  new String('boxed'), new Number(5), new Boolean(false));",
     {{kError, "TypeError: bad Error: x /a+/g boxed 5 false"}}},
    {"ArraysTheirItemsJoinedByCommas",
     "var a = [1, [2, null, [3]], undefined, 'x', {}];"
     "var loop = [1]; loop.push(loop, 2);"
     "console.log(a, [], loop, [[]]);",
     {{kInfo, "1,2,,3,,x,[object Object]  1,,2 "}}},
    {"Directives",
     "console.log('%s is %d, %i and %f', 'Bob', '42.9px', 7.8, '1.5e1x');"
     "console.log('%o|%O|%c|%%|%x|', [1, 2], {}, 'color: red');"
     "console.log('%s|%d', {toString: function() { return 'mine'; }},"
     "  {toString: function() { return '12'; }});"
     "console.log('%d %f', {}, 'x');"
     "console.log('100%', '%s');",
     {{kInfo, "Bob is 42, 7 and 15"},
      {kInfo, "1,2|[object Object]||%|%x|"},
      {kInfo, "mine|12"},
      {kInfo, "NaN NaN"},
      {kInfo, "100% %s"}}},
    {"DirectivesWithoutArgumentsLeftAndArgumentsLeftOver",
     "console.log('%s and %s', 'one'); console.log('%s', 'a', 'b', [3]);"
     "console.log(5, '%s', 'x'); console.warn('%c%s', 'css', 'styled');",
     {{kInfo, "one and %s"},
      {kInfo, "a b 3"},
      {kInfo, "5 %s x"},
      {kWarning, "styled"}}},
    // A toString() that throws under %s and %d: the line still goes.
    {"ThrowingConversions",
     "var bad = {toString: function() { throw new Error('no'); }};"
     "console.log('%s|%d|%f', bad, bad, bad);",
     {{kInfo, "[object Object]|NaN|NaN"}}},
    {"PageChangesToParsersDoNotReachTheConsole",
     "parseInt = function() { return 99; }; parseFloat = parseInt;"
     "console.log('%d %f', '3', '2.5');",
     {{kInfo, "3 2.5"}}},
    {"Assert",
     "console.assert(true, 'never'); console.assert(1);"
     "console.assert(0); console.assert(false, 'x is %d', 5, 'more');"
     "console.assert('', {a: 1}, 2); console.assert(null, '');",
     {{kError, "Assertion failed"},
      {kError, "Assertion failed: x is 5 more"},
      {kError, "Assertion failed [object Object] 2"},
      {kError, "Assertion failed: "}}},
    {"Count",
     "console.count(); console.count(undefined); console.count('a');"
     "console.count(1); console.countReset(); console.count();"
     "console.countReset('none');",
     {{kInfo, "default: 1"},
      {kInfo, "default: 2"},
      {kInfo, "a: 1"},
      {kInfo, "1: 1"},
      {kInfo, "default: 1"},
      {kWarning, "Count for 'none' does not exist"}}},
    {"Time",
     "console.time('t'); console.time('t'); console.timeLog('t', 'step', [1]);"
     "console.timeEnd('t'); console.timeEnd('t'); console.timeLog();"
     "console.time(); console.timeEnd();",
     {{kWarning, "Timer 't' already exists"},
      {kInfo, "t: N ms step 1"},
      {kInfo, "t: N ms"},
      {kWarning, "Timer 't' does not exist"},
      {kWarning, "Timer 'default' does not exist"},
      {kInfo, "default: N ms"}}},
    {"GroupsTraceAndClear",
     "console.group(); console.group('g %d', 1); console.groupEnd();"
     "console.groupEnd(); console.groupCollapsed(); console.trace();"
     "console.trace('here', 1); console.clear();",
     {{kInfo, "console.group"},
      {kInfo, "g 1"},
      {kInfo, "console.groupCollapsed"},
      {kInfo, "console.trace"},
      {kInfo, "here 1"},
      {kInfo, "console.clear"}}},
};

TYPED_TEST(WindowConsoleTest, EachCallSendsItsLevelAndText) {
  // Matches a duration with exactly three decimals, so "t: 0.012 ms step 1" becomes "t: N ms step
  // 1". A time printed in another form stays as it is and fails the comparison.
  const std::regex time(R"([0-9]+\.[0-9]{3} ms)");
  for (const ConsoleCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Empties the record only; counts, timers and script globals carry over to the next case.
    this->host_.messages.clear();
    this->Run(c.script);
    // Fatal, since the loop below indexes both lists by the same i. A mismatch also ends the test,
    // leaving the remaining cases unrun.
    ASSERT_EQ(this->host_.messages.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i) {
      const Message& message = this->host_.messages[i];
      EXPECT_EQ(message.level, c.messages[i].level) << i;
      EXPECT_EQ(std::regex_replace(message.text, time, "N ms"),
                c.messages[i].text)
          << i;
    }
  }
}

// The place is the calling script's: its URL as it named itself, and the
// line of the call.
TYPED_TEST(WindowConsoleTest, MessagesNameTheCallersScriptAndLine) {
  this->Run("\n\nconsole.log('a');\nconsole.count();", 10);
  this->Run("console.error('b');", 3, u"http://cdn.test/lib.js");
  // The warning sits on the second line of a script starting at 20, so 21 is expected, and not 23,
  // where f() is called.
  this->Run("function f() {\n  console.warn('c');\n}\nf();", 20);
  const struct {
    const char* source;
    int line;
  } kExpected[] = {
      {"http://site.test/dir/page.html", 12},
      {"http://site.test/dir/page.html", 13},
      {"http://cdn.test/lib.js", 3},
      {"http://site.test/dir/page.html", 21},
  };
  // The messages of all three runs pile up in one list, two from the first and one from each of
  // the others.
  ASSERT_EQ(this->host_.messages.size(), std::size(kExpected));
  for (size_t i = 0; i < std::size(kExpected); ++i) {
    EXPECT_EQ(this->host_.messages[i].source, kExpected[i].source) << i;
    EXPECT_EQ(this->host_.messages[i].line, kExpected[i].line) << i;
  }
}

// Counts and timers are the document's: another document starts afresh.
TYPED_TEST(WindowConsoleTest, CountsAndTimersAreEachDocumentsOwn) {
  // Outlives the inner block, and so the API object that holds its address.
  ConsoleHost other_host;
  CefRefPtr<ScriptContext> other_context = this->NewContext();
  {
    std::unique_ptr<WindowApi> other =
        WindowApi::Create(other_context, &other_host);
    other->Install();
    // Goes to the fixture's own context and host, leaving 'c' at two and 't' running. If the state
    // were shared, the other document would report "c: 3" and a time for 't' in place of the texts
    // expected below.
    this->Run("console.count('c'); console.count('c'); console.time('t');");
    this->Eval("console.count('c'); console.timeEnd('t');", other_context);
    ASSERT_EQ(other_host.messages.size(), 2u);
    EXPECT_EQ(other_host.messages[0].text, "c: 1");
    EXPECT_EQ(other_host.messages[1].text, "Timer 't' does not exist");
    // The second API is shut down and, at the end of the block, destroyed before its context is
    // disposed of.
    other->Shutdown();
  }
  other_context->Dispose();
}

}  // namespace
}  // namespace velto::renderer
