/*
 * Checks how a script context behaves from creation to disposal. The typed tests run once on V8
 * and once on Duktape against the same expectations, and the V8Test ones cover what only V8
 * offers. The fixture starts an engine and makes context_ before each test, then stops the engine
 * afterwards, so a test that stops it must cope with context_ being dead. Script goes in through
 * Eval, Execute or Call, and what comes back is compared as values, exceptions, stack frames and
 * the context currently entered.
 */
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/recording_frame.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

template <typename Engine>
class ScriptContextTest : public ScriptTest<Engine> {};
TYPED_TEST_SUITE(ScriptContextTest, ScriptEngineTypes);
using V8ContextTest = V8Test;

using test::RecordingFrame;

TYPED_TEST(ScriptContextTest, EngineRestartsAndStartTwiceIsHarmless) {
  ScriptEngine* engine = ScriptEngine::Current();
  ASSERT_TRUE(engine);
  // SetUp has already started an engine, so this is the second start. The pointer comparison shows
  // that the running engine is kept, and with it the contexts made from it.
  this->StartEngine();
  EXPECT_EQ(ScriptEngine::Current(), engine);
  EXPECT_TRUE(this->context_->IsValid());
  // context_ still holds its reference across the stop, so the object can be asked about its
  // state, but it must report itself invalid.
  ScriptEngine::Stop();
  EXPECT_FALSE(ScriptEngine::Current());
  EXPECT_FALSE(this->context_->IsValid());
  // NewContext returns null by itself when no engine is current. The static CefV8Context and
  // CefV8StackTrace calls below must likewise answer without an engine.
  EXPECT_FALSE(this->NewContext());
  EXPECT_FALSE(CefV8Context::GetCurrentContext());
  EXPECT_FALSE(CefV8Context::InContext());
  EXPECT_FALSE(CefV8StackTrace::GetCurrent(5));
  // A stop with nothing running must do nothing. The engine started next is the one TearDown
  // stops.
  ScriptEngine::Stop();
  this->StartEngine();
  auto fresh = this->NewContext();
  EXPECT_EQ(this->Eval("6 * 7", fresh)->GetIntValue(), 42);
  EXPECT_FALSE(this->context_->IsValid())
      << "contexts of an old engine stay dead";
}

TYPED_TEST(ScriptContextTest, DisposeInvalidatesAndDropsTheFrame) {
  // Only its reference count is watched: the context calls none of its
  // methods.
  CefRefPtr<RecordingFrame> frame(new RecordingFrame());
  auto page = this->NewContext(frame);
  EXPECT_TRUE(page->IsValid());
  EXPECT_EQ(page->GetFrame().get(), frame.get());
  // The test holds one reference to the frame and the context another, so a second holder shows
  // here until Dispose lets go.
  EXPECT_FALSE(frame->HasOneRef());
  // page itself is still referenced, so the frame has to be released by Dispose and not by the
  // context's destructor.
  page->Dispose();
  EXPECT_TRUE(frame->HasOneRef());
  EXPECT_FALSE(page->IsValid());
  EXPECT_FALSE(page->GetFrame());
  EXPECT_FALSE(page->GetGlobal());
  EXPECT_FALSE(page->Enter());
  // Running code in a disposed context must fail through the return value, including when Execute
  // gets null for both outputs.
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  EXPECT_FALSE(page->Eval("1", retval, exception));
  EXPECT_FALSE(page->Execute("1", "", 1, nullptr, nullptr));
  // Disposing again must not release the frame a second time, which the reference count would
  // show.
  page->Dispose();
  EXPECT_TRUE(frame->HasOneRef());
}

TYPED_TEST(ScriptContextTest, RefPtrsComeAndGoWithoutDisposing) {
  {
    // One copy has the same pointer type and one the base type. Both go at the end of the block,
    // leaving context_ as the sole owner, and losing them must not invalidate the context.
    CefRefPtr<ScriptContext> copy = this->context_;
    CefRefPtr<CefV8Context> base = this->context_;
  }
  EXPECT_TRUE(this->context_->IsValid());
  EXPECT_TRUE(this->context_->HasOneRef());
}

