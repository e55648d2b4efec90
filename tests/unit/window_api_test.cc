/*
 * Runs page scripts against a WindowApi that is installed in a script context and backed by a fake
 * host, then checks what the host recorded and what script reads back. Calls such as navigation
 * and dialogs reach the host while the script runs. Timers and asynchronous requests wait for the
 * host's task loop, so a test has to run that loop before their callbacks can fire. The typed
 * tests run the same pages on V8 and Duktape. Later tests cover shutdown, the lifetime of request
 * objects, cookies, disabled script and the leave-page question.
 */
#include "platform/renderer/window_api.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/common/task_loop.h"
#include "platform/renderer/page_host.h"
#include "tests/unit/fake_page_host.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;


// Ties the API's lifetime to the script context of the base fixture. Members of the base are
// reached through this-> because the base depends on the Engine parameter.
template <typename Engine>
class WindowApiTest : public ScriptTest<Engine> {
 protected:
  // The base has to go first, as it provides the context that the API is created on.
  void SetUp() override {
    ScriptTest<Engine>::SetUp();
    api_ = WindowApi::Create(this->context_, &host_);
    api_->Install();
  }

  // The API is released while its context still exists, and only then does the base tear down.
  void TearDown() override {
    api_.reset();
    ScriptTest<Engine>::TearDown();
  }

  // Runs |code| as a script element of the page would run.
  void Run(const std::string& code, int line = 1) {
    // An uncaught exception is recorded as a test failure without stopping the test. |exception|
    // is checked before use, so a failure that comes without one is still reported. |line| is the
    // number given to the first line of |code|.
    CefRefPtr<CefV8Exception> exception;
    CefRefPtr<CefV8StackTrace> stack;
    if (!this->context_->Execute(code, kPageUrl, line, &exception, &stack)) {
      ADD_FAILURE() << code << " threw: "
                    << (exception ? exception->GetMessage().ToString() : "");
    }
  }

