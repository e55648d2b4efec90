// The event loop of a document over both engines: the microtask checkpoint
// when the script stack empties, queueMicrotask beside V8's Promise jobs,
// animation frames, performance's clock and the timers' nesting clamp.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/common/task_loop.h"
#include "platform/renderer/page_host.h"
#include "platform/renderer/window_api.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

using testing::HasSubstr;

// Drives a document's event loop by hand and checks the order in which its work runs. The fixture
// installs a window API over a host that owns the task loop; a test runs page script, whose
// microtasks are done by the time the call returns, then pumps the loop for timers, frames and
// request completions. Order is read back from the page's `log` array, or from the host's trail
// where console messages and reported exceptions matter. Most tests run on both engines; those
// that need Promise jobs run on V8 alone.
constexpr char16_t kPageUrl[] = u"http://site.test/page.html";

// A frame that only keeps, in one trail, what the page logged and threw.
class TrailPageHost : public PageHost {
 public:
  std::u16string GetDocumentUrl() override { return kPageUrl; }
  const Origin& GetOrigin() override { return origin_; }
  bool ScriptEnabled() override { return true; }
  // The loop reaches no tree.
  dom::Document* GetDocument() override { return nullptr; }
  std::u16string GetTitle() override { return std::u16string(); }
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
  void AddConsoleMessage(ConsoleLevel,
                         const std::u16string& message,
                         const std::u16string&,
                         int) override {
    trail.push_back("console " + UTF16ToUTF8(message));
  }
  std::u16string GetCookies() override { return std::u16string(); }
  void SetCookie(const std::u16string&) override {}
  // The loop's pages keep no storage.
  std::shared_ptr<CachedStorageArea> OpenStorage(bool, std::string* refusal)
      override {
    *refusal = "disabled";
    // A null area goes with the refusal text set above.
    return nullptr;
  }
  int BrowserId() override { return 1; }
  FetchResult Fetch(const FetchRequest&) override { return FetchResult(); }
  void FetchAsync(const FetchRequest& request,
                  std::function<void(FetchResult)> done) override {
    // Answers any request with status 200 and an empty body at the URL asked for. The completion
    // is posted rather than called here, so it arrives as a task of its own with no script below
    // it, which is what lets a checkpoint fall between two load listeners. The lambda holds copies
    // because it outlives this call.
    FetchResult result;
    result.status = 200;
    result.final_url = request.url;
    loop.PostTask([done, result] { done(result); });
  }
  void ReportException(CefRefPtr<CefV8Exception> exception,
                       CefRefPtr<CefV8StackTrace>) override {
    // The exception may be null; the entry is then the bare prefix, so the report still counts.
    trail.push_back("exception " +
                    (exception ? exception->GetMessage().ToString() : ""));
  }
  // The same loop that FetchAsync() posts to and that the tests pump.
  TaskLoop& Loop() override { return loop; }

  // Console messages and exceptions share one list so that their order relative to each other can
  // be checked.
  std::vector<std::string> trail;
  TaskLoop loop;

 private:
  Origin origin_ = Origin::FromUrl(kPageUrl);
};

template <typename Engine>
class EventLoopTest : public ScriptTest<Engine> {
 protected:
  // The base goes first because the window API is built on its context. `log` is a global of the
  // page, which the scripts of later Run() calls append to.
  void SetUp() override {
    ScriptTest<Engine>::SetUp();
    api_ = WindowApi::Create(this->context_, &host_);
    api_->Install();
    this->Eval("var log = [];");
  }

  // Undoes SetUp() in reverse: the window API goes before the base fixture takes down what it was
  // built on.
  void TearDown() override {
    api_.reset();
    ScriptTest<Engine>::TearDown();
  }

  // Runs |code| as a script element runs, with the checkpoint after it.
  void Run(const std::string& code) {
    // A throw is recorded as a failure that does not stop the test, so the expectations after it
    // still run. Scripts meant to fail must therefore do so in a callback, not at their top level.
    CefRefPtr<CefV8Exception> exception;
    if (!this->context_->Execute(code, kPageUrl, 1, &exception, nullptr)) {
      ADD_FAILURE() << code << " threw: "
                    << (exception ? exception->GetMessage().ToString() : "");
    }
  }