TYPED_TEST(ScriptContextTest, EachContextHasItsOwnGlobal) {
  auto other = this->NewContext();
  // Changing Array.prototype as well as adding a global shows that the built-in objects are
  // separate too, not just the variables.
  this->Eval("var shared = 'first'; Array.prototype.mark = 1;");
  EXPECT_EQ(this->EvalString("typeof shared", other), "undefined");
  EXPECT_EQ(this->EvalString("typeof [].mark", other), "undefined");
  // Values pass between them as within one engine.
  other->GetGlobal()->SetValue("fromFirst", this->Eval("({n: 5})"),
                               V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_TRUE(this->EvalBool("fromFirst.n === 5", other));
  EXPECT_TRUE(this->context_->GetGlobal()->HasValue("shared"));
  EXPECT_FALSE(other->GetGlobal()->HasValue("shared"));
  EXPECT_TRUE(this->context_->IsSame(this->context_));
  EXPECT_FALSE(this->context_->IsSame(other));
  EXPECT_FALSE(this->context_->IsSame(nullptr));
  other->Dispose();
  EXPECT_FALSE(other->IsSame(other)) << "a disposed context is no one";
}

TYPED_TEST(ScriptContextTest, EvalKeepsStateAndReportsErrors) {
  this->Eval("var counter = 1;");
  EXPECT_EQ(this->Eval("++counter")->GetIntValue(), 2);
  // Starts out non-null, so the check for null below proves that a failing Eval clears the old
  // value.
  CefRefPtr<CefV8Value> retval = CefV8Value::CreateInt(0);
  CefRefPtr<CefV8Exception> exception;
  // counter.missing is undefined, so reading deeper from it throws a TypeError. Only the error's
  // name is searched for, because the wording belongs to the engine.
  EXPECT_FALSE(
      this->context_->Eval("counter.missing.deeper", retval, exception));
  EXPECT_FALSE(retval);
  ASSERT_TRUE(exception);
  EXPECT_NE(exception->GetMessage().ToString().find("TypeError"),
            std::string::npos);
  EXPECT_EQ(exception->GetLineNumber(), 1);
  // Eval must leave the context again even when the script throws.
  EXPECT_FALSE(CefV8Context::InContext());
}

TYPED_TEST(ScriptContextTest, ExecuteReportsWhereItFailed) {
  struct Case {
    const char* code;
    // The number of the code's first line, to which the offset of the failing line is added:
    // missing() on the third line with a start of 10 gives 12. A start of 0 counts like 1, so
    // null.x on the second line is reported at 2.
    int start_line;
    const char* message;  // Its start; the rest is the engine's own text.
    int line;
    const char* source_line;
  } const kCases[] = {
      {"throw new TypeError('bad');", 1, "Uncaught TypeError: bad", 1,
       "throw new TypeError('bad');"},
      {"var a = 1;\n\n  missing();", 10, "Uncaught ReferenceError", 12,
       "  missing();"},
      {"function f() {\n  throw new Error('deep');\n}\nf();", 3,
       "Uncaught Error: deep", 4, "  throw new Error('deep');"},
      {"\nnull.x", 0, "Uncaught TypeError", 2, "null.x"},
      {"var ok;\nvar = 3;", 5, "Uncaught SyntaxError", 6, "var = 3;"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    CefRefPtr<CefV8Exception> exception;
    CefRefPtr<CefV8StackTrace> stack;
    EXPECT_FALSE(this->context_->Execute(c.code, "https://example.test/app.js",
                                         c.start_line, &exception, &stack));
    ASSERT_TRUE(exception);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(exception->GetMessage().ToString().rfind(c.message, 0), 0u)
        << exception->GetMessage().ToString();
    EXPECT_EQ(exception->GetLineNumber(), c.line);
    EXPECT_EQ(exception->GetSourceLine().ToString(), c.source_line);
    EXPECT_EQ(exception->GetScriptResourceName().ToString(),
              "https://example.test/app.js");
    // Holds for the syntax error as well, where none of the code ran.
    EXPECT_TRUE(stack);
  }
  EXPECT_EQ(this->EvalString("'alive'"), "alive") << "the context goes on";
}

TYPED_TEST(ScriptContextTest, ExecuteGivesTheStackOfTheThrow) {
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack;
  ASSERT_FALSE(this->context_->Execute(
      "function inner() { throw new Error('deep'); }\n"
      "function outer() { inner(); }\n"
      "outer();",
      "https://example.test/stack.js", 1, &exception, &stack));
  ASSERT_TRUE(stack);
  // Asserted rather than expected, because the loop below dereferences the frames at 0 to 2.
  ASSERT_EQ(stack->GetFrameCount(), 3);
  // Frames run from the innermost call outwards. The last is the top-level code, whose function
  // name is empty.
  struct Expected {
    const char* function;
    int line;
  } const kFrames[] = {{"inner", 1}, {"outer", 2}, {"", 3}};
  for (int i = 0; i < 3; ++i) {
    CefRefPtr<CefV8StackFrame> frame = stack->GetFrame(i);
    EXPECT_EQ(frame->GetFunctionName().ToString(), kFrames[i].function);
    EXPECT_EQ(frame->GetLineNumber(), kFrames[i].line);
    EXPECT_EQ(frame->GetScriptName().ToString(),
              "https://example.test/stack.js");
    EXPECT_FALSE(frame->IsConstructor());
  }
  if constexpr (std::is_same_v<TypeParam, V8ScriptEngine>) {
    // Columns count from 1 and point at the new expression: the text up to throw takes 19
    // characters and throw with its space 6 more, so new stands at 26.
    EXPECT_EQ(stack->GetFrame(0)->GetColumn(), 26) << "Duktape has no columns";
  }
  // The index equal to the frame count and a negative one both give null.
  EXPECT_FALSE(stack->GetFrame(3));
  EXPECT_FALSE(stack->GetFrame(-1));
}

TYPED_TEST(ScriptContextTest, ExecuteSucceedsWithoutTouchingTheOutputs) {
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack;
  EXPECT_TRUE(
      this->context_->Execute("var done = true;", "", 1, &exception, &stack));
  EXPECT_FALSE(exception);
  EXPECT_FALSE(stack);
  EXPECT_TRUE(this->EvalBool("done"));
  // Empty code is a successful run, and null outputs are accepted on success as well as on a
  // throw.
  EXPECT_TRUE(this->context_->Execute("", "", 1, nullptr, nullptr));
  EXPECT_FALSE(this->context_->Execute("throw 1", "", 1, nullptr, nullptr))
      << "the outputs are optional";
}

TYPED_TEST(ScriptContextTest, EnterAndExitNest) {
  auto other = this->NewContext();
  EXPECT_FALSE(CefV8Context::InContext());
  EXPECT_FALSE(CefV8Context::GetEnteredContext());
  EXPECT_FALSE(this->context_->Exit()) << "not entered";
  ASSERT_TRUE(this->context_->Enter());
  EXPECT_TRUE(CefV8Context::InContext());
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(this->context_));
  ASSERT_TRUE(other->Enter());
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(other));
  EXPECT_TRUE(CefV8Context::GetEnteredContext()->IsSame(other));
  // Entering the context that is already current counts as another level, so other stays current
  // after one Exit and gives way to context_ only after the second.
  ASSERT_TRUE(other->Enter());
  EXPECT_TRUE(other->Exit());
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(other));
  EXPECT_TRUE(other->Exit());
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(this->context_));
  EXPECT_TRUE(this->context_->Exit());
  EXPECT_FALSE(CefV8Context::InContext());
  EXPECT_FALSE(CefV8Context::GetCurrentContext());
  other->Dispose();
}

