/*
 * Tests functions that script calls and a native handler answers. A typical test wraps a lambda in
 * a CountingHandler, puts it on a context's global with Install(), runs script that calls it, and
 * compares what the lambda captured or what script got back. Lifetime tests also read
 * CountingHandler::live(), a process-wide count that the fixture expects to be zero before and
 * after each test. A handler must therefore be gone once TearDown() has stopped the engine, and a
 * test that stops the engine itself has to start another one.
 */
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/renderer/v8/v8_value_impl.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

// The derived class gives these tests a suite of their own while SetUp() and TearDown() come from
// the base.
template <typename Engine>
class ScriptFunctionTest : public ScriptTest<Engine> {};
// Each typed test runs once with V8 and once with Duktape; TypeParam is the engine of the current
// run.
TYPED_TEST_SUITE(ScriptFunctionTest, ScriptEngineTypes);
using V8FunctionTest = V8Test;

TYPED_TEST(ScriptFunctionTest,
           CreateRefusesEmptyNameMissingHandlerOrNoContext) {
  CefRefPtr<CountingHandler> handler(new CountingHandler());
  // This has to run before ScopedEnter, while no context is current.
  EXPECT_FALSE(CefV8Value::CreateFunction("f", handler)) << "no context";
  ScopedEnter enter(this->context_);
  EXPECT_FALSE(CefV8Value::CreateFunction("", handler));
  EXPECT_FALSE(CefV8Value::CreateFunction("f", nullptr));
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction("f", handler);
  ASSERT_TRUE(function);
  EXPECT_TRUE(function->IsFunction());
  EXPECT_TRUE(function->IsUserCreated());
  EXPECT_EQ(function->GetFunctionName().ToString(), "f");
  EXPECT_EQ(function->GetFunctionHandler().get(), handler.get());
  // A CountingHandler without a body returns true and leaves retval empty, which reaches the
  // caller as undefined.
  EXPECT_TRUE(function->ExecuteFunction(nullptr, {})->IsUndefined());
  EXPECT_EQ(handler->calls(), 1);
}

TYPED_TEST(ScriptFunctionTest, ExecuteGetsRegisteredNameEvenThroughCopies) {
  std::vector<std::string> names;
  this->Install(this->context_, "getToken",
                new CountingHandler(
                    [&](const CefString& name, auto, auto&, auto&, auto&) {
                      names.push_back(name.ToString());
                      return true;
                    }));
  // Four calls: by name, through a variable, as a method called m, and with a null receiver. The
  // handler must see the registered name each time, never g or m.
  this->Eval(
      "getToken();"
      "var g = getToken; g();"
      "var o = {m: getToken}; o.m();"
      "getToken.call(null);");
  EXPECT_EQ(names, (std::vector<std::string>(4, "getToken")));
  EXPECT_EQ(this->EvalString("getToken.name"), "getToken");
  EXPECT_EQ(this->EvalString("typeof g"), "function");
}

TYPED_TEST(ScriptFunctionTest, ArgumentsArriveWrapped) {
  // The wrapped arguments are copied out of the call and examined after it has returned, so they
  // must stay usable that long.
  CefV8ValueList seen;
  this->Install(this->context_, "f",
                new CountingHandler(
                    [&](auto, auto, const CefV8ValueList& args, auto&, auto&) {
                      seen = args;
                      return true;
                    }));
  // The first string ends in a surrogate pair, which is the one character U+1F600; the second is
  // half a pair. The last three arguments are a named function, an unnamed one passed directly,
  // and an unnamed one that was assigned to a variable.
  this->Eval(
      "var anon = function(){};"
      "f('h\\u00e9llo \\ud83d\\ude00', '\\ud800', 7, -2.5, true, null,"
      "  undefined, [1, 2], function named(){}, (function(){}), anon)");
  // Must be an ASSERT, as the lines below index the list up to 10.
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen[0]->GetStringValue().ToString16(), u"h\u00e9llo \U0001F600");
  // Compared as UTF-16 because UTF-8 has no valid form for a lone surrogate.
  EXPECT_EQ(seen[1]->GetStringValue().ToString16(), std::u16string(1, 0xD800))
      << "a lone surrogate stays as it is";
  EXPECT_TRUE(seen[2]->IsInt());
  EXPECT_EQ(seen[2]->GetIntValue(), 7);
  EXPECT_FALSE(seen[3]->IsInt());
  EXPECT_EQ(seen[3]->GetDoubleValue(), -2.5);
  EXPECT_TRUE(seen[4]->GetBoolValue());
  EXPECT_TRUE(seen[5]->IsNull());
  EXPECT_TRUE(seen[6]->IsUndefined());
  EXPECT_EQ(seen[7]->GetArrayLength(), 2);
  EXPECT_EQ(seen[8]->GetFunctionName().ToString(), "named");
  EXPECT_EQ(seen[9]->GetFunctionName().ToString(), "");
  // V8 infers a name from the assignment; Duktape leaves it empty.
  const bool infers_names = std::is_same_v<TypeParam, V8ScriptEngine>;
  EXPECT_EQ(seen[10]->GetFunctionName().ToString(), infers_names ? "anon" : "");
  // Values that come from script are not marked as user created, in contrast to those made through
  // CefV8Value's Create functions.
  for (const auto& arg : seen) {
    EXPECT_FALSE(arg->IsUserCreated());
  }
}