  std::string Log() { return this->EvalString("log.join()"); }

  // Runs the loop until |done| or a generous bound passes.
  void RunLoopUntil(const std::function<bool()>& done) {
    // Running out of time is not a failure here: the function just returns, and the caller has to
    // check the outcome. |done| is asked before the first turn, so a condition that already holds
    // leaves the loop untouched.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      host_.loop.RunUntilIdle();
      // The pause lets time pass for timers and frames that are not due yet, without spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Runs the loop until `log` holds |entries| entries, then its text.
  std::string LogAfter(size_t entries) {
    // The count must match exactly. A log that overshoots never satisfies the condition, so the
    // wait lasts the full five seconds and the longer text returned then fails the caller's
    // comparison.
    RunLoopUntil([&] {
      return this->EvalString("String(log.length)") == std::to_string(entries);
    });
    return Log();
  }

  TrailPageHost host_;
  // Holds a pointer to host_, so it is declared after it and would be destroyed first.
  std::unique_ptr<WindowApi> api_;
};

using EventLoopEngineTypes =
    ::testing::Types<V8ScriptEngine, DuktapeScriptEngine>;
TYPED_TEST_SUITE(EventLoopTest, EventLoopEngineTypes);

using V8EventLoopTest = EventLoopTest<V8ScriptEngine>;

// The order is the text of log.join() once everything has run, so an entry may not contain a
// comma.
struct OrderCase {
  const char* name;
  const char* script;
  const char* order;
};

// ES5, for both engines.
const OrderCase kOrderCases[] = {
    {"MicrotasksAfterTheScriptBeforeTimers",
     "log.push('s1');"
     "setTimeout(function() { log.push('t'); }, 0);"
     "queueMicrotask(function() {"
     "  log.push('m1');"
     "  queueMicrotask(function() { log.push('m2'); });"
     "});"
     "log.push('s2');",
     "s1,s2,m1,m2,t"},
    {"ACheckpointAfterEachTimer",
     "setTimeout(function() {"
     "  log.push('t1'); queueMicrotask(function() { log.push('m1'); });"
     "}, 0);"
     "setTimeout(function() {"
     "  log.push('t2'); queueMicrotask(function() { log.push('m2'); });"
     "}, 0);",
     "t1,m1,t2,m2"},
    {"ACheckpointAfterEachAnimationFrameCallback",
     "requestAnimationFrame(function() {"
     "  log.push('r1'); queueMicrotask(function() { log.push('m1'); });"
     "});"
     "requestAnimationFrame(function() { log.push('r2'); });",
     "r1,m1,r2"},
    {"ACheckpointBetweenTheListenersOfAnEventThePlatformFires",
     "var xhr = new XMLHttpRequest();"
     "xhr.onload = function() {"
     "  log.push('l1'); queueMicrotask(function() { log.push('m1'); });"
     "};"
     "xhr.addEventListener('load', function() {"
     "  log.push('l2'); queueMicrotask(function() { log.push('m2'); });"
     "});"
     "xhr.open('GET', 'data.txt'); xhr.send();",
     "l1,m1,l2,m2"},
    {"AnErrorInAMicrotaskLeavesTheQueueGoing",
     "queueMicrotask(function() { log.push('m1'); throw new Error('boom'); });"
     "queueMicrotask(function() { log.push('m2'); });",
     "m1,m2"},
    {"MicrotasksSeeTheGlobalAsThis",
     "queueMicrotask(function() { log.push(this === window); });", "true"},
};

TYPED_TEST(EventLoopTest, TasksAndMicrotasksRunInOrder) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.name);
    // The cases share one context and window API; a fresh array keeps the entries of one case out
    // of the next.
    this->Eval("log = [];");
    this->Run(c.script);
    const std::string order = c.order;
    // One more than the commas: "s1,s2,m1,m2,t" has four, so five entries are awaited. An empty
    // order would be taken for one entry.
    const size_t entries = 1 + std::count(order.begin(), order.end(), ',');
    EXPECT_EQ(this->LogAfter(entries), order);
  }
}