TYPED_TEST(ScriptContextTest, StopLeavesContextsThatWereLeftEntered) {
  auto other = this->NewContext();
  ASSERT_TRUE(this->context_->Enter());
  ASSERT_TRUE(other->Enter());
  // Two contexts are still entered at this point, with other on top, and the engine has to leave
  // both while it shuts down.
  ScriptEngine::Stop();
  EXPECT_FALSE(other->IsValid());
  EXPECT_FALSE(other->Exit()) << "the engine already left it";
  // Entered contexts must not carry over into a new engine.
  this->StartEngine();
  EXPECT_FALSE(CefV8Context::InContext());
}

TYPED_TEST(ScriptContextTest, CurrentStackTraceFromInsideAHandler) {
  CefRefPtr<CefV8StackTrace> stack;
  {
    // The function is created with the context entered. The scope ends before the check below,
    // which needs no context entered and no script running.
    ScopedEnter enter(this->context_);
    this->context_->GetGlobal()->SetValue(
        "probe",
        CefV8Value::CreateFunction(
            "probe", new CountingHandler([&](auto, auto, auto&, auto&, auto&) {
              // stack is captured by reference while the function stays on the global, so probe
              // may be called only while this test's body runs.
              stack = CefV8StackTrace::GetCurrent(10);
              return true;
            })),
        V8_PROPERTY_ATTRIBUTE_NONE);
  }
  EXPECT_FALSE(CefV8StackTrace::GetCurrent(10)) << "no script, no stack";
  ASSERT_TRUE(this->context_->Execute(
      "function caller() { probe(); }\ncaller();", "https://example.test/p.js",
      1, nullptr, nullptr));
  ASSERT_TRUE(stack);
  ASSERT_EQ(stack->GetFrameCount(), 2);
  EXPECT_EQ(stack->GetFrame(0)->GetFunctionName().ToString(), "caller");
  EXPECT_EQ(stack->GetFrame(0)->GetLineNumber(), 1);
  EXPECT_EQ(stack->GetFrame(1)->GetLineNumber(), 2);
  EXPECT_EQ(stack->GetFrame(1)->GetScriptNameOrSourceURL().ToString(),
            "https://example.test/p.js");
  // Cleared because the earlier capture also had two frames and could pass for the new one.
  stack = nullptr;
  ASSERT_TRUE(this->context_->Execute("caller()", "", 1, nullptr, nullptr));
  EXPECT_EQ(stack->GetFrameCount(), 2);
  ASSERT_TRUE(this->context_->Execute("(function(){ caller(); })()", "", 1,
                                      nullptr, nullptr));
  // The anonymous function adds a level between caller and the top-level code: 1 + 1 + 1 = 3.
  EXPECT_EQ(stack->GetFrameCount(), 3);
  EXPECT_FALSE(CefV8StackTrace::GetCurrent(0));
}