  // Runs the loop until |done| or a generous bound passes.
  void RunLoopUntil(const std::function<bool()>& done) {
    // Returns in silence when the five seconds run out, so callers have to check the outcome
    // themselves. The short sleep lets delayed tasks come due without spinning.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      host_.loop.RunUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Lets every task that is due within |ms| run.
  void RunLoopFor(int ms) {
    // Takes the whole time even when nothing is left to do, which suits checks that something does
    // not happen.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      host_.loop.RunUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Picks up a task that came due during the last sleep.
    host_.loop.RunUntilIdle();
  }

  // Declared before |api_|, which is given a pointer to it, so that it is destroyed after it.
  FakePageHost host_;
  std::unique_ptr<WindowApi> api_;
};

// One window API over the seam serves every engine; the pages are ES5 for
// Duktape.
using WindowApiEngineTypes =
    ::testing::Types<V8ScriptEngine, DuktapeScriptEngine>;
TYPED_TEST_SUITE(WindowApiTest, WindowApiEngineTypes);

using V8WindowApiTest = WindowApiTest<V8ScriptEngine>;

TYPED_TEST(WindowApiTest, EntriesReachTheHost) {
  const struct {
    const char* script;
    const char* call;
  } kCases[] = {
      {"location.href = 'other.html'",
       "Navigate http://site.test/dir/other.html OTHER"},
      {"location = '../up.html?a=1'",
       "Navigate http://site.test/up.html?a=1 OTHER"},
      {"window.location = '/root'", "Navigate http://site.test/root OTHER"},
      {"document.location.href = '#top'",
       "Navigate http://site.test/dir/page.html#top OTHER"},
      {"location.assign('//cdn.test/x')", "Navigate http://cdn.test/x OTHER"},
      {"location.replace('https://x.test/a b')",
       "Navigate https://x.test/a%20b OTHER"},
      {"location.href = 'javascript:void 0'",
       "Navigate javascript:void 0 OTHER"},
      {"location.reload()", "Navigate http://site.test/dir/page.html RELOAD"},
      {"history.back()", "GoHistory -1"},
      {"history.forward()", "GoHistory 1"},
      {"history.go(-2)", "GoHistory -2"},
      {"history.go('3')", "GoHistory 3"},
      {"history.go(0)", "Navigate http://site.test/dir/page.html RELOAD"},
      {"history.go()", "Navigate http://site.test/dir/page.html RELOAD"},
      {"window.open('popup.html')",
       "OpenPopup http://site.test/dir/popup.html"},
      {"open()", "OpenPopup about:blank"},
      {"open('')", "OpenPopup about:blank"},
      {"window.close()", "CloseWindow"},
      {"document.title = 'New'", "SetTitle New"},
      {"document.title = 42", "SetTitle 42"},
      {"document.title = null", "SetTitle null"},
  };
  for (const auto& c : kCases) {
    // The host outlives a row, so its record is emptied first. Recorded navigations do not change
    // the page's URL, and later rows still resolve against /dir/page.html.
    this->host_.calls.clear();
    this->Run(c.script);
    EXPECT_THAT(this->host_.calls, ElementsAre(c.call)) << c.script;
  }
}

// Title and URL are read from the host at the time of the access. The test changes the host's
// fields directly and expects the next read to follow, so a value cached in the script world would
// fail.
TYPED_TEST(WindowApiTest, GettersReadTheHost) {
  EXPECT_EQ(this->EvalString("document.title"), "The Title");
  this->host_.title = u"Changed";
  EXPECT_EQ(this->EvalString("document.title"), "Changed");
  EXPECT_EQ(this->EvalString("document.URL"), "http://site.test/dir/page.html");
  EXPECT_EQ(this->EvalString("location.href"),
            "http://site.test/dir/page.html");
  EXPECT_EQ(this->EvalString("String(location)"),
            "http://site.test/dir/page.html");
  this->host_.url = u"http://moved.test/";
  EXPECT_EQ(this->EvalString("location.toString()"), "http://moved.test/");
  EXPECT_TRUE(
      this->EvalBool("window === this && self === window && "
                     "window.window === window && location === "
                     "document.location && window.onbeforeunload === null"));
  EXPECT_TRUE(this->EvalBool("open('x') === null && alert('a') === undefined"));
}

// The check uses the in operator, so a property that exists with the value undefined, or one that
// is inherited, would fail too.
TYPED_TEST(WindowApiTest, LeavesTheExecutablesNamesAlone) {
  for (const char* name :
       {"isCefStyle", "isTXRBBrowser", "getLiveStatus", "isLineConnected",
        "supportPK", "getToken", "switchLineCode", "setLineAutoDisconnect"}) {
    EXPECT_TRUE(this->EvalBool(std::string("!('") + name + "' in window)"))
        << name;
  }
}

// A relative reference has nothing to resolve against on about:blank. The assignment has to throw
// before the host is called, while an absolute URL still works from the same page.
TYPED_TEST(WindowApiTest, UnresolvableUrlThrowsAndDoesNotNavigate) {
  this->host_.url = u"about:blank";
  EXPECT_EQ(this->EvalString("try { location.href = 'x.html'; 'no' } "
                             "catch (e) { e.name }"),
            "SyntaxError");
  EXPECT_TRUE(this->host_.calls.empty());
  this->Run("location.href = 'http://ok.test/'");
  EXPECT_THAT(this->host_.calls, ElementsAre("Navigate http://ok.test/ OTHER"));
}

TYPED_TEST(WindowApiTest, DialogsBlockAndReturnTheHostsAnswers) {
  // Answers are used up in order. The fourth one declines and yet carries "x", which must be
  // ignored: a declined prompt returns null. The last null in the expected log is alert's
  // undefined, which JSON.stringify writes as null inside an array.
  this->host_.answers = {{true, u""},
                         {false, u""},
                         {true, u"typed"},
                         {false, u"x"},
                         {true, u"\u4e2d"}};
  this->Run(
      "var log = [];"
      "log.push(confirm('sure?'));"
      "log.push(confirm());"
      "log.push(prompt('name?', 'def'));"
      "log.push(prompt('again'));"
      "log.push(prompt(1, undefined));"
      "log.push(alert('done', 'ignored'));");
  EXPECT_EQ(this->EvalString("JSON.stringify(log)"),
            "[true,false,\"typed\",null,\"\xE4\xB8\xAD\",null]");
  // Stops the test on a wrong count, as the loop below indexes kExpected by position. An explicit
  // undefined default, as in the fifth dialog, counts as no default and not as the text
  // "undefined".
  ASSERT_EQ(this->host_.dialogs.size(), 6u);
  const struct {
    cef_jsdialog_type_t type;
    const char* message;
    const char* default_prompt;
  } kExpected[] = {
      {JSDIALOGTYPE_CONFIRM, "sure?", ""},   {JSDIALOGTYPE_CONFIRM, "", ""},
      {JSDIALOGTYPE_PROMPT, "name?", "def"}, {JSDIALOGTYPE_PROMPT, "again", ""},
      {JSDIALOGTYPE_PROMPT, "1", ""},        {JSDIALOGTYPE_ALERT, "done", ""},
  };
  for (size_t i = 0; i < this->host_.dialogs.size(); ++i) {
    EXPECT_EQ(this->host_.dialogs[i].type, kExpected[i].type) << i;
    EXPECT_EQ(this->host_.dialogs[i].message, kExpected[i].message) << i;
    EXPECT_EQ(this->host_.dialogs[i].default_prompt,
              kExpected[i].default_prompt)
        << i;
  }
}

TYPED_TEST(WindowApiTest, ConsoleJoinsArgumentsAndNamesTheLine) {
  this->Run(
      "\n\nconsole.log('a', 1, {}, null, undefined, [1, 2], Symbol('s'));\n"
      "console.info();\n"
      "console.debug('d');\n"
      "console.error('e', new Error('bad'));\n"
      "console.warn({toString: function() { throw 1; }}, 'w');\n",
      10);
  ASSERT_EQ(this->host_.console.size(), 5u);
  const struct {
    ConsoleLevel level;
    const char* message;
    int line;
  } kExpected[] = {
      {ConsoleLevel::kInfo, "a 1 [object Object] null undefined 1,2 Symbol(s)",
       12},
      {ConsoleLevel::kInfo, "", 13},
      {ConsoleLevel::kVerbose, "d", 14},
      {ConsoleLevel::kError, "e Error: bad", 15},
      {ConsoleLevel::kWarning, "[object Object] w", 16},
  };
  for (size_t i = 0; i < this->host_.console.size(); ++i) {
    EXPECT_EQ(this->host_.console[i].level, kExpected[i].level) << i;
    EXPECT_EQ(this->host_.console[i].message, kExpected[i].message) << i;
    EXPECT_EQ(this->host_.console[i].line, kExpected[i].line) << i;
    EXPECT_EQ(this->host_.console[i].source, "http://site.test/dir/page.html")
        << i;
  }
}

TYPED_TEST(WindowApiTest, TimersRunInDelayOrderWithTheirArguments) {
  // Both timers without a delay come first, in the order they were set, which gives "ab" and then
  // true. The code string follows at 5 ms and "late" at 30 ms, although "late" was set first. The
  // timer for 10 ms is cleared before the loop runs.
  this->Run(
      "var log = [];"
      "var ids = [setTimeout(function(x) { log.push(x); }, 30, 'late'),"
      "           setTimeout(function(x, y) { log.push(x + y); }, 0, 'a', 'b'),"
      "           setTimeout(function() { log.push(this === window); }),"
      "           setTimeout(\"log.push('code')\", 5),"
      "           setTimeout(function() { log.push('cleared'); }, 10)];"
      "clearTimeout(ids[4]);");
  // The filter keeps an id only at its first position, so a length of 5 proves that no id was
  // given out twice.
  EXPECT_TRUE(
      this->EvalBool("ids.every(function(id) {"
                     "  return typeof id === 'number' && id > 0; }) && "
                     "ids.filter(function(id, i) {"
                     "  return ids.indexOf(id) === i; }).length === 5"));
  EXPECT_EQ(this->EvalString("log.join()"), "")
      << "timers ran inside the script";
  this->RunLoopUntil([&] {
    return this->EvalString("log.join()").find("late") != std::string::npos;
  });
  // Gives an extra or repeated callback time to show up before the exact comparison.
  this->RunLoopFor(15);
  EXPECT_EQ(this->EvalString("log.join()"), "ab,true,code,late");
}

// The interval is cleared from inside its own third call. With no delay, 20 ms more would push n
// past 3 if the clearing failed to stop the next round.
TYPED_TEST(WindowApiTest, IntervalsRepeatUntilCleared) {
  this->Run(
      "var n = 0; var id = setInterval(function() {"
      "  if (++n === 3) clearInterval(id); }, 0);");
  this->RunLoopUntil([&] { return this->EvalString("String(n)") == "3"; });
  this->RunLoopFor(20);
  EXPECT_EQ(this->EvalString("String(n)"), "3");
}

// The first call is direct and sets n to 1. Each call below 50 sets one more timer, so 49 timers
// bring n to 50. A loop that also ran tasks added during its pass would follow the chain to its
// end in a single call.
TYPED_TEST(WindowApiTest, ZeroDelayTimerChainsDoNotStarveTheLoop) {
  this->Run(
      "var n = 0; (function again() { if (++n < 50) setTimeout(again, 0); "
      "})();");
  this->host_.loop.RunUntilIdle();  // Must return although the chain goes on.
  this->RunLoopUntil([&] { return this->EvalString("String(n)") == "50"; });
  EXPECT_EQ(this->EvalString("String(n)"), "50");
}

// An error in a callback goes to the host and must not stop the timers after it, whether it comes
// from a function or from a code string. The reports arrive in the order the timers were set.
TYPED_TEST(WindowApiTest, TimerErrorsAreReportedAndOthersStillRun) {
  this->Run(
      "var ran = false;"
      "setTimeout(function() { throw new Error('boom'); }, 0);"
      "setTimeout('undefinedFunction()', 0);"
      "setTimeout(function() { ran = true; }, 1);");
  this->RunLoopUntil([&] { return this->EvalBool("ran"); });
  EXPECT_TRUE(this->EvalBool("ran"));
  ASSERT_EQ(this->host_.exceptions.size(), 2u);
  EXPECT_THAT(this->host_.exceptions[0], HasSubstr("boom"));
  EXPECT_THAT(this->host_.exceptions[1], HasSubstr("undefinedFunction"));
}

TYPED_TEST(WindowApiTest, NothingRunsAfterShutdown) {
  this->Run(
      "var fired = false;"
      "setTimeout(function() { fired = true; }, 0);"
      "setInterval(function() { fired = true; }, 1);"
      "var xhr = new XMLHttpRequest();"
      "xhr.onload = function() { fired = true; };"
      "xhr.open('GET', 'a.txt'); xhr.send();");
  // The loop has not run yet, so the timer, the interval and the request are all still pending at
  // this point.
  this->api_->Shutdown();
  this->RunLoopFor(10);
  EXPECT_FALSE(this->EvalBool("fired"));
  // The functions the page still holds do nothing now.
  this->Run(
      "alert('x'); history.back(); open('p'); console.log('z');"
      "setTimeout('1'); new XMLHttpRequest(); document.title = 't';");
  this->RunLoopFor(5);
  EXPECT_TRUE(this->host_.dialogs.empty());
  EXPECT_TRUE(this->host_.calls.empty());
  EXPECT_TRUE(this->host_.console.empty());
  // The one fetch is the request sent before shutdown. Calls made afterwards return without
  // throwing, or Run would have recorded a failure, and they add nothing to the host's records.
  EXPECT_EQ(this->host_.fetches.size(), 1u);
  EXPECT_EQ(this->api_->RunBeforeUnload(), std::nullopt);
}

TYPED_TEST(WindowApiTest, ShutdownOfOneDocumentLeavesAnotherRunning) {
  FakePageHost other_host;
  other_host.url = u"http://other.test/";
  CefRefPtr<ScriptContext> other_context = this->NewContext();
  {
    // Both documents post to the same loop, as frames of one renderer do.
    std::unique_ptr<WindowApi> other =
        WindowApi::Create(other_context, &this->host_);
    // This timer is set before the one in the fixture's document, with the same delay. By the time
    // the later one has fired, this one would have had its turn, so the check below does not
    // depend on a lucky wait.
    other->Install();
    this->Eval(
        "var fired = false; setTimeout(function() { fired = true; }, 0);",
        other_context);
    this->Run(
        "var fired = false; setTimeout(function() { fired = true; }, 0);");
    other->Shutdown();
    this->RunLoopUntil([&] { return this->EvalBool("fired"); });
    EXPECT_TRUE(this->EvalBool("fired"));
    // Shutdown stops the API but leaves the context usable, so its variables can still be read
    // until Dispose.
    EXPECT_FALSE(this->EvalBool("fired", other_context));
  }
  other_context->Dispose();
}

// Duktape has no Promise: the microtask part is V8's.
TEST_F(V8WindowApiTest, ShutdownOfOneDocumentLeavesAnothersMicrotasks) {
  CefRefPtr<ScriptContext> other_context = NewContext();
  {
    std::unique_ptr<WindowApi> other = WindowApi::Create(other_context, &host_);
    other->Install();
    Eval("var fired = false; setTimeout(function() { fired = true; }, 0);",
         other_context);
    // The promise callback belongs to the document that stays. Shutting down the other one must
    // not discard it along with its own pending work.
    Run("var fired = false; setTimeout(function() { fired = true; }, 0);"
        "Promise.resolve().then(function() { console.log('microtask'); });");
    other->Shutdown();
    RunLoopUntil([&] { return EvalBool("fired"); });
    EXPECT_TRUE(EvalBool("fired"));
    EXPECT_FALSE(EvalBool("fired", other_context));
  }
  // Exactly one line shows that the callback ran and that it did not run twice.
  ASSERT_EQ(host_.console.size(), 1u);
  EXPECT_EQ(host_.console[0].message, "microtask");
  other_context->Dispose();
}

// The events an XHR fires, with readyState at each, into `events`.
constexpr char kRecordEvents[] =
    "var events = [];"
    "function record(xhr) {"
    "  ['readystatechange', 'loadstart', 'load', 'error', 'abort',"
    "   'loadend'].forEach(function(type) {"
    "    xhr['on' + type] = function(e) {"
    "      events.push(e.type + xhr.readyState);"
    "    };"
    "  });"
    "  return xhr;"
    "}";

// A synchronous send does its whole work inside the call: "returned" comes after loadend in the
// log. No loadstart fires, and readyState goes from 1 to 4 with no event for 2 or 3.
TYPED_TEST(WindowApiTest, SyncXhrFetchesBeforeSendReturns) {
  this->Run(kRecordEvents);
  this->Run(
      "var xhr = record(new XMLHttpRequest());"
      "xhr.open('get', 'data.txt?x=1', false);"
      "xhr.setRequestHeader('X-A', '1');"
      "xhr.setRequestHeader('X-B', ' 2 ');"
      "xhr.setRequestHeader('X-A', '3');"
      "xhr.send('ignored for GET');"
      "events.push('returned');");
  ASSERT_EQ(this->host_.fetches.size(), 1u);
  const FetchRequest& request = this->host_.fetches[0];
  // The method is put in upper case and the body of a GET is dropped. Header values lose their
  // surrounding spaces, so ' 2 ' is sent as "2".
  EXPECT_EQ(request.url, u"http://site.test/dir/data.txt?x=1");
  EXPECT_EQ(request.method, u"GET");
  EXPECT_EQ(request.type, RT_XHR);
  EXPECT_EQ(request.mode, RequestMode::kCors);
  EXPECT_EQ(request.body, "");
  // A name set twice goes once, its values joined.
  EXPECT_EQ(request.headers,
            (HeaderList{{u"X-A", u"1, 3"}, {u"X-B", u"2"}}));
  EXPECT_EQ(this->EvalString("events.join()"),
            "readystatechange1,readystatechange4,load4,loadend4,returned");
  // Response header names match in any case, and repeated ones are joined with a comma and a
  // space. The join shows null as an empty field, so the absent header gets its own check below.
  EXPECT_EQ(this->EvalString("[xhr.readyState, xhr.status, xhr.statusText,"
                             " xhr.responseText, xhr.response, xhr.responseURL,"
                             " xhr.getResponseHeader('content-type'),"
                             " xhr.getResponseHeader('X-MULTI'),"
                             " xhr.getResponseHeader('absent')].join('|')"),
            "4|200|OK|hello \xC3\xA9|hello \xC3\xA9|"
            "http://site.test/dir/data.txt?x=1|text/plain|a, b|");
  EXPECT_TRUE(this->EvalBool("xhr.getResponseHeader('absent') === null"));
  // The full listing does not merge anything: both spellings of X-Multi keep their own line, and
  // each line ends in CRLF.
  EXPECT_EQ(this->EvalString("xhr.getAllResponseHeaders()"),
            "Content-Type: text/plain\r\nX-Multi: a\r\nx-multi: b\r\n");
}

// One object is opened again after each send, which starts a new request. A body that is not a
// string is converted as script would convert it, so an object becomes "[object Object]". Text is
// sent as UTF-8, and null means no body.
TYPED_TEST(WindowApiTest, XhrSendsBodiesAndMethods) {
  this->Run(
      "var xhr = new XMLHttpRequest();"
      "xhr.open('post', '/submit', false); xhr.send({a: 1});"
      "xhr.open('PATCH', 'http://other.test/p', false); xhr.send('\\u00e9');"
      "xhr.open('Put', 'p', false); xhr.send(null);");
  ASSERT_EQ(this->host_.fetches.size(), 3u);
  EXPECT_EQ(this->host_.fetches[0].method, u"POST");
  EXPECT_EQ(this->host_.fetches[0].url, u"http://site.test/submit");
  EXPECT_EQ(this->host_.fetches[0].body, "[object Object]");
  EXPECT_EQ(this->host_.fetches[1].method, u"PATCH");
  EXPECT_EQ(this->host_.fetches[1].body, "\xC3\xA9");
  EXPECT_EQ(this->host_.fetches[2].method, u"PUT");
  EXPECT_EQ(this->host_.fetches[2].body, "");
}

// The browser sets these itself: script's are dropped with a word on the
// console, and the rest of the request goes as asked.
TYPED_TEST(WindowApiTest, XhrDropsForbiddenHeaders) {
  // For X-HTTP-Method-Override the value decides: TRACE is refused and PUT is kept under the same
  // name. A refusal does not throw, so the calls after it and the send still run.
  this->Run(
      "var x = new XMLHttpRequest(); x.open('GET', 'a', false);"
      "x.setRequestHeader('Host', 'evil.test');"
      "x.setRequestHeader('cookie', 'sid=1');"
      "x.setRequestHeader('Sec-Fetch-Site', 'same-origin');"
      "x.setRequestHeader('Proxy-Authorization', 'x');"
      "x.setRequestHeader('X-HTTP-Method-Override', 'TRACE');"
      "x.setRequestHeader('X-HTTP-Method-Override', 'PUT');"
      "x.setRequestHeader('X-Kept', '1');"
      "x.send();");
  ASSERT_EQ(this->host_.fetches.size(), 1u);
  EXPECT_EQ(this->host_.fetches[0].headers,
            (HeaderList{{u"X-HTTP-Method-Override", u"PUT"},
                        {u"X-Kept", u"1"}}));
  std::vector<std::string> lines;
  for (const auto& line : this->host_.console) {
    EXPECT_EQ(line.level, ConsoleLevel::kError) << line.message;
    lines.push_back(line.message);
  }
  // A message repeats the name as script wrote it, so "cookie" stays in lower case.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Refused to set unsafe header \"Host\"",
                       "Refused to set unsafe header \"cookie\"",
                       "Refused to set unsafe header \"Sec-Fetch-Site\"",
                       "Refused to set unsafe header \"Proxy-Authorization\"",
                       "Refused to set unsafe header "
                       "\"X-HTTP-Method-Override\""}));
}