TYPED_TEST(EventLoopTest, WhatAMicrotaskThrowsIsReported) {
  this->Run(
      "queueMicrotask(function() { throw new Error('in a microtask'); });"
      "queueMicrotask(function() { console.log('next'); });");
  // The loop has not been pumped, so both entries must come from the checkpoint that ended the
  // script. The second shows that the first microtask's error did not stop the queue.
  ASSERT_EQ(this->host_.trail.size(), 2u);
  EXPECT_THAT(this->host_.trail[0], HasSubstr("in a microtask"));
  EXPECT_THAT(this->host_.trail[0], testing::StartsWith("exception"));
  EXPECT_EQ(this->host_.trail[1], "console next");
}

// A task's error is reported when it ends, and only then do the microtasks
// it queued run.
TYPED_TEST(EventLoopTest, ATasksErrorIsReportedBeforeItsMicrotasks) {
  this->Run(
      "setTimeout(function() {"
      "  queueMicrotask(function() { console.log('microtask'); });"
      "  throw new Error('the task');"
      "}, 0);");
  // Waits on the trail rather than on `log`, since the error reaches the host and not the page.
  this->RunLoopUntil([&] { return this->host_.trail.size() >= 2; });
  ASSERT_EQ(this->host_.trail.size(), 2u);
  EXPECT_THAT(this->host_.trail[0], HasSubstr("the task"));
  EXPECT_EQ(this->host_.trail[1], "console microtask");
}

// A handler that script called may call page code: script is on the stack
// still, so no checkpoint comes until the outer script ends.
TYPED_TEST(EventLoopTest, NoCheckpointWhileScriptIsOnTheStack) {
  CefRefPtr<CountingHandler> handler(new CountingHandler(
      [](const CefString&, CefRefPtr<CefV8Value>,
         const CefV8ValueList& arguments, CefRefPtr<CefV8Value>&, CefString&) {
        // Runs the page's function while the script that called callBack() is still executing.
        // Were the end of this inner call taken for an empty stack, the log would read
        // "inner,microtask,outer".
        arguments[0]->ExecuteFunction(nullptr, {});
        return true;
      }));
  this->Install(this->context_, "callBack", handler);
  this->Run(
      "callBack(function() {"
      "  queueMicrotask(function() { log.push('microtask'); });"
      "  log.push('inner');"
      "});"
      "log.push('outer');");
  EXPECT_EQ(this->Log(), "inner,outer,microtask");
}

// As the client calls page code from a process message: nothing of script
// below it, so the call ends with a checkpoint.
TYPED_TEST(EventLoopTest, AClientCallWithNoScriptBelowEndsWithACheckpoint) {
  CefRefPtr<CefV8Value> function = this->Eval(
      "(function() {"
      "  queueMicrotask(function() { log.push('microtask'); });"
      "  log.push('call');"
      "})");
  ASSERT_TRUE(function);
  // Called straight from C++, outside any Execute(), so the stack is empty again as soon as the
  // function returns.
  function->ExecuteFunction(nullptr, {});
  // Read by script that queues nothing: the microtask has run already.
  EXPECT_EQ(this->Log(), "call,microtask");
}

TYPED_TEST(EventLoopTest, CallbacksMustBeFunctions) {
  // The string passed to requestAnimationFrame() is valid code on purpose: it must be refused, not
  // compiled and run later.
  for (const char* call : {"queueMicrotask(1)", "queueMicrotask()",
                           "requestAnimationFrame('log.push(1)')"}) {
    SCOPED_TRACE(call);
    EXPECT_EQ(this->EvalString(std::string("(function() { try { ") + call +
                               "; return 'returned'; } catch (e) {"
                               "  return e instanceof TypeError ?"
                               "      'TypeError' : String(e); } })()"),
              "TypeError");
  }
  // Gives anything queued in spite of the TypeError its chance to run; the log must still be
  // empty.
  this->host_.loop.RunUntilIdle();
  EXPECT_EQ(this->Log(), "");
}