TYPED_TEST(ScriptContextTest, CallEntersTheContextAndReportsAThrow) {
  CefRefPtr<CefV8Value> add =
      this->Eval("(function(a) { return this.base + a; })");
  CefRefPtr<CefV8Value> receiver = this->Eval("({base: 40})");
  CefRefPtr<CefV8Value> result;
  // The receiver becomes this, so the sum is 40 + 2 = 42. The context is not entered beforehand;
  // Call does that itself.
  ASSERT_TRUE(this->context_->Call(add, receiver, {CefV8Value::CreateInt(2)},
                                   &result, nullptr, nullptr));
  EXPECT_EQ(result->GetIntValue(), 42);
  EXPECT_FALSE(CefV8Context::InContext()) << "left again afterwards";

  CefRefPtr<CefV8Value> thrower = this->Eval(
      "(function() {\n"
      "  throw new Error('no way');\n"
      "})");
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack;
  // Drops the 42 from the first call, so a null result afterwards means the failing call gave
  // none.
  result = nullptr;
  // A null receiver and an empty argument list are accepted.
  EXPECT_FALSE(
      this->context_->Call(thrower, nullptr, {}, &result, &exception, &stack));
  EXPECT_FALSE(result);
  ASSERT_TRUE(exception);
  EXPECT_EQ(exception->GetMessage().ToString(), "Uncaught Error: no way");
  EXPECT_EQ(exception->GetLineNumber(), 2);
  ASSERT_TRUE(stack);
  EXPECT_GE(stack->GetFrameCount(), 1);
}

// Reads give the name asked for; writes are recorded; failing, both throw.
class RecordingAccessor : public CefV8Accessor {
 public:
  bool Get(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& exception) override {
    if (fail) {
      // Reports success and yet sets an exception, where Set reports failure with one. Script sees
      // a throw in both cases, so the exception text decides and not the return value.
      exception = "no reading " + name.ToString();
      return true;
    }
    retval = CefV8Value::CreateString("value of " + name.ToString());
    return true;
  }
  bool Set(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> value,
           CefString& exception) override {
    if (fail) {
      // Not handled, yet an exception: thrown all the same, as CEF does.
      exception = "no writing " + name.ToString();
      return false;
    }
    // Written as name=value, so where = 'there' is stored as where=there.
    written.push_back(name.ToString() + "=" +
                      value->GetStringValue().ToString());
    return true;
  }

  // Switched on halfway through the test, so the same installed accessor is seen working and then
  // failing.
  bool fail = false;
  std::vector<std::string> written;