TYPED_TEST(WindowApiTest, AsyncXhrFiresEventsLater) {
  this->Run(kRecordEvents);
  this->Run(
      "var xhr = record(new XMLHttpRequest());"
      "xhr.open('GET', 'a.json');"
      "xhr.responseType = 'json';"
      "xhr.send();"
      "events.push('returned');");
  // Nothing beyond open's state change and loadstart may fire before send returns.
  EXPECT_EQ(this->EvalString("events.join()"),
            "readystatechange1,loadstart1,returned");
  this->host_.respond = [](const FetchRequest&) { return FetchResult(); };
  this->RunLoopUntil([&] {
    return this->EvalString("events.join()").find("loadend") !=
           std::string::npos;
  });
  // Unlike a synchronous request, this one passes through states 2 and 3 and reports each of them.
  // loadend comes last, which is why the loop waits for it.
  EXPECT_EQ(this->EvalString("events.join()"),
            "readystatechange1,loadstart1,returned,readystatechange2,"
            "readystatechange3,readystatechange4,load4,loadend4");
  // The body is not JSON, so the response reads as null.
  EXPECT_TRUE(this->EvalBool("xhr.response === null && xhr.status === 200"));
}

TYPED_TEST(WindowApiTest, AsyncXhrParsesJson) {
  this->host_.respond = [](const FetchRequest&) {
    FetchResult result;
    result.status = 201;
    result.body = "{\"a\": [1, 2]}";
    return result;
  };
  // responseType is set before open here, and open must not reset it. The handler then gets a
  // parsed object: stringifying it drops the space that the body had after the colon.
  this->Run(
      "var got; var xhr = new XMLHttpRequest(); xhr.responseType = 'json';"
      "xhr.onload = function() { got = xhr.response; };"
      "xhr.open('GET', 'x'); xhr.send();");
  this->RunLoopUntil([&] { return this->EvalBool("got !== undefined"); });
  EXPECT_EQ(this->EvalString("JSON.stringify(got) + xhr.status"),
            "{\"a\":[1,2]}201");
}

