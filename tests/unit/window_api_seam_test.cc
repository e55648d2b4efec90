// What the window API asks of the seam beyond the CefV8 API: typed errors
// thrown from handlers and accessors, String() that may throw, construct
// calls, accessor properties on objects made with an accessor, and hidden
// values for native state. Over every engine; the pages are ES5 for
// Duktape.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "include/cef_v8.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/script_engine.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

using SeamEngineTypes = ::testing::Types<V8ScriptEngine, DuktapeScriptEngine>;

// Passes both accessor calls on to functions of the test. Get and Set report the access as handled
// and leave the exception string alone, so a getter that wants to fail calls the engine's Throw
// and returns null, as the one for "bad" does below.
class FunctionAccessor : public CefV8Accessor {
 public:
  using Getter = std::function<CefRefPtr<CefV8Value>(const CefString& name)>;
  using Setter =
      std::function<void(const CefString& name, CefRefPtr<CefV8Value> value)>;

  FunctionAccessor(Getter get, Setter set)
      : get_(std::move(get)), set_(std::move(set)) {}

  // CefV8Accessor methods:
  bool Get(const CefString& name,
           CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    retval = get_(name);
    return true;
  }
  bool Set(const CefString& name,
           CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value> value,
           CefString& /*exception*/) override {
    set_(name, std::move(value));
    return true;
  }

 private:
  Getter get_;
  Setter set_;

  IMPLEMENT_REFCOUNTING(FunctionAccessor);
};

// Puts values and native functions on the test context's global object for page script to find.
// The tests call these helpers with the context entered, since they create script values.
template <typename Engine>
class WindowApiSeamTest : public ScriptTest<Engine> {
 protected:
  // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
  // on.
  void SetGlobal(const char* name, CefRefPtr<CefV8Value> value) {
    ASSERT_TRUE(this->context_->GetGlobal()->SetValue(
        name, value, V8_PROPERTY_ATTRIBUTE_NONE));
  }
  // The body lives as long as the function does, so locals it captures by reference must outlast
  // the last call from script.
  void SetFunction(const char* name, CountingHandler::Body body) {
    SetGlobal(name, CefV8Value::CreateFunction(
                        name, new CountingHandler(std::move(body))));
  }
  static ScriptEngine* engine() { return ScriptEngine::Current(); }
};

TYPED_TEST_SUITE(WindowApiSeamTest, SeamEngineTypes);

TYPED_TEST(WindowApiSeamTest, HandlersThrowTypedErrors) {
  // An empty name keeps the one that comes with the error type; a given name replaces it while the
  // object stays an Error. The last row is thus still instanceof Error but reads
  // 'InvalidStateError'.
  const struct {
    ScriptErrorType type;
    const char* name;
    const char* check;
  } kCases[] = {
      {ScriptErrorType::kError, "", "e instanceof Error && e.name === 'Error'"},
      {ScriptErrorType::kTypeError, "",
       "e instanceof TypeError && e.name === 'TypeError'"},
      {ScriptErrorType::kSyntaxError, "", "e instanceof SyntaxError"},
      {ScriptErrorType::kRangeError, "", "e instanceof RangeError"},
      {ScriptErrorType::kError, "InvalidStateError",
       "e instanceof Error && e.name === 'InvalidStateError'"},
  };
  for (const auto& c : kCases) {
    {
      ScopedEnter enter(this->context_);
      // Each round replaces f, and the body refers to that round's c, so f is called before the
      // round ends.
      this->SetFunction(
          "f", [&](const CefString&, CefRefPtr<CefV8Value>,
                   const CefV8ValueList&, CefRefPtr<CefV8Value>&, CefString&) {
            // The error goes out through Throw, not through the exception string; the handler
            // still returns true.
            this->engine()->Throw(
                this->engine()->CreateError(c.type, "the message", c.name));
            return true;
          });
    }
    // The value of the script is its last expression: false when f() returns normally, else the
    // check on the caught error.
    EXPECT_TRUE(this->EvalBool(std::string("try { f(); false } catch (e) { ") +
                               c.check + " && e.message === 'the message' }"))
        << c.check;
  }
  // Outside a handler there is nothing to throw at.
  ScopedEnter enter(this->context_);
  // No handler is running here, so the call only has to return without harm.
  this->engine()->Throw(this->engine()->CreateError(ScriptErrorType::kError,
                                                    "dropped", CefString()));
}