TYPED_TEST(ScriptFunctionTest, ReceiverIsTheObjectCalledOn) {
  CefRefPtr<CefV8Value> receiver;
  this->Install(this->context_, "f",
                new CountingHandler([&](auto, CefRefPtr<CefV8Value> object,
                                        auto&, auto&, auto&) {
                  receiver = std::move(object);
                  return true;
                }));
  this->Eval("var o = {tag: 'mine', f: f}; o.f();");
  ASSERT_TRUE(receiver);
  EXPECT_EQ(receiver->GetValue("tag")->GetStringValue().ToString(), "mine");
  // Eval gives a second wrapper for the same object, so IsSame() compares the script objects
  // behind the wrappers.
  EXPECT_TRUE(receiver->IsSame(this->Eval("o")));
}

TYPED_TEST(ScriptFunctionTest, ResultFollowsWhatExecuteReports) {
  struct Case {
    const char* label;
    bool handled;
    const char* retval;  // Script for retval; null leaves it empty.
    const char* exception;
    // The rows fix the precedence. If Execute returns false, both retval and exception are dropped
    // and script sees undefined. If it returns true, a non-empty exception is thrown and retval is
    // ignored; with an empty exception, retval is the result, or undefined if it was left empty.
    const char* expected;  // Script result of describe(f()).
  } const kCases[] = {
      {"retval", true, "'token-1'", "", "string:token-1"},
      {"empty retval", true, nullptr, "", "undefined:undefined"},
      {"number", true, "42", "", "number:42"},
      {"not handled", false, "'ignored'", "", "undefined:undefined"},
      {"exception", true, "'ignored'", "no token", "threw:Error:no token"},
      {"exception not handled", false, nullptr, "ignored",
       "undefined:undefined"},
  };
  // Turns either outcome of a call into one string: a result of 42 gives 'number:42', a thrown
  // Error with the message 'no token' gives 'threw:Error:no token'.
  this->Eval(
      "function describe(call) {"
      "  try { var r = call(); return typeof r + ':' + r; }"
      "  catch (e) {"
      "    return 'threw:' + (e instanceof Error ? 'Error:' : '') + e.message;"
      "  }"
      "}");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // The return value is made in a context other than the one f belongs to, so each row also
    // covers a result that crosses contexts.
    auto context = this->NewContext();
    // A var statement has no completion value of its own, so the variable is set here and read by
    // a second Eval.
    this->Eval(c.retval ? std::string("var r = ") + c.retval : "0", context);
    CefRefPtr<CefV8Value> retval =
        c.retval ? this->Eval("r", context) : CefRefPtr<CefV8Value>();
    // Installing under the same name replaces the function of the previous row. The lambda refers
    // to this iteration's c and retval, so it must not be called after the iteration ends.
    this->Install(
        this->context_, "f",
        new CountingHandler([&](auto, auto, auto&, CefRefPtr<CefV8Value>& out,
                                CefString& exception) {
          out = retval;
          exception = c.exception;
          return c.handled;
        }));
    EXPECT_EQ(this->EvalString("describe(f)"), c.expected);
    context->Dispose();
  }
}