// The error decides the outcome, not the status beside it. Script must see status 0 and no trace
// of the body, headers or URL, both when send throws and when the failure is reported by an event.
TYPED_TEST(WindowApiTest, NetworkFailureFiresError) {
  this->host_.respond = [](const FetchRequest&) {
    FetchResult result;
    result.error = -105;
    result.error_text = u"ERR_NAME_NOT_RESOLVED";
    result.status = 200;  // Whatever came with it is not a response.
    result.body = "partial";
    result.headers = {{u"A", u"b"}};
    return result;
  };
  this->Run(kRecordEvents);
  // The '|' pushed into |events| separates the two requests. In the expected text a single
  // readystatechange1 stands before it, since the failed synchronous send adds no event of its
  // own.
  this->Run(
      "var sync = record(new XMLHttpRequest()); var thrown;"
      "sync.open('GET', 'http://nowhere.test/', false);"
      "try { sync.send(); } catch (e) { thrown = e.name + ': ' + e.message; }"
      "var syncState = [sync.readyState, sync.status, sync.statusText,"
      "  sync.responseText, sync.getAllResponseHeaders(),"
      "  sync.getResponseHeader('A'), sync.responseURL].join('|');"
      "events.push('|');"
      "var async = record(new XMLHttpRequest());"
      "async.open('GET', 'http://nowhere.test/'); async.send();");
  // A synchronous send throws and fires nothing.
  EXPECT_EQ(this->EvalString("thrown"),
            "NetworkError: Failed to execute 'send' on 'XMLHttpRequest': "
            "Failed to load 'http://nowhere.test/'.");
  // After state 4 and status 0 come five empty fields: status text, body, header listing, the null
  // for header A and the URL.
  EXPECT_EQ(this->EvalString("syncState"), "4|0|||||");
  this->RunLoopUntil([&] { return this->EvalBool("async.readyState === 4"); });
  // Gives a stray event time to appear, so that the exact list below also proves that load did not
  // fire.
  this->RunLoopFor(5);
  EXPECT_EQ(this->EvalString("events.join()"),
            "readystatechange1,|,"
            "readystatechange1,loadstart1,readystatechange4,error4,loadend4");
  EXPECT_EQ(this->EvalString("String(async.status)"), "0");
}