TYPED_TEST(WindowApiSeamTest, ToStringIsStringAndRethrowsThePages) {
  {
    ScopedEnter enter(this->context_);
    this->SetFunction("f", [this](const CefString&, CefRefPtr<CefV8Value>,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval, CefString&) {
      CefString text;
      CefRefPtr<CefV8Value> thrown;
      // On failure ToString hands back the value the page's own toString threw, and throwing that
      // again passes it on unchanged.
      if (!this->engine()->ToString(arguments[0], &text, &thrown)) {
        this->engine()->Throw(thrown);
        return true;
      }
      retval = CefV8Value::CreateString(u"[" + text.ToString16() + u"]");
      return true;
    });
  }
  // A symbol converts as String() does it, where joining it to a string would throw. The last row
  // is a surrogate pair and an accented letter, which come back as four and two bytes of UTF-8.
  const struct {
    const char* argument;
    const char* result;
  } kCases[] = {
      {"1.5", "[1.5]"},
      {"null", "[null]"},
      {"undefined", "[undefined]"},
      {"[1, 'a']", "[1,a]"},
      {"{toString: function() { return 'mine'; }}", "[mine]"},
      {"Symbol('s')", "[Symbol(s)]"},
      {"'\\ud83d\\ude00\\u00e9'", "[\xF0\x9F\x98\x80\xC3\xA9]"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(this->EvalString(std::string("f(") + c.argument + ")"), c.result)
        << c.argument;
  }
  // Compares by identity: the page must catch the very object it threw, not a copy or a new error
  // wrapped around it.
  EXPECT_TRUE(this->EvalBool(
      "var thrown = {}; try { f({toString: function() { throw thrown; }});"
      " false } catch (e) { e === thrown }"));
}

TYPED_TEST(WindowApiSeamTest, HandlersKnowAConstructCall) {
  std::vector<bool> calls;
  {
    ScopedEnter enter(this->context_);
    this->SetFunction(
        "f", [&](const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&,
                 CefRefPtr<CefV8Value>&, CefString&) {
          calls.push_back(this->engine()->IsConstructCall());
          return true;
        });
  }
  // Four ways to call: plain, with new, through call() with an explicit receiver, and new without
  // parentheses. Only the second and fourth construct, which gives false, true, false, true.
  this->Eval("f(); new f(); f.call({}); new f;");
  EXPECT_EQ(calls, (std::vector<bool>{false, true, false, true}));
  // The last call was a construct call, so this also shows that the answer does not linger once
  // the handler has returned.
  EXPECT_FALSE(this->engine()->IsConstructCall());
}

TYPED_TEST(WindowApiSeamTest, AccessorObjectsDefineAccessorProperties) {
  // Declared outside the inner scope because the accessor's functions refer to it, and script
  // still calls them through o after that scope ends.
  std::vector<std::string> log;
  {
    ScopedEnter enter(this->context_);
    CefRefPtr<CefV8Value> object =
        CefV8Value::CreateObject(new FunctionAccessor(
            [&](const CefString& name) -> CefRefPtr<CefV8Value> {
              log.push_back("get " + name.ToString());
              if (name == "bad") {
                // Throwing from a getter must reach the page as a TypeError at the point where it
                // reads o.bad.
                this->engine()->Throw(this->engine()->CreateError(
                    ScriptErrorType::kTypeError, "no", CefString()));
                return nullptr;
              }
              return CefV8Value::CreateString("value of " + name.ToString());
            },
            [&](const CefString& name, CefRefPtr<CefV8Value> value) {
              log.push_back("set " + name.ToString() + " " +
                            value->GetStringValue().ToString());
            }));
    ASSERT_TRUE(object);
    // This form of SetValue takes no value: it defines a property whose reads and writes go to the
    // accessor.
    EXPECT_TRUE(object->SetValue("x", V8_ACCESS_CONTROL_DEFAULT,
                                 V8_PROPERTY_ATTRIBUTE_NONE));
    EXPECT_TRUE(object->SetValue("ro", V8_ACCESS_CONTROL_DEFAULT,
                                 V8_PROPERTY_ATTRIBUTE_READONLY));
    EXPECT_TRUE(object->SetValue("bad", V8_ACCESS_CONTROL_DEFAULT,
                                 V8_PROPERTY_ATTRIBUTE_DONTENUM));
    this->SetGlobal("o", object);
    EXPECT_FALSE(CefV8Value::CreateObject(nullptr)->SetValue(
        "x", V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE))
        << "an object made without an accessor has none to call";
  }
  EXPECT_EQ(this->EvalString("o.x"), "value of x");
  // The write to x reaches the setter. The write to ro is dropped without an error, and the setter
  // must not hear of it.
  this->Eval("o.x = 'new'; o.ro = 'ignored';");
  EXPECT_EQ(this->EvalString("o.ro"), "value of ro");
  EXPECT_TRUE(this->EvalBool(
      "try { o.bad; false } catch (e) { e instanceof TypeError }"));
  // bad is missing because it is DONTENUM. Listing the keys must not run a getter either, or the
  // log below would hold more entries.
  EXPECT_EQ(this->EvalString("Object.keys(o).join()"), "x,ro");
  // Traced: reading x, writing x, reading ro, reading bad. No "set ro" appears, so the engine
  // itself stopped the write to the read-only property.
  EXPECT_EQ(log, (std::vector<std::string>{"get x", "set x new", "get ro",
                                           "get bad"}));
}

TYPED_TEST(WindowApiSeamTest, HiddenValuesAreOutOfReachAndGoWithTheirObject) {
  {
    ScopedEnter enter(this->context_);
    CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
    object->SetValue("shown", CefV8Value::CreateInt(1),
                     V8_PROPERTY_ATTRIBUTE_NONE);
    // The counting handler inside this function is the probe for lifetime: it stays alive only
    // while something holds the hidden value.
    ASSERT_TRUE(this->engine()->SetHiddenValue(
        object, "state",
        CefV8Value::CreateFunction("state", new CountingHandler())));
    ASSERT_TRUE(this->engine()->SetHiddenValue(
        object, "text", CefV8Value::CreateString("hidden")));
    CefRefPtr<CefV8Value> text = this->engine()->GetHiddenValue(object, "text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetStringValue().ToString(), "hidden");
    CefRefPtr<CefV8Value> state =
        this->engine()->GetHiddenValue(object, "state");
    // What comes back is still a native function with its handler attached, not just an object
    // that looks like one.
    ASSERT_TRUE(state && state->IsFunction());
    EXPECT_TRUE(state->GetFunctionHandler());
    // A name that was never set reads as null rather than as a script undefined value.
    EXPECT_FALSE(this->engine()->GetHiddenValue(object, "absent"));
    // Only objects can carry hidden values: setting one on a number fails, and reading one from a
    // string gives null.
    EXPECT_FALSE(this->engine()->SetHiddenValue(CefV8Value::CreateInt(1), "x",
                                                CefV8Value::CreateInt(2)));
    EXPECT_FALSE(
        this->engine()->GetHiddenValue(CefV8Value::CreateString("s"), "x"));
    // Once the scope ends, the C++ references are gone and the page's o alone keeps the object
    // alive.
    this->SetGlobal("o", object);
  }
  EXPECT_EQ(CountingHandler::live(), 1);
  // Tries the ways script has of finding properties: keys, for-in, own names, own symbols, JSON
  // and direct reads. The symbol check passes by itself on an engine without
  // getOwnPropertySymbols.
  for (const char* check : {
           "Object.keys(o).join() === 'shown'",
           "var k = []; for (var p in o) k.push(p); k.join() === 'shown'",
           "Object.getOwnPropertyNames(o).join() === 'shown'",
           "var s = Object.getOwnPropertySymbols; !s || !s(o).length",
           "JSON.stringify(o) === '{\"shown\":1}'",
           "!('state' in o) && o.state === undefined && o.text === undefined",
       }) {
    EXPECT_TRUE(this->EvalBool(check)) << check;
  }
  // Native state is the object's own: one made from it has none.
  CefRefPtr<CefV8Value> child = this->Eval("Object.create(o)");
  ASSERT_TRUE(child);
  {
    ScopedEnter enter(this->context_);
    EXPECT_FALSE(this->engine()->GetHiddenValue(child, "text"));
  }
  // The child has o as its prototype and would keep it alive, so it has to go before the
  // collection.
  child = nullptr;
  this->Eval("o = null;");
  this->CollectGarbage();
  EXPECT_EQ(CountingHandler::live(), 0)
      << "the hidden function outlived its object";
}

TYPED_TEST(WindowApiSeamTest, HiddenValuesGoWithTheirContext) {
  CefRefPtr<ScriptContext> other = this->NewContext();
  {
    ScopedEnter enter(other);
    CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
    ASSERT_TRUE(this->engine()->SetHiddenValue(
        object, "state",
        CefV8Value::CreateFunction("state", new CountingHandler())));
    // Kept reachable from the context's global, so that nothing but disposing of the context can
    // release it.
    ASSERT_TRUE(other->GetGlobal()->SetValue("kept", object,
                                             V8_PROPERTY_ATTRIBUTE_NONE));
  }
  EXPECT_EQ(CountingHandler::live(), 1);
  // No garbage collection is asked for here: Dispose itself must let go of the hidden function.
  other->Dispose();
  EXPECT_EQ(CountingHandler::live(), 0);
}

TYPED_TEST(WindowApiSeamTest, ObjectsMadeFromAnAccessorObjectLeaveItWorking) {
  {
    ScopedEnter enter(this->context_);
    CefRefPtr<CefV8Value> object =
        CefV8Value::CreateObject(new FunctionAccessor(
            [](const CefString& name) {
              return CefV8Value::CreateString("value of " + name.ToString());
            },
            [](const CefString&, CefRefPtr<CefV8Value>) {}));
    ASSERT_TRUE(object->SetValue("x", V8_ACCESS_CONTROL_DEFAULT,
                                 V8_PROPERTY_ATTRIBUTE_NONE));
    this->SetGlobal("proto", object);
  }
  // As a prototype, as XMLHttpRequest's is; its instances die first.
  EXPECT_EQ(this->EvalString("var seen = [];"
                             "for (var i = 0; i < 20; ++i)"
                             "  seen.push(Object.create(proto).x);"
                             "seen[19]"),
            "value of x");
  this->CollectGarbage();
  // Collecting the derived objects must not take the accessor with them: a new derived object and
  // proto itself still have to reach it.
  EXPECT_EQ(this->EvalString("Object.create(proto).x + '|' + proto.x"),
            "value of x|value of x");
}

}  // namespace
}  // namespace velto::renderer
