// Functions backed by handlers, accessors, constructors and errors over the
// script seam, once per engine.
#include <string>

#include "tests/unit/script_engine_fixture.h"

namespace velto::renderer::script_test {
namespace {

// Just another name for the shared fixture, whose SetUp and TearDown check that no Handler is
// alive. A test must therefore not keep one beyond its own body, or TearDown fails it, and the
// next SetUp may as well.
template <typename Engine>
using EngineFunctionTest = ScriptEngineTest<Engine>;
TYPED_TEST_SUITE(EngineFunctionTest, EngineTypesUnderTest);

// Answers every Get with "<name>!" and records the last Set.
class Accessor : public CefV8Accessor {
 public:
  Accessor() = default;
  Accessor(const Accessor&) = delete;
  Accessor& operator=(const Accessor&) = delete;

  // Empty until the first Set; each later one overwrites it.
  std::string last_set() const { return last_set_; }

  // CefV8Accessor methods:
  bool Get(const CefString& name,
           const CefRefPtr<CefV8Value> object,
           CefRefPtr<CefV8Value>& retval,
           CefString& exception) override {
    // The property name picks the failing case, so one accessor can serve good and bad properties
    // together. Returning true says that the read was handled; the text in exception is what makes
    // the engine throw.
    if (name.ToString() == "broken") {
      exception = "no " + name.ToString();
      return true;
    }
    // The accessor keeps no engine pointer, so it relies on one being current whenever a property
    // is read.
    retval = ScriptEngine::Current()->CreateString(name.ToString() + "!");
    return true;
  }
  bool Set(const CefString& name,
           const CefRefPtr<CefV8Value> object,
           const CefRefPtr<CefV8Value> value,
           CefString& exception) override {
    // Only the text is kept, not a value to read back, so Get answers the same after a write as
    // before it.
    last_set_ = name.ToString() + "=" + value->GetStringValue().ToString();
    return true;
  }

 private:
  // Private, so that the reference count ends the object: an instance on the stack or a plain
  // delete does not compile.
  ~Accessor() override = default;

  std::string last_set_;