// abort fires its events before it returns, and they see readyState 4. Only afterwards does the
// state fall back to 0, as the "state0" entry shows. The loop then runs so that a response that
// was not dropped would add events.
TYPED_TEST(WindowApiTest, AbortDropsTheResponse) {
  this->Run(kRecordEvents);
  this->Run(
      "var xhr = record(new XMLHttpRequest());"
      "xhr.open('GET', 'a'); xhr.send(); xhr.abort();"
      "events.push('state' + xhr.readyState);");
  this->RunLoopFor(10);
  EXPECT_EQ(this->EvalString("events.join()"),
            "readystatechange1,loadstart1,readystatechange4,abort4,loadend4,"
            "state0");
  EXPECT_TRUE(this->EvalBool("xhr.status === 0 && xhr.responseText === ''"));
  // Reopening after an abort works, and a send after reopen delivers.
  this->Run("events = []; xhr.open('GET', 'b'); xhr.send();");
  this->RunLoopUntil([&] { return this->EvalBool("xhr.readyState === 4"); });
  EXPECT_THAT(this->EvalString("events.join()"), HasSubstr("load4,loadend4"));
}

// The body echoes the URL, so the text that reaches onload tells which of the two requests was
// delivered.
TYPED_TEST(WindowApiTest, ReopeningInFlightDropsTheFirstResponse) {
  int fetches = 0;
  this->host_.respond = [&](const FetchRequest& request) {
    FetchResult result;
    result.status = 200;
    result.body = UTF16ToUTF8(request.url);
    ++fetches;
    return result;
  };
  this->Run(
      "var bodies = []; var xhr = new XMLHttpRequest();"
      "xhr.onload = function() { bodies.push(xhr.responseText); };"
      "xhr.open('GET', 'first'); xhr.send();"
      "xhr.open('GET', 'second'); xhr.send();");
  this->RunLoopUntil([&] { return this->EvalBool("bodies.length > 0"); });
  this->RunLoopFor(5);
  // Two fetches show that the first request did reach the host, so its response was dropped on
  // return and not avoided.
  EXPECT_EQ(fetches, 2);
  EXPECT_EQ(this->EvalString("bodies.join()"), "http://site.test/dir/second");
}