// How a constructor such as XMLHttpRequest is made: called with new, the
// handler's object is what the page gets; without one, the new object.
TYPED_TEST(ScriptFunctionTest, ConstructorCallGivesTheHandlersObject) {
  this->Install(this->context_, "Make",
                new CountingHandler([](auto, CefRefPtr<CefV8Value> object,
                                       const CefV8ValueList& arguments,
                                       CefRefPtr<CefV8Value>& retval, auto&) {
                  // Without arguments retval stays empty, so script gets the new object that was
                  // passed in as the receiver. With an argument the handler returns another
                  // object, which replaces it.
                  if (arguments.empty()) {
                    object->SetValue("plain", CefV8Value::CreateBool(true),
                                     V8_PROPERTY_ATTRIBUTE_NONE);
                    return true;
                  }
                  retval = CefV8Value::CreateObject(nullptr);
                  retval->SetValue("made", arguments[0],
                                   V8_PROPERTY_ATTRIBUTE_NONE);
                  return true;
                }));
  EXPECT_EQ(this->EvalString("new Make('here').made"), "here");
  // The instanceof check shows that the new object is linked to Make's prototype, as with a
  // constructor written in script.
  EXPECT_TRUE(
      this->EvalBool("var o = new Make(); o.plain && o instanceof Make && "
                     "!('made' in o)"));
}

TYPED_TEST(ScriptFunctionTest, UncaughtHandlerExceptionFailsTheScript) {
  this->Install(this->context_, "f",
                new CountingHandler([](auto, auto, auto&, auto&, CefString& e) {
                  e = "refused";
                  return true;
                }));
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack;
  EXPECT_FALSE(this->context_->Execute("\nf();", "http://a/s.js", 1, &exception,
                                       &stack));
  ASSERT_TRUE(exception);
  EXPECT_EQ(exception->GetMessage().ToString(), "Uncaught Error: refused");
  EXPECT_EQ(exception->GetLineNumber(), 2);
  EXPECT_EQ(exception->GetScriptResourceName().ToString(), "http://a/s.js");
  EXPECT_EQ(exception->GetSourceLine().ToString(), "f();");
  // Script that catches the error sees the bare message; the 'Uncaught Error: ' prefix belongs to
  // the exception reported to the native caller.
  EXPECT_EQ(this->EvalString("try { f(); 'no' } catch (e) {"
                             " (e instanceof Error) + ' ' + e.message }"),
            "true refused");
  ASSERT_TRUE(stack);
  ASSERT_GE(stack->GetFrameCount(), 1);
  EXPECT_EQ(stack->GetFrame(0)->GetLineNumber(), 2);
}

TYPED_TEST(ScriptFunctionTest, CurrentContextInsideExecuteIsTheCallingContext) {
  CefRefPtr<CefV8Context> current;
  CefRefPtr<CefV8Context> entered;
  this->Install(this->context_, "f",
                new CountingHandler([&](auto, auto, auto&, auto&, auto&) {
                  current = CefV8Context::GetCurrentContext();
                  entered = CefV8Context::GetEnteredContext();
                  return true;
                }));
  // Outside any script or ScopedEnter there is no current context. The check after the call shows
  // that the call left none behind.
  EXPECT_FALSE(CefV8Context::GetCurrentContext());
  EXPECT_FALSE(CefV8Context::InContext());
  this->Eval("f()");
  ASSERT_TRUE(current);
  EXPECT_TRUE(current->IsSame(this->context_));
  EXPECT_TRUE(entered->IsSame(this->context_));
  EXPECT_FALSE(CefV8Context::GetCurrentContext()) << "empty after the script";

  // Called from another document, the function still runs in its own
  // context; the entered context is the caller's.
  auto other = this->NewContext();
  other->GetGlobal()->SetValue("f", this->Eval("f"),
                               V8_PROPERTY_ATTRIBUTE_NONE);
  // Cleared so that results of the first call cannot satisfy the checks on the second.
  current = entered = nullptr;
  this->Eval("f()", other);
  EXPECT_TRUE(current->IsSame(this->context_));
  EXPECT_TRUE(entered->IsSame(other));
  other->Dispose();
}