  IMPLEMENT_REFCOUNTING(Accessor);
};

TYPED_TEST(EngineFunctionTest, HandlerSeesItsCallAndAnswers) {
  CefRefPtr<Handler> handler(
      new Handler([](const CefString& name, CefRefPtr<CefV8Value> object,
                     const CefV8ValueList& arguments,
                     CefRefPtr<CefV8Value>& retval, CefString& exception) {
        // Packs all that the handler was given into one string, so a single comparison checks it.
        // f('a', 2) gives "f:" and then "a" and "2"; a call on the object tagged 't' without
        // arguments gives "f:" and then "@t".
        std::string text = name.ToString() + ":";
        for (const auto& argument : arguments) {
          // Whatever is not a string is read as an int, which fits the 2 and the 7 passed below.
          text += argument->IsString()
                      ? argument->GetStringValue().ToString()
                      : std::to_string(argument->GetIntValue());
        }
        // A call without a tagged receiver must add nothing, so the property is looked for before
        // it is read.
        if (object->IsObject() && object->HasValue("tag")) {
          text += "@" + object->GetValue("tag")->GetStringValue().ToString();
        }
        retval = ScriptEngine::Current()->CreateString(text);
        return true;
      }));
  this->Install(this->context_, "f", handler);
  EXPECT_EQ(this->EvalString("f('a', 2)"), "f:a2");
  EXPECT_EQ(this->EvalString("({tag: 't', f: f}).f()"), "f:@t");
  EXPECT_EQ(handler->calls(), 2);
  EXPECT_TRUE(this->EvalBool("typeof f === 'function' && f.name === 'f'"));
  // Fetched anew from the global: a function that has been through the page must still lead back
  // to the very same handler object.
  CefRefPtr<CefV8Value> function = this->context_->GetGlobal()->GetValue("f");
  EXPECT_TRUE(function->IsFunction());
  EXPECT_EQ(function->GetFunctionName().ToString(), "f");
  EXPECT_EQ(function->GetFunctionHandler().get(), handler.get());
  // Called from native code, with no script running and no receiver, and still the handler gets
  // its name and argument.
  EXPECT_EQ(function->ExecuteFunction(nullptr, {this->engine()->CreateInt(7)})
                ->GetStringValue()
                .ToString(),
            "f:7");
  EXPECT_FALSE(this->engine()->CreateFunction("", handler));
}

TYPED_TEST(EngineFunctionTest, HandlerExceptionIsThrownAsAnError) {
  this->Install(this->context_, "refuse",
                new Handler([](const CefString&, CefRefPtr<CefV8Value>,
                               const CefV8ValueList&, CefRefPtr<CefV8Value>&,
                               CefString& exception) {
                  // The engine wraps this text in an Error object. The page's catch must get
                  // something that passes instanceof Error, with the text as its message, and not
                  // a bare string.
                  exception = "refused";
                  return true;
                }));
  // If refuse() returned normally, the result would be 'no', so a swallowed exception cannot pass.
  EXPECT_EQ(this->EvalString("try { refuse(); 'no' } catch (e) {"
                             " (e instanceof Error) + ' ' + e.message }"),
            "true refused");
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack;
  EXPECT_FALSE(this->context_->Execute("var x = 1;\nrefuse();", "page.js", 1,
                                       &exception, &stack));
  ASSERT_TRUE(exception);
  EXPECT_EQ(exception->GetMessage().ToString(), "Uncaught Error: refused");
  EXPECT_EQ(exception->GetLineNumber(), 2);
  EXPECT_EQ(exception->GetScriptResourceName().ToString(), "page.js");
  EXPECT_EQ(exception->GetSourceLine().ToString(), "refuse();");
  ASSERT_TRUE(stack);
  ASSERT_GE(stack->GetFrameCount(), 1);
  // The innermost frame has to carry the line of the script's call as well, not an unknown one for
  // the handler.
  EXPECT_EQ(stack->GetFrame(0)->GetLineNumber(), 2);
}

TYPED_TEST(EngineFunctionTest, UncaughtErrorsComeBackWithWhere) {
  struct Case {
    const char* code;
    // The number of the script's first line. The second case starts at 10 and fails after one line
    // break, on 11. The third starts at 3 and throws on its second line, so 4 is expected and not
    // 6, where f() is called.
    int start_line;
    // Looked for anywhere in the message, so "ReferenceError" is enough and the engine's own
    // wording stays open.
    const char* message;
    int line;
    const char* source_line;
  };
  const Case kCases[] = {
      {"throw new TypeError('bad');", 1, "Uncaught TypeError: bad", 1,
       "throw new TypeError('bad');"},
      {"var a = 1;\nundefinedName;", 10, "ReferenceError", 11,
       "undefinedName;"},
      {"function f() {\n  throw new Error('deep');\n}\nf();", 3,
       "Uncaught Error: deep", 4, "  throw new Error('deep');"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    CefRefPtr<CefV8Exception> exception;
    CefRefPtr<CefV8StackTrace> stack;
    EXPECT_FALSE(this->context_->Execute(c.code, "http://x/a.js", c.start_line,
                                         &exception, &stack));
    ASSERT_TRUE(exception);
    EXPECT_NE(exception->GetMessage().ToString().find(c.message),
              std::string::npos)
        << exception->GetMessage().ToString();
    EXPECT_EQ(exception->GetLineNumber(), c.line);
    EXPECT_EQ(exception->GetSourceLine().ToString(), c.source_line);
    EXPECT_EQ(exception->GetScriptResourceName().ToString(), "http://x/a.js");
    ASSERT_TRUE(stack);
    ASSERT_GE(stack->GetFrameCount(), 1);
    // The exception and its innermost frame are filled in separately and have to agree on the line
    // and, below, on the script.
    EXPECT_EQ(stack->GetFrame(0)->GetLineNumber(), c.line);
    EXPECT_EQ(stack->GetFrame(0)->GetScriptName().ToString(), "http://x/a.js");
  }
  // The context goes on.
  EXPECT_EQ(this->EvalString("'alive'"), "alive");
}

TYPED_TEST(EngineFunctionTest, CallReportsWhatThePageThrew) {
  // One function serves both outcomes: without an argument it returns a property of its receiver,
  // and with a truthy one it throws a text made from it.
  CefRefPtr<CefV8Value> function = this->Eval(
      "(function (a) { if (a) throw new Error('no ' + a);"
      " return this.v; })");
  CefRefPtr<CefV8Value> receiver = this->Eval("({v: 'mine'})");
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  EXPECT_TRUE(this->context_->Call(function, receiver, {}, &result, &exception,
                                   nullptr));
  EXPECT_EQ(result->GetStringValue().ToString(), "mine");
  // The string is truthy, so this call throws: 'no ' and 'way' make the message below. The
  // receiver may be null.
  EXPECT_FALSE(this->context_->Call(function, nullptr,
                                    {this->engine()->CreateString("way")},
                                    &result, &exception, nullptr));
  ASSERT_TRUE(exception);
  EXPECT_EQ(exception->GetMessage().ToString(), "Uncaught Error: no way");
  // ExecuteFunction has no output for an error. It gives null and leaves the exception on the
  // function value, where HasException and GetException find it.
  EXPECT_FALSE(function->ExecuteFunction(
      nullptr, {this->engine()->CreateString("more")}));
  ASSERT_TRUE(function->HasException());
  EXPECT_EQ(function->GetException()->GetMessage().ToString(),
            "Uncaught Error: no more");
}

TYPED_TEST(EngineFunctionTest, ConstructorMayReturnTheObjectToUse) {
  this->Install(
      this->context_, "Made",
      new Handler([](const CefString&, CefRefPtr<CefV8Value> object,
                     const CefV8ValueList& arguments,
                     CefRefPtr<CefV8Value>& retval, CefString&) {
        // If the handler sets retval, "new" yields that object in place of the one the engine
        // made. Otherwise retval stays null and "new" yields the object passed in, which is why
        // the plain case puts its property there.
        if (!arguments.empty()) {
          retval = ScriptEngine::Current()->CreateObject(nullptr);
          retval->SetValue("made", arguments[0], V8_PROPERTY_ATTRIBUTE_NONE);
        } else {
          object->SetValue("plain", ScriptEngine::Current()->CreateBool(true),
                           V8_PROPERTY_ATTRIBUTE_NONE);
        }
        return true;
      }));
  EXPECT_EQ(this->EvalString("new Made('here').made"), "here");
  // The object made by the engine must also have Made's prototype, which is what instanceof looks
  // at.
  EXPECT_TRUE(
      this->EvalBool("var m = new Made(); m.plain && m instanceof Made"));
}

TYPED_TEST(EngineFunctionTest, AccessorsAnswerForTheirProperties) {
  CefRefPtr<Accessor> accessor(new Accessor());
  // Both properties share one accessor, which can tell them apart just by the name it is given.
  ASSERT_TRUE(this->context_->SetGlobalAccessor("location", accessor));
  ASSERT_TRUE(this->context_->SetGlobalAccessor("broken", accessor));
  EXPECT_EQ(this->EvalString("location"), "location!");
  // Reads through "this" instead of the bare name. The assignment makes an ordinary global, and
  // its value is what was read.
  EXPECT_EQ(this->EvalString("window_location = this.location"), "location!");
  this->Eval("location = 'elsewhere'");
  EXPECT_EQ(accessor->last_set(), "location=elsewhere");
  // The empty string would be the result if the read went through, so only a throw with the right
  // message passes.
  EXPECT_EQ(this->EvalString("try { broken; '' } catch (e) { e.message }"),
            "no broken");

  {
    // Objects are made in the context that is entered, so there has to be one before CreateObject.
    ScopedEnter enter(this->context_);
    CefRefPtr<CefV8Value> object = this->engine()->CreateObject(accessor);
    ASSERT_TRUE(object);
    // This form of SetValue takes no value: it declares a property that the object's accessor
    // answers for. It therefore needs an object made with an accessor, and the plain one below has
    // to refuse it.
    EXPECT_TRUE(object->SetValue("size", V8_ACCESS_CONTROL_DEFAULT,
                                 V8_PROPERTY_ATTRIBUTE_NONE));
    this->context_->GetGlobal()->SetValue("o", object,
                                          V8_PROPERTY_ATTRIBUTE_NONE);
    CefRefPtr<CefV8Value> plain = this->engine()->CreateObject(nullptr);
    EXPECT_FALSE(plain->SetValue("size", V8_ACCESS_CONTROL_DEFAULT,
                                 V8_PROPERTY_ATTRIBUTE_NONE));
  }
  // The native references are gone with the block; the page's global keeps the object, and the
  // object has to keep its accessor working.
  EXPECT_EQ(this->EvalString("o.size"), "size!");
  this->Eval("o.size = 'big'");
  EXPECT_EQ(accessor->last_set(), "size=big");
}

TYPED_TEST(EngineFunctionTest, HandlerIsReleasedWhenItsFunctionIsCollected) {
  CefRefPtr<Handler> handler(new Handler());
  this->Install(this->context_, "f", handler);
  // From here on no reference of the test's own counts, so a live handler means that the engine
  // still holds it.
  handler = nullptr;
  // Collected on demand, since otherwise the moment at which a dead function is finalized is up to
  // the engine and the counts could not be checked.
  this->CollectGarbage();
  EXPECT_EQ(Handler::live(), 1) << "still reachable from the page";
  EXPECT_EQ(this->engine()->HeldHandlerCount(), 1u);
  // The second name is made before the first is deleted, so the function stays reachable
  // throughout.
  this->Eval("var g = f; delete this.f;");
  this->CollectGarbage();
  EXPECT_EQ(Handler::live(), 1) << "a copy keeps it alive";
  // The last reference goes, so the next collection has to finalize the function and release its
  // handler, both in the engine's count and in the handler's own.
  this->Eval("g = null;");
  this->CollectGarbage();
  EXPECT_EQ(Handler::live(), 0);
  EXPECT_EQ(this->engine()->HeldHandlerCount(), 0u);
}

TYPED_TEST(EngineFunctionTest, DisposeReleasesTheContextsHandlersOnce) {
  CefRefPtr<ScriptContext> page =
      this->engine()->CreateContext(nullptr, nullptr);
  CefRefPtr<Handler> handler(new Handler());
  this->Install(page, "f", handler);
  this->Install(page, "f2", handler);
  // Belongs to the other context, so it must outlast the Dispose of page.
  this->Install(this->context_, "kept", new Handler());
  // Puts the page's function on another context's global, where script can still reach and call it
  // after page has been disposed.
  this->context_->GetGlobal()->SetValue("escaped", this->Eval("f", page),
                                        V8_PROPERTY_ATTRIBUTE_NONE);
  this->Eval("escaped()");
  EXPECT_EQ(handler->calls(), 1);
  // Counted by function and not by handler object: f and f2 share one handler and kept has its
  // own, which makes 3 holds on 2 handlers.
  EXPECT_EQ(this->engine()->HeldHandlerCount(), 3u);
  handler = nullptr;
  // Both holds of the page go at once, with no collection and although "escaped" still refers to
  // one of the functions: 3 less 2 leaves kept.
  page->Dispose();
  EXPECT_EQ(Handler::live(), 1) << "the page's went with it";
  EXPECT_EQ(this->engine()->HeldHandlerCount(), 1u);
  // A second Dispose has nothing left to release and must not take a reference away twice.
  page->Dispose();
  // A call after the release is inert.
  EXPECT_EQ(this->EvalString("typeof escaped()"), "undefined");
  // Functions of the page may be finalized now, after their handler was released by Dispose. That
  // must not release anything again, and kept is still reachable.
  this->CollectGarbage();
  EXPECT_EQ(Handler::live(), 1);
}

TYPED_TEST(EngineFunctionTest, HandlerRunsInItsContext) {
  CefRefPtr<ScriptContext> other =
      this->engine()->CreateContext(nullptr, nullptr);
  CefRefPtr<CefV8Context> current;
  CefRefPtr<CefV8Context> entered;
  this->Install(this->context_, "f",
                new Handler([&](const CefString&, CefRefPtr<CefV8Value>,
                                const CefV8ValueList&, CefRefPtr<CefV8Value>&,
                                CefString&) {
                  current = ScriptEngine::Current()->GetCurrentContext();
                  entered = ScriptEngine::Current()->GetEnteredContext();
                  return true;
                }));
  // The function now belongs to one context and is called by script in another, which is the case
  // where the current and the entered context differ.
  other->GetGlobal()->SetValue("f", this->context_->GetGlobal()->GetValue("f"),
                               V8_PROPERTY_ATTRIBUTE_NONE);
  this->Eval("f()", other);
  // Both stay null if the handler did not run, and the checks below would then go through a null
  // pointer.
  ASSERT_TRUE(current && entered);
  // Current is the context the function was made in; entered is the one whose script made the
  // call.
  EXPECT_TRUE(current->IsSame(this->context_));
  EXPECT_TRUE(entered->IsSame(other));
  EXPECT_FALSE(this->engine()->InContext());
  other->Dispose();
}

TYPED_TEST(EngineFunctionTest, ContextIsUsableBeforeAnyScript) {
  // As OnContextCreated does: fill the window first, then run the page.
  CefRefPtr<ScriptContext> page =
      this->engine()->CreateContext(nullptr, nullptr);
  // No script has run in page yet, so entering it and writing to its global have to work straight
  // after CreateContext.
  this->Install(page, "hello",
                new Handler([](const CefString&, CefRefPtr<CefV8Value>,
                               const CefV8ValueList&,
                               CefRefPtr<CefV8Value>& retval, CefString&) {
                  retval = ScriptEngine::Current()->CreateString("hi");
                  return true;
                }));
  EXPECT_TRUE(
      page->Execute("var said = hello();", "page.html", 1, nullptr, nullptr));
  // A top-level var of the executed script lands on the page's global, where a later Eval in the
  // same context finds it.
  EXPECT_EQ(this->EvalString("said", page), "hi");
  page->Dispose();
}

}  // namespace
}  // namespace velto::renderer::script_test