TYPED_TEST(WindowApiTest, XhrListenersAndHandlerErrors) {
  // The on-property handler runs first although it is assigned last, and listeners follow in the
  // order they were added. Two of the functions throw, and b still runs after both with the
  // request as its this. The removed loadend listener leaves no second "a" in the log.
  this->Run(
      "var log = []; var xhr = new XMLHttpRequest();"
      "function a() { log.push('a'); }"
      "function b() { log.push('b:' + (this === xhr)); }"
      "xhr.addEventListener('load', a);"
      "xhr.addEventListener('load', a);"  // Added once only.
      "xhr.addEventListener('load', function() { throw new Error('in load'); "
      "});"
      "xhr.addEventListener('load', b);"
      "xhr.addEventListener('loadend', a);"
      "xhr.removeEventListener('loadend', a);"
      "xhr.onload = function(e) { log.push('on:' + e.type); throw 'thrown'; };"
      "xhr.open('GET', 'x'); xhr.send();");
  this->RunLoopUntil([&] { return this->EvalBool("xhr.readyState === 4"); });
  this->RunLoopFor(5);
  EXPECT_EQ(this->EvalString("log.join()"), "on:load,a,b:true");
  // The errors are reported in the order the handlers ran, so the one from onload comes first.
  ASSERT_EQ(this->host_.exceptions.size(), 2u);
  EXPECT_THAT(this->host_.exceptions[0], HasSubstr("thrown"));
  EXPECT_THAT(this->host_.exceptions[1], HasSubstr("in load"));
}

// Methods that are refused outright are matched in any case, as 'TrAcK' shows, and give a
// different error from malformed ones such as 'G ET'. A line break in a header value is an error
// because it would start another header line. Unlike a forbidden header name, which is dropped
// with a console message, these mistakes throw.
TYPED_TEST(WindowApiTest, XhrMisuseThrows) {
  const struct {
    const char* script;
    const char* error;
  } kCases[] = {
      {"new XMLHttpRequest().send()", "InvalidStateError"},
      {"new XMLHttpRequest().setRequestHeader('a', 'b')", "InvalidStateError"},
      {"var x = new XMLHttpRequest(); x.open('GET', 'a', false); x.send();"
       " x.send()",
       "InvalidStateError"},
      {"var x = new XMLHttpRequest(); x.open('GET', 'a'); x.send();"
       " x.setRequestHeader('a', 'b')",
       "InvalidStateError"},
      {"new XMLHttpRequest().open('GET')", "TypeError"},
      {"new XMLHttpRequest().open('TRACE', 'a')", "SecurityError"},
      {"new XMLHttpRequest().open('connect', 'a')", "SecurityError"},
      {"new XMLHttpRequest().open('TrAcK', 'a')", "SecurityError"},
      {"new XMLHttpRequest().open('G ET', 'a')", "SyntaxError"},
      {"new XMLHttpRequest().open('', 'a')", "SyntaxError"},
      {"var x = new XMLHttpRequest(); x.open('GET', 'a');"
       " x.setRequestHeader('X A', 'b')",
       "SyntaxError"},
      {"var x = new XMLHttpRequest(); x.open('GET', 'a');"
       " x.setRequestHeader('X-A', 'b\\nHost: evil')",
       "SyntaxError"},
      {"XMLHttpRequest()", "TypeError"},
      {"XMLHttpRequest.prototype.open.call({}, 'GET', 'a')", "TypeError"},
  };
  for (const auto& c : kCases) {
    // The try statement's own value is the result: the error's name if the script throws, or
    // 'none' if it runs to the end.
    EXPECT_EQ(this->EvalString(std::string("try { ") + c.script +
                               "; 'none' } catch (e) { e.name }"),
              c.error)
        << c.script;
  }
  // With no base to resolve against, a relative URL fails in open, just as it does for
  // location.href.
  this->host_.url = u"about:blank";
  EXPECT_EQ(
      this->EvalString("try { new XMLHttpRequest().open('GET', 'rel'); 'none' }"
                       " catch (e) { e.name }"),
      "SyntaxError");
  EXPECT_TRUE(
      this->EvalBool("XMLHttpRequest.DONE === 4 && "
                     "new XMLHttpRequest().HEADERS_RECEIVED === 2 && "
                     "new XMLHttpRequest().readyState === 0"));
}