TYPED_TEST(ScriptFunctionTest, HandlerIsReleasedWhenTheFunctionIsCollected) {
  CefRefPtr<CountingHandler> handler(new CountingHandler());
  this->Install(this->context_, "f", handler);
  // From here the installed function is what keeps the handler alive, so live() follows the
  // function's reachability.
  handler = nullptr;
  this->CollectGarbage();
  EXPECT_EQ(CountingHandler::live(), 1) << "still reachable from the page";
  EXPECT_EQ(this->engine()->HeldHandlerCount(), 1u);
  // Removes the name but not the function, which g still refers to. The delete works because
  // Install() sets no DONTDELETE attribute.
  this->Eval("var g = f; delete this.f;");
  this->CollectGarbage();
  EXPECT_EQ(CountingHandler::live(), 1) << "a copy keeps it alive";
  this->Eval("g = null;");
  this->CollectGarbage();
  EXPECT_EQ(CountingHandler::live(), 0);
  EXPECT_EQ(this->engine()->HeldHandlerCount(), 0u);
  EXPECT_TRUE(this->context_->IsValid());
}

TYPED_TEST(ScriptFunctionTest, WrappedValueKeepsTheFunctionAlive) {
  CefRefPtr<CefV8Value> function;
  {
    // The function is never put on a global, so after this scope the native reference is what
    // keeps it from being collected.
    ScopedEnter enter(this->context_);
    function = CefV8Value::CreateFunction("f", new CountingHandler());
  }
  this->CollectGarbage();
  EXPECT_EQ(CountingHandler::live(), 1);
  // The scope has ended, so this also shows that the function can be executed with no context
  // entered by the test.
  EXPECT_TRUE(function->ExecuteFunction(nullptr, {})->IsUndefined());
  function = nullptr;
  this->CollectGarbage();
  EXPECT_EQ(CountingHandler::live(), 0);
}

