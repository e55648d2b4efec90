// What Duktape does differently from V8 behind the same seam, and its
// guards: ES5.1 syntax only, unnamed function expressions, recursion; and
// what only its values have yet (accessor objects).
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/renderer/duktape/duktape_stack_trace.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

using DuktapeEngineTest = DuktapeTest;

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

// V8 gives "h" (tests/unit/script_value_test.cc, FunctionNames).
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
          new CountingHandler(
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

// A longjmp() through the handler's C++ frames would skip their
// destructors, so the error stays in the value; V8 rethrows it.
TEST_F(DuktapeEngineTest, RethrowKeepsTheErrorInTheValue) {
  CefRefPtr<CefV8Value> thrower =
      Eval("(function() { throw new Error('inner'); })");
  thrower->SetRethrowExceptions(true);
  EXPECT_TRUE(thrower->WillRethrowExceptions());
  Install(context_, "call",
          new CountingHandler([&](auto, auto, auto&, auto&, auto&) {
            EXPECT_FALSE(thrower->ExecuteFunction(nullptr, {}));
            EXPECT_TRUE(thrower->HasException());
            return true;
          }));
  EXPECT_EQ(EvalString("try { call(); 'none' } catch (e) { e.message }"),
            "none");
}

// A throw of what is no error has no line; V8 gives one.
TEST_F(DuktapeEngineTest, ThrownNonErrorHasNoLine) {
  CefRefPtr<CefV8Exception> exception;
  EXPECT_FALSE(
      context_->Execute("\nthrow 42", "page.js", 1, &exception, nullptr));
  ASSERT_TRUE(exception);
  EXPECT_EQ(exception->GetMessage().ToString(), "Uncaught 42");
  EXPECT_EQ(exception->GetLineNumber(), 0);
}

// Answers every Get with "<name>!" and records the last Set.
class Accessor : public CefV8Accessor {
 public:
  Accessor() = default;
  Accessor(const Accessor&) = delete;
  Accessor& operator=(const Accessor&) = delete;

  std::string last_set() const { return last_set_; }

  // CefV8Accessor methods:
  bool Get(const CefString& name,
           const CefRefPtr<CefV8Value> object,
           CefRefPtr<CefV8Value>& retval,
           CefString& exception) override {
    retval = CefV8Value::CreateString(name.ToString() + "!");
    return true;
  }
  bool Set(const CefString& name,
           const CefRefPtr<CefV8Value> object,
           const CefRefPtr<CefV8Value> value,
           CefString& exception) override {
    last_set_ = name.ToString() + "=" + value->GetStringValue().ToString();
    return true;
  }

 private:
  ~Accessor() override = default;

  std::string last_set_;

  IMPLEMENT_REFCOUNTING(Accessor);
};

// V8's values have no accessor objects yet: the window API written over the
// seam brings them, and this case then joins the typed suite.
TEST_F(DuktapeEngineTest, ObjectAccessorsAnswerForTheirProperties) {
  CefRefPtr<Accessor> accessor(new Accessor());
  {
    ScopedEnter enter(context_);
    CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor);
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->SetValue("size", V8_ACCESS_CONTROL_DEFAULT,
                                 V8_PROPERTY_ATTRIBUTE_NONE));
    context_->GetGlobal()->SetValue("o", object, V8_PROPERTY_ATTRIBUTE_NONE);
  }
  EXPECT_EQ(EvalString("o.size"), "size!");
  Eval("o.size = 'big'");
  EXPECT_EQ(accessor->last_set(), "size=big");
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