TYPED_TEST(WindowApiTest, UnreferencedXhrInFlightSurvivesGarbageCollection) {
  // Once the function has returned, nothing in the page refers to x, so the pending request has to
  // keep it alive until its response is delivered. The hundred opened but unsent objects give the
  // collector something to take.
  this->Run(
      "var done = false;"
      "(function() { var x = new XMLHttpRequest();"
      "  x.onload = function() { done = x.status === 200; };"
      "  x.open('GET', 'a'); x.send(); })();"
      "for (var i = 0; i < 100; ++i) new XMLHttpRequest().open('GET', 'b');");
  this->CollectGarbage();
  this->RunLoopUntil([&] { return this->EvalBool("done"); });
  EXPECT_TRUE(this->EvalBool("done"));
  // With the response delivered the object is free to go, and collecting it must not fail.
  this->CollectGarbage();
}

TYPED_TEST(WindowApiTest, XhrStateIsHiddenAndGoesWithItsObject) {
  // for-in shows enumerable properties, while getOwnPropertyNames shows the others too. The same
  // eleven names on both sides of the '|' mean that no internal property can be seen from script.
  EXPECT_EQ(this->EvalString("var x = new XMLHttpRequest(); var keys = [];"
                             "for (var k in x) if (x.hasOwnProperty(k))"
                             "  keys.push(k);"
                             "keys.sort().join() + '|' +"
                             "Object.getOwnPropertyNames(x).sort().join()"),
            "onabort,onerror,onload,onloadend,onloadstart,onprogress,"
            "onreadystatechange,ontimeout,responseType,timeout,"
            "withCredentials|onabort,onerror,onload,onloadend,onloadstart,"
            "onprogress,onreadystatechange,ontimeout,responseType,timeout,"
            "withCredentials");
  // Listeners are hidden too; the state is the object's own, not what an
  // object made from it inherits.
  this->Run(
      "x.addEventListener('load', function() {});"
      "var copy = Object.create(x);");
  EXPECT_EQ(this->EvalString("String(Object.getOwnPropertyNames(x).length)"),
            "11");
  // The copy inherits the open method but has no request state of its own, so the call must be
  // refused and must not act on x.
  EXPECT_EQ(this->EvalString("try { copy.open('GET', 'a'); 'none' }"
                             " catch (e) { e.name }"),
            "TypeError");
  // Both objects are collected before the baseline is taken. Otherwise their going later would
  // lower the count and upset the comparison.
  this->Run("x = null; copy = null;");
  this->CollectGarbage();
  // A counting probe: each XMLHttpRequest holds one handler, its state.
  const size_t before = this->engine()->HeldHandlerCount();
  this->Run(
      "(function() { for (var i = 0; i < 50; ++i) {"
      "  var r = new XMLHttpRequest(); r.open('GET', 'b');"
      "  r.addEventListener('load', function() {}); } })();");
  // One handler per object: adding a listener must not hold another one.
  EXPECT_EQ(this->engine()->HeldHandlerCount(), before + 50);
  this->CollectGarbage();
  EXPECT_EQ(this->engine()->HeldHandlerCount(), before);
}

TYPED_TEST(WindowApiTest, DisposingTheContextReleasesXhrsInFlight) {
  // Counted before the second context exists, so whatever its API holds has to be gone by the end
  // as well.
  const size_t before = this->engine()->HeldHandlerCount();
  CefRefPtr<ScriptContext> other_context = this->NewContext();
  std::unique_ptr<WindowApi> other =
      WindowApi::Create(other_context, &this->host_);
  other->Install();
  // Setting x to null leaves the pending request as the only thing that holds the object.
  this->Eval(
      "var x = new XMLHttpRequest(); x.onload = function() { x.done = 1; };"
      "x.open('GET', 'a'); x.send(); x = null;",
      other_context);
  other->Shutdown();
  other_context->Dispose();
  // No collection is forced here, so shutting down and disposing have to release the handlers by
  // themselves.
  EXPECT_EQ(this->engine()->HeldHandlerCount(), before)
      << "the request in flight holds its object, and that its state";
  this->RunLoopFor(5);  // Its response finds nothing to deliver to.
  other.reset();
}

TYPED_TEST(WindowApiTest, OriginsAsChromiumSerializesThem) {
  const struct {
    const char16_t* url;
    const char* window_origin;
    const char* location_origin;
  } kCases[] = {
      {u"http://site.test:80/dir/page.html", "http://site.test",
       "http://site.test"},
      {u"https://[::1]:8443/", "https://[::1]:8443", "https://[::1]:8443"},
      {u"file:///C:/dir/page.html", "null", "file://"},
      {u"data:text/html,x", "null", "null"},
  };
  for (const auto& c : kCases) {
    this->host_.url = c.url;
    EXPECT_EQ(this->EvalString("origin"), c.window_origin);
    EXPECT_EQ(this->EvalString("location.origin"), c.location_origin);
  }
}