TYPED_TEST(ScriptFunctionTest, ReleasingTheContextReleasesItsHandlersOnce) {
  auto page = this->NewContext();
  // One handler serves two functions. The engine counts a hold per function, so f, f2 and kept
  // make 3, while live() counts just two handler objects.
  CefRefPtr<CountingHandler> handler(new CountingHandler());
  this->Install(page, "f", handler);
  this->Install(page, "f2", handler);
  this->Install(this->context_, "kept", new CountingHandler());
  // The function escapes into a document that stays.
  this->context_->GetGlobal()->SetValue("escaped", this->Eval("f", page),
                                        V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(handler->calls(), 0);
  this->Eval("escaped()");
  EXPECT_EQ(handler->calls(), 1);
  EXPECT_EQ(this->engine()->HeldHandlerCount(), 3u);
  handler = nullptr;
  // Disposing releases the handlers of both page functions at once, without a collection: held
  // goes from 3 to 1 and live from 2 to 1. This includes the function that the other document
  // still refers to.
  page->Dispose();
  EXPECT_EQ(CountingHandler::live(), 1) << "the page's went with it";
  EXPECT_EQ(this->engine()->HeldHandlerCount(), 1u);
  page->Dispose();  // A second release changes nothing.

  // A call after the release is inert.
  EXPECT_EQ(this->EvalString("typeof escaped()"), "undefined");
  this->CollectGarbage();
  EXPECT_EQ(CountingHandler::live(), 1);
}

TYPED_TEST(ScriptFunctionTest, StoppingTheEngineReleasesEveryHandler) {
  auto page = this->NewContext();
  this->Install(page, "a", new CountingHandler());
  this->Install(this->context_, "b", new CountingHandler());
  // Taken before the stop, to show that a wrapper which outlives the engine turns invalid and
  // gives out no handler.
  CefRefPtr<CefV8Value> held = this->Eval("b");
  EXPECT_EQ(CountingHandler::live(), 2);
  ScriptEngine::Stop();
  EXPECT_EQ(CountingHandler::live(), 0);
  EXPECT_FALSE(page->IsValid());
  EXPECT_FALSE(held->IsValid());
  EXPECT_FALSE(held->GetFunctionHandler());
  // Both wrappers are dropped while no engine is running, so their release must not depend on one.
  held = nullptr;
  page = nullptr;
  this->StartEngine();  // For TearDown.
}

TYPED_TEST(ScriptFunctionTest,
           HandlerMayReleaseItsContextAndFunctionDuringExecute) {
  auto page = this->NewContext();
  // A second reference for the handler to drop. The test keeps page, so the context object can
  // still be queried after the script.
  CefRefPtr<ScriptContext> page_ref = page;
  this->Install(page, "f",
                new CountingHandler([&](auto, auto, auto&,
                                        CefRefPtr<CefV8Value>& retval, auto&) {
                  page_ref->GetGlobal()->DeleteValue("f");
                  // This gives up the engine's hold on the handler while its Execute is still
                  // running. The handler must stay alive until the call returns, and the lines
                  // after this one must still work, including setting a result.
                  page_ref->Dispose();
                  page_ref = nullptr;
                  retval = CefV8Value::CreateString("after");
                  return true;
                }));
  CefRefPtr<CefV8Exception> exception;
  // The script finishes normally although its context was disposed halfway through. The handler
  // must be gone by the next line, without a collection.
  EXPECT_TRUE(page->Execute("var r = f();", "", 1, &exception, nullptr));
  EXPECT_EQ(CountingHandler::live(), 0);
  EXPECT_FALSE(page->IsValid());
}

TYPED_TEST(ScriptFunctionTest, HandlerMayReplaceTheFunctionItRunsFor) {
  CefRefPtr<CountingHandler> second(new CountingHandler(
      [](auto, auto, auto&, CefRefPtr<CefV8Value>& retval, auto&) {
        retval = CefV8Value::CreateInt(2);
        return true;
      }));
  // The array is evaluated from left to right and looks up f anew for each element. The first call
  // runs this handler, which returns 1 and installs the replacement; the next two reach the
  // replacement and return 2.
  this->Install(this->context_, "f",
                new CountingHandler([&](auto, auto, auto&,
                                        CefRefPtr<CefV8Value>& retval, auto&) {
                  auto replacement = CefV8Value::CreateFunction("f", second);
                  this->context_->GetGlobal()->SetValue(
                      "f", replacement, V8_PROPERTY_ATTRIBUTE_NONE);
                  retval = CefV8Value::CreateInt(1);
                  return true;
                }));
  EXPECT_EQ(this->Eval("[f(), f(), f()].join()")->GetStringValue().ToString(),
            "1,2,2");
  // Must come after the script, because the first handler reads second through a reference when it
  // runs.
  second = nullptr;
  this->CollectGarbage();
  EXPECT_EQ(CountingHandler::live(), 1) << "only the replacement remains";
}

TYPED_TEST(ScriptFunctionTest, ContextIsUsableBeforeAnyScript) {
  // As OnContextCreated does: fill the window first, then run the page.
  auto page = this->NewContext();
  this->Install(page, "hello",
                new CountingHandler([](auto, auto, auto&,
                                       CefRefPtr<CefV8Value>& retval, auto&) {
                  retval = CefV8Value::CreateString("hi");
                  return true;
                }));
  // The exception and stack trace pointers may be null when the caller does not need them.
  EXPECT_TRUE(
      page->Execute("var said = hello();", "page.html", 1, nullptr, nullptr));
  EXPECT_EQ(this->EvalString("said", page), "hi");
  page->Dispose();
}

TYPED_TEST(ScriptFunctionTest, NestedScriptFromAHandler) {
  this->Install(this->context_, "outer",
                new CountingHandler([&](auto, auto, auto&,
                                        CefRefPtr<CefV8Value>& retval, auto&) {
                  // Runs a second script while the outer one is still on the stack. The name inner
                  // is looked up at this point, so it may be installed after outer: 41 + 1 gives
                  // 42.
                  retval = this->Eval("inner() + 1");
                  return true;
                }));
  this->Install(this->context_, "inner",
                new CountingHandler([](auto, auto, auto&,
                                       CefRefPtr<CefV8Value>& retval, auto&) {
                  retval = CefV8Value::CreateInt(41);
                  return true;
                }));
  EXPECT_EQ(this->Eval("outer()")->GetIntValue(), 42);
}

TEST_F(V8FunctionTest, ManyContextsReleaseAllTheirHandlers) {
  // 5000 contexts with 8 handlers each make 40000 handlers in total, of which no more than 8 are
  // alive at a time.
  constexpr int kContexts = 5000;
  constexpr int kFunctionsPerContext = 8;
  const char* const kNames[kFunctionsPerContext] = {
      "getToken", "setTitle", "close", "open", "a", "b", "c", "d"};
  size_t heap_after_warmup = 0;
  for (int i = 0; i < kContexts; ++i) {
    auto page = NewContext();
    {
      // CreateFunction needs an entered context. The inner scope leaves it again before the page
      // is disposed.
      ScopedEnter enter(page);
      CefRefPtr<CefV8Value> global = page->GetGlobal();
      for (const char* name : kNames) {
        global->SetValue(
            name, CefV8Value::CreateFunction(name, new CountingHandler()),
            V8_PROPERTY_ATTRIBUTE_NONE);
      }
    }
    ASSERT_EQ(CountingHandler::live(), kFunctionsPerContext);
    // Ten of the pages also run script that calls one function and stores two in an array, so
    // references held by script are covered as well.
    if (i % 500 == 0) {
      Eval("getToken(); var keep = [getToken, a];", page);
    }
    page->Dispose();
    // No collection has been asked for, so this shows that Dispose() itself releases the handlers.
    ASSERT_EQ(CountingHandler::live(), 0) << "context " << i;
    // The baseline is taken after 1001 contexts, when one-time allocations have been made.
    // Measured earlier, it would be too low and the limit below too strict.
    if (i == 1000) {
      CollectGarbage();
      v8::HeapStatistics stats;
      isolate()->GetHeapStatistics(&stats);
      heap_after_warmup = stats.used_heap_size();
    }
  }
  CollectGarbage();
  v8::HeapStatistics stats;
  isolate()->GetHeapStatistics(&stats);
  // Released documents leave nothing behind that grows with their number.
  EXPECT_LT(stats.used_heap_size(), heap_after_warmup * 2);
  EXPECT_EQ(CountingHandler::live(), 0);
}

// A handler's arguments are wrapped for the call only; those it keeps must
// work as well afterwards, after collections that move or free what the
// call's handles pointed at, and one handed back as the result must arrive.
TYPED_TEST(ScriptFunctionTest, ValuesAHandlerKeepsOutliveItsCall) {
  CefV8ValueList kept;
  CefRefPtr<CefV8Value> receiver;
  this->Install(this->context_, "keep",
                new CountingHandler([&](auto, CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments,
                                        CefRefPtr<CefV8Value>& retval, auto&) {
                  kept = arguments;
                  receiver = object;
                  // back() on an empty vector is undefined behaviour, so a call without arguments
                  // leaves retval empty.
                  if (!arguments.empty()) {
                    retval = arguments.back();
                  }
                  return true;
                }));
  this->Install(this->context_, "ignore", new CountingHandler());
  EXPECT_EQ(this->EvalString("var o = {tag: 'mine', keep: keep};"
                             "o.keep('text', {n: 5}, function later(x) {"
                             "  return 'later:' + x; }, 'last')"),
            "last");
  // Calls that keep nothing, and garbage, in between.
  this->Eval("for (var i = 0; i < 2000; i++) ignore('x' + i, {i: i});");
  this->CollectGarbage();
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[0]->GetStringValue().ToString(), "text");
  EXPECT_EQ(kept[1]->GetValue("n")->GetIntValue(), 5);
  CefRefPtr<CefV8Value> result;
  {
    ScopedEnter enter(this->context_);
    // kept[2] is a function written in script, not a handler. It must still run after its call has
    // ended and return 'later:' plus the argument.
    result =
        kept[2]->ExecuteFunction(nullptr, {CefV8Value::CreateString("called")});
  }
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetStringValue().ToString(), "later:called");
  EXPECT_EQ(receiver->GetValue("tag")->GetStringValue().ToString(), "mine");
  EXPECT_TRUE(receiver->IsSame(this->Eval("o")));
  // Strings compare by value, so a newly evaluated 'last' matches the kept one; the receiver above
  // has to be the very same object.
  EXPECT_TRUE(kept[3]->IsSame(this->Eval("'last'")));
}

}  // namespace
}  // namespace velto::renderer