TYPED_TEST(EventLoopTest, AnimationFramesShareATimestampAndRunInOrder) {
  // Five callbacks are asked for up front or from within a frame, and three should run. The one at
  // ids[2] is cancelled before any frame, and `later` is cancelled by the first callback while its
  // own frame is already under way. The last two cancels name no known frame and must not throw,
  // or Run() reports it.
  this->Run(
      "var frames = [];"
      "var later;"
      "var ids = [requestAnimationFrame(function(t) {"
      "    frames.push(['a', t, performance.now()]);"
      "    cancelAnimationFrame(later);"
      "    requestAnimationFrame(function(t2) { frames.push(['c', t2]); });"
      "  }),"
      "  requestAnimationFrame(function(t) { frames.push(['b', t]); }),"
      "  requestAnimationFrame(function() { frames.push(['cancelled']); })];"
      "later = requestAnimationFrame(function() { frames.push(['later']); });"
      "cancelAnimationFrame(ids[2]);"
      "cancelAnimationFrame(12345); cancelAnimationFrame('x');");
  EXPECT_TRUE(this->EvalBool(
      "ids[0] > 0 && ids[1] > ids[0] && ids[2] > ids[1] && later > ids[2]"));
  EXPECT_EQ(this->EvalString("String(frames.length)"), "0")
      << "a frame ran inside the script";
  this->RunLoopUntil(
      [&] { return this->EvalString("String(frames.length)") == "3"; });
  // One more turn after the third entry, so that a cancelled callback that was merely late would
  // show up in the list below.
  this->host_.loop.RunUntilIdle();
  EXPECT_EQ(this->EvalString("frames.map(function(f) { return f[0]; }).join()"),
            "a,b,c");
  EXPECT_TRUE(this->EvalBool("frames[0][1] === frames[1][1]"))
      << "one frame, one timestamp";
  // The timestamp must lie on the clock of performance.now(): not later than a reading taken
  // inside the callback.
  EXPECT_TRUE(
      this->EvalBool("frames[0][1] > 0 && frames[0][1] <= frames[0][2]"))
      << this->EvalString("String(frames[0])");
  // At 60 frames a second the gap is at least 1000 / 60, about 16.67 ms; the tiny allowance is for
  // floating-point rounding.
  EXPECT_TRUE(this->EvalBool("frames[2][1] - frames[0][1] >= 1000 / 60 - 1e-6"))
      << "a callback asked for during a frame runs in a later one: "
      << this->EvalString("String(frames)");
}