TYPED_TEST(WindowApiTest, DocumentCookieGoesThroughTheHost) {
  this->host_.cookies = u"a=1; b=2";
  EXPECT_EQ(this->EvalString("document.cookie"), "a=1; b=2");
  // Each assignment reaches the host as one string, converted the way script converts it and with
  // its attributes untouched. The exact list below also shows that a write does not trigger a
  // read.
  this->Run(
      "document.cookie = 'c=3; Path=/';"
      "document.cookie = 42;"
      "document.cookie = {toString: function() { return 'd=4'; }};");
  EXPECT_THAT(this->host_.calls,
              ElementsAre("GetCookies", "SetCookie c=3; Path=/", "SetCookie 42",
                          "SetCookie d=4"));
  // A request's credentials follow withCredentials.
  this->Run(
      "var plain = new XMLHttpRequest(); plain.open('GET', 'a', false);"
      "plain.send();"
      "var both = new XMLHttpRequest(); both.open('GET', 'b', false);"
      "both.withCredentials = true; both.send();");
  ASSERT_EQ(this->host_.fetches.size(), 2u);
  // Without withCredentials a request still asks for credentials on its own origin, so the default
  // is kSameOrigin and not the absence of credentials.
  EXPECT_EQ(this->host_.fetches[0].credentials, CredentialsMode::kSameOrigin);
  EXPECT_EQ(this->host_.fetches[1].credentials, CredentialsMode::kInclude);
}

TYPED_TEST(WindowApiTest, OpaqueDocumentsHaveNoCookies) {
  const struct {
    const char16_t* url;
    const char* reason;
  } kCases[] = {
      {u"data:text/html,<p>x", "Cookies are disabled inside 'data:' URLs."},
      {u"about:blank", "Access is denied for this document."},
  };
  // Reading and writing both throw, with the same reason but different wording around it. The call
  // record stays empty because the refusal comes before the host is asked.
  for (const auto& c : kCases) {
    this->host_.url = c.url;
    this->host_.calls.clear();
    EXPECT_EQ(this->EvalString("try { document.cookie; 'read' } catch (e) {"
                               "  e.name + ': ' + e.message }"),
              std::string("SecurityError: Failed to read the 'cookie' property "
                          "from 'Document': ") +
                  c.reason);
    EXPECT_EQ(this->EvalString(
                  "try { document.cookie = 'k=v'; 'written' } catch (e) {"
                  "  e.name + ': ' + e.message }"),
              std::string("SecurityError: Failed to set the 'cookie' property "
                          "on 'Document': ") +
                  c.reason);
    EXPECT_TRUE(this->host_.calls.empty());
  }
  // A file page has cookies of no scheme that keeps them: it asks.
  this->host_.url = u"file:///page.html";
  EXPECT_EQ(this->EvalString("document.cookie"), "");
  EXPECT_THAT(this->host_.calls, ElementsAre("GetCookies"));
}

// With script off only what the client runs itself runs: no timer, no
// handler the page would have, no leave-page question.
TYPED_TEST(WindowApiTest, ScriptOffRunsNoPageCode) {
  // Run still executes the script below. The setting holds back what that script registers, and
  // not the script itself.
  this->host_.script_enabled = false;
  this->Run(
      "var fired = [];"
      "setTimeout(function() { fired.push('timeout'); }, 0);"
      "setTimeout(\"fired.push('code')\", 0);"
      "setInterval(function() { fired.push('interval'); }, 1);"
      "var xhr = new XMLHttpRequest();"
      "xhr.onreadystatechange = function() { fired.push('state'); };"
      "xhr.onload = function() { fired.push('load'); };"
      "xhr.open('GET', 'a.txt'); xhr.send();"
      "window.onbeforeunload = function() { return 'stay'; };");
  this->RunLoopFor(20);
  EXPECT_EQ(this->EvalString("fired.join()"), "");
  // The request itself goes on to completion, and only the page's handlers are skipped. Script
  // that runs later can still read its state.
  EXPECT_EQ(this->EvalString("String(xhr.readyState)"), "4");
  EXPECT_EQ(this->api_->RunBeforeUnload(), std::nullopt);
  // Skipping a handler is not an error, so nothing is reported either.
  EXPECT_TRUE(this->host_.exceptions.empty());
}

// std::nullopt means that the page raised no objection to leaving. A returned empty string is
// still a message, while an empty e.returnValue counts as none. Other returned values are turned
// into text, so true gives "true". A handler that throws gives no message, and its error goes to
// the host.
TYPED_TEST(WindowApiTest, BeforeUnload) {
  const struct {
    const char* handler;
    std::optional<std::u16string> message;
    // Defaults to false, so only the row whose handler throws has to set it.
    bool reports = false;
  } kCases[] = {
      {"null", std::nullopt},
      {"'not a function'", std::nullopt},
      {"function() { return 'Leave?'; }", u"Leave?"},
      {"function(e) { e.returnValue = 'Stay'; }", u"Stay"},
      {"function(e) { e.returnValue = ''; }", std::nullopt},
      {"function() { return undefined; }", std::nullopt},
      {"function() { return null; }", std::nullopt},
      {"function() { return ''; }", u""},
      {"function() { return true; }", u"true"},
      {"function(e) { return e.type === 'beforeunload' && this === window ?"
       " 'ok' : 'wrong'; }",
       u"ok"},
      {"function() { throw new Error('unload'); }", std::nullopt, true},
  };
  for (const auto& c : kCases) {
    this->host_.exceptions.clear();
    // The row's text is pasted in as the value to assign, so it can be a function or something
    // that cannot be called. The new value replaces the previous row's handler.
    this->Run(std::string("window.onbeforeunload = ") + c.handler);
    EXPECT_EQ(this->api_->RunBeforeUnload(), c.message) << c.handler;
    EXPECT_EQ(this->host_.exceptions.size(), c.reports ? 1u : 0u) << c.handler;
  }
}

}  // namespace
}  // namespace velto::renderer