  IMPLEMENT_REFCOUNTING(RecordingAccessor);
};

TYPED_TEST(ScriptContextTest, GlobalAccessorsReadAndWriteThroughTheAccessor) {
  CefRefPtr<RecordingAccessor> accessor = new RecordingAccessor();
  ASSERT_TRUE(this->context_->SetGlobalAccessor("where", accessor));
  EXPECT_EQ(this->EvalString("where"), "value of where");
  // window is made an alias of the global object, so the accessor is reached as a property as well
  // as by its bare name.
  EXPECT_EQ(this->EvalString("window = this; window.where"), "value of where");
  this->Eval("where = 'there'");
  EXPECT_EQ(accessor->written, std::vector<std::string>{"where=there"});
  EXPECT_EQ(this->EvalString("where"), "value of where")
      << "still the accessor";

  accessor->fail = true;
  // The script's completion value is false if nothing is thrown, and otherwise tells whether the
  // message arrived unchanged.
  EXPECT_TRUE(this->EvalBool(
      "try { where; false } catch (e) { e.message === 'no reading where' }"));
  EXPECT_TRUE(this->EvalBool(
      "try { where = 1; false } catch (e) {"
      "  e.message === 'no writing where' }"));

  // The accessor is still installed when the context goes. Afterwards SetGlobalAccessor must
  // refuse instead of reaching into a dead context.
  this->context_->Dispose();
  EXPECT_FALSE(this->context_->SetGlobalAccessor("late", accessor));
}

// V8's own texts, and the columns that Duktape does not give.
TEST_F(V8ContextTest, ExecuteReportsV8sMessagesAndColumns) {
  struct Case {
    const char* code;
    const char* message;
    // Counts from 0 within the failing line, unlike stack frame columns: missing() after two
    // spaces is 2, the x of null.x is 5, and the = of var = 3 is 4.
    int start_column;
  } const kCases[] = {
      {"throw new Error('boom');", "Uncaught Error: boom", 0},
      {"var a = 1;\n\n  missing();",
       "Uncaught ReferenceError: missing is not defined", 2},
      {"\nnull.x",
       "Uncaught TypeError: Cannot read properties of null (reading 'x')", 5},
      {"var ok;\nvar = 3;", "Uncaught SyntaxError: Unexpected token '='", 4},
      // Duktape knows no line for a throw of what is no error.
      {"throw 42", "Uncaught 42", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    CefRefPtr<CefV8Exception> exception;
    EXPECT_FALSE(context_->Execute(c.code, "https://example.test/app.js", 1,
                                   &exception, nullptr));
    ASSERT_TRUE(exception);
    EXPECT_EQ(exception->GetMessage().ToString(), c.message);
    EXPECT_EQ(exception->GetStartColumn(), c.start_column);
    // The range is never empty, even where the error marks a single character such as the = sign.
    EXPECT_GT(exception->GetEndColumn(), exception->GetStartColumn());
    EXPECT_GT(exception->GetEndPosition(), exception->GetStartPosition());
  }
}

TEST_F(V8ContextTest, ContextFoundFromItsV8Context) {
  // The local handles made below need an open scope, which also keeps the raw contexts alive until
  // the test ends.
  v8::HandleScope handle_scope(isolate());
  // Comparing pointers shows that the lookup returns the very same wrapper and not a second one
  // for the same V8 context.
  EXPECT_EQ(V8ContextImpl::FromV8(AsV8(context_)->GetV8Context()).get(),
            context_.get());
  EXPECT_FALSE(V8ContextImpl::FromV8(v8::Local<v8::Context>()));
  EXPECT_FALSE(V8ContextImpl::FromV8(v8::Context::New(isolate())))
      << "a context made elsewhere is not ours";
  auto page = NewContext();
  // Taken before Dispose, since GetV8Context gives an empty handle afterwards. This handle keeps
  // the V8 context alive, so the failed lookup comes from the disposal and not from a collection.
  v8::Local<v8::Context> raw = AsV8(page)->GetV8Context();
  page->Dispose();
  EXPECT_FALSE(V8ContextImpl::FromV8(raw)) << "still alive in V8, but gone";
  EXPECT_TRUE(AsV8(page)->GetV8Context().IsEmpty());
}

}  // namespace
}  // namespace velto::renderer