TYPED_TEST(EventLoopTest, NoFrameOrMicrotaskRunsAfterShutdown) {
  this->Run(
      "requestAnimationFrame(function() { log.push('frame'); });"
      "setTimeout(function() { log.push('timer'); }, 0);");
  // Evaluating this merely creates the function; its microtask is queued when the handler below
  // calls it.
  CefRefPtr<CefV8Value> function = this->Eval(
      "(function() { queueMicrotask(function() { log.push('microtask'); });"
      "})");
  // The microtask's turn comes after the document has gone.
  CefRefPtr<CountingHandler> handler(new CountingHandler(
      [this, function](const CefString&, CefRefPtr<CefV8Value>,
                       const CefV8ValueList&, CefRefPtr<CefV8Value>&,
                       CefString&) {
        // The order matters: the microtask is queued first, while endDocument() keeps script on
        // the stack, and the shutdown follows. The checkpoint at the end of the outer script then
        // finds a queued microtask that must not run.
        function->ExecuteFunction(nullptr, {});
        this->api_->Shutdown();
        return true;
      }));
  this->Install(this->context_, "endDocument", handler);
  this->Run("endDocument();");
  // 40 ms spans more than two frames of 16.67 ms, so the frame and the zero-delay timer would both
  // have come due had shutdown left them alive.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
  while (std::chrono::steady_clock::now() < end) {
    this->host_.loop.RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(this->Log(), "");
}

TYPED_TEST(EventLoopTest, PerformanceNowIsMonotonicAndFinerThanAMillisecond) {
  // Stops at the first reading with a fractional part, so the bound of 200000 is reached only when
  // the clock ticks in whole milliseconds. Equal neighbouring readings are fine; a smaller one
  // ends the loop with both values in the message.
  EXPECT_EQ(this->EvalString(
                "(function() {"
                "  var last = performance.now(), fraction = false;"
                "  for (var i = 0; i < 200000 && !fraction; i++) {"
                "    var now = performance.now();"
                "    if (now < last) return 'went back: ' + last + ' ' + now;"
                "    fraction = now !== Math.floor(now);"
                "    last = now;"
                "  }"
                "  return fraction ? 'ok' : 'whole milliseconds only';"
                "})()"),
            "ok");
  // timeOrigin plus now() should give the wall-clock time; a second of slack absorbs the
  // difference between the two clocks.
  EXPECT_TRUE(this->EvalBool(
      "typeof performance.timeOrigin === 'number' &&"
      "Math.abs(performance.timeOrigin + performance.now() - Date.now()) < "
      "1000"))
      << this->EvalString("performance.timeOrigin + ' ' + Date.now()");
}

// Five levels of nested timers run as asked; from the sixth on, at least
// 4 ms apart, for a chain of timeouts and for an interval's repeats alike.
TYPED_TEST(EventLoopTest, NestedTimersAreClampedAfterFiveLevels) {
  this->Run(
      "var chain = [], repeats = [];"
      "(function next() {"
      "  chain.push(performance.now());"
      "  if (chain.length < 9) setTimeout(next, 0);"
      "})();"
      "var interval = setInterval(function() {"
      "  repeats.push(performance.now());"
      "  if (repeats.length === 9) clearInterval(interval);"
      "}, 0);");
  // The two lists are offset by one: chain[0] is no timer, while repeats[0] is already at level 1.
  // Level 6 is thus chain[6] but repeats[5], which is why the loops below start at 6 and 5. Gaps
  // under 3.99 ms are listed by name, the hundredth allowing for rounding, and an empty string
  // means there were none.
  this->RunLoopUntil([&] {
    return this->EvalBool("chain.length === 9 && repeats.length === 9");
  });
  // chain[0] ran inside the script; chain[i] at nesting level i.
  EXPECT_EQ(
      this->EvalString(
          "(function() {"
          "  var short = [];"
          "  for (var i = 6; i < 9; i++)"
          "    if (chain[i] - chain[i - 1] < 3.99) short.push('chain ' + i);"
          "  for (var j = 5; j < 9; j++)"
          "    if (repeats[j] - repeats[j - 1] < 3.99)"
          "      short.push('repeat ' + j);"
          "  return short.join();"
          "})()"),
      "");
}

TEST_F(V8EventLoopTest, QueueMicrotaskKeepsItsPlaceAmongPromiseJobs) {
  Run("Promise.resolve().then(function() { log.push('p1'); });"
      "queueMicrotask(function() {"
      "  log.push('q1');"
      "  Promise.resolve().then(function() { log.push('p3'); });"
      "  queueMicrotask(function() { log.push('q2'); });"
      "});"
      "Promise.resolve().then(function() { log.push('p2'); });"
      "(async function() { await null; log.push('await'); })();"
      "log.push('sync');");
  // The script first queues p1, q1, p2 and the continuation of the await, in that order. Running
  // q1 appends p3 and q2 behind them, so both come after "await". A separate queue for
  // queueMicrotask() would break this interleaving.
  EXPECT_EQ(Log(), "sync,p1,q1,p2,await,p3,q2");
}

// What no handler took by the end of the checkpoint is noted on the console
// as Chromium notes it; a handler added within the checkpoint is in time.
TEST_F(V8EventLoopTest, UnhandledRejectionsAreReportedAfterTheCheckpoint) {
  const struct {
    const char* script;
    std::vector<std::string> trail;
  } kCases[] = {
      {"Promise.reject(new Error('nobody'));",
       {"console Uncaught (in promise) Error: nobody"}},
      {"Promise.resolve().then(function() { throw new Error('in a job'); });",
       {"console Uncaught (in promise) Error: in a job"}},
      {"(async function() { await null; throw 42; })();",
       {"console Uncaught (in promise) 42"}},
      {"var late = Promise.reject(new Error('caught'));"
       "queueMicrotask(function() { late.catch(function() {}); });",
       {}},
      {"Promise.reject(1).catch(function() {});", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.script);
    // The host lives through all the cases, so the previous case's reports must go before the next
    // script runs.
    host_.trail.clear();
    Run(c.script);
    // Compares the whole trail without pumping the loop: a rejection has to be noted by the time
    // Run() returns, once, and as a console message rather than an exception. An empty list means
    // that nothing at all was reported.
    EXPECT_EQ(host_.trail, c.trail);
  }
}

}  // namespace
}  // namespace velto::renderer
