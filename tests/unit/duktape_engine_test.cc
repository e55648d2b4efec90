// What Duktape does differently from V8 behind the same seam, and its
// guards: ES5.1 syntax only, unnamed function expressions, recursion.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/renderer/duktape/duktape_stack_trace.h"
#include "tests/unit/script_engine_fixture.h"

namespace velto::renderer {
namespace {

using script_test::Handler;
using DuktapeEngineTest = script_test::ScriptEngineTest<DuktapeScriptEngine>;

TEST_F(DuktapeEngineTest, NewerSyntaxIsASyntaxErrorAndTheEngineGoesOn) {
  // const is missing here: Duktape takes it, as a var.
  const char* const kCases[] = {
      "var f = () => 1;",
      "let a = 1;",
      "var t = `template`;",
      "class A {}",
  };
  for (const char* code : kCases) {
    SCOPED_TRACE(code);
    CefRefPtr<CefV8Exception> exception;
    EXPECT_FALSE(context_->Execute(std::string("\n") + code, "new.js", 1,
                                   &exception, nullptr));
    ASSERT_TRUE(exception);
    EXPECT_EQ(
        exception->GetMessage().ToString().rfind("Uncaught SyntaxError", 0), 0u)
        << exception->GetMessage().ToString();
    EXPECT_EQ(exception->GetLineNumber(), 2);
  }
  EXPECT_EQ(EvalString("'still here'"), "still here");
}

TEST_F(DuktapeEngineTest, AnonymousFunctionExpressionHasNoName) {
  EXPECT_EQ(Eval("var h = function () {}; h")->GetFunctionName().ToString(),
            "");
  EXPECT_EQ(Eval("function named() {} named")->GetFunctionName().ToString(),
            "named");
}

TEST_F(DuktapeEngineTest, RunawayRecursionIsARangeError) {
  CefRefPtr<CefV8Exception> exception;
  EXPECT_FALSE(context_->Execute("function f() { return f() + 1; } f();",
                                 "deep.js", 1, &exception, nullptr));
  ASSERT_TRUE(exception);
  EXPECT_NE(exception->GetMessage().ToString().find("RangeError"),
            std::string::npos);

  // Through a handler each level costs the C stack too: the innermost call
  // fails (with Duktape's RangeError, or the plain Error it keeps for when
  // making one fails too) and the handler above it sees the failure.
  std::string innermost_error;
  Install(context_, "again",
          new Handler(
              [&innermost_error](const CefString&, CefRefPtr<CefV8Value>,
                                 const CefV8ValueList& arguments,
                                 CefRefPtr<CefV8Value>& retval, CefString&) {
                retval = arguments[0]->ExecuteFunction(nullptr, arguments);
                if (!retval && innermost_error.empty()) {
                  innermost_error =
                      arguments[0]->GetException()->GetMessage().ToString();
                }
                return true;
              }));
  EXPECT_TRUE(
      context_->Execute("function g(self) { return again(self) + 1; } g(g);",
                        "deep.js", 1, nullptr, nullptr));
  EXPECT_EQ(innermost_error.rfind("Uncaught ", 0), 0u) << innermost_error;
  EXPECT_EQ(EvalString("'alive'"), "alive");
}

TEST_F(DuktapeEngineTest, StackTextKeepsTheScriptFrames) {
  CefRefPtr<DuktapeStackTrace> trace = DuktapeStackTrace::FromStackText(
      "Error: boom\n"
      "    at [anon] (duktape.c:12345) internal\n"
      "    at inner (http://x/a.js:3) strict\n"
      "    at native () native strict preventsyield\n"
      "    at global (http://x/a.js:9) preventsyield\n");
  ASSERT_EQ(trace->GetFrameCount(), 2);
  EXPECT_EQ(trace->GetFrame(0)->GetFunctionName().ToString(), "inner");
  EXPECT_EQ(trace->GetFrame(0)->GetLineNumber(), 3);
  EXPECT_EQ(trace->GetFrame(0)->GetScriptName().ToString(), "http://x/a.js");
  EXPECT_EQ(trace->GetFrame(1)->GetFunctionName().ToString(), "");
  EXPECT_EQ(trace->GetFrame(1)->GetLineNumber(), 9);
}

TEST_F(DuktapeEngineTest, CurrentStackTraceListsTheRunningScript) {
  CefRefPtr<CefV8StackTrace> trace;
  Install(context_, "where",
          new Handler([&trace](const CefString&, CefRefPtr<CefV8Value>,
                               const CefV8ValueList&, CefRefPtr<CefV8Value>&,
                               CefString&) {
            trace = ScriptEngine::Current()->GetCurrentStackTrace(5);
            return true;
          }));
  EXPECT_TRUE(context_->Execute("function outer() {\n  where();\n}\nouter();",
                                "page.js", 1, nullptr, nullptr));
  ASSERT_TRUE(trace);
  ASSERT_EQ(trace->GetFrameCount(), 2);
  EXPECT_EQ(trace->GetFrame(0)->GetFunctionName().ToString(), "outer");
  EXPECT_EQ(trace->GetFrame(0)->GetLineNumber(), 2);
  EXPECT_EQ(trace->GetFrame(1)->GetLineNumber(), 4);
  EXPECT_EQ(trace->GetFrame(1)->GetScriptName().ToString(), "page.js");
  EXPECT_FALSE(engine()->GetCurrentStackTrace(5));
}

using DuktapeEngineDeathTest = DuktapeEngineTest;

TEST_F(DuktapeEngineDeathTest, FatalErrorAbortsAsACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // An error thrown outside every protected call is fatal to Duktape.
  duk_context* heap = static_cast<DuktapeScriptEngine*>(engine())->thread();
  EXPECT_EXIT(duk_fatal(heap, "unprotected"),
              ::testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
}  // namespace velto::renderer
