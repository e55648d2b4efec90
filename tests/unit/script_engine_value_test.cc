// Values, properties and contexts over the script seam, once per engine.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/unit/script_engine_fixture.h"

namespace velto::renderer::script_test {
namespace {

// Test bodies reach the fixture's members through this->, because their base class depends on the
// Engine parameter and plain names would not be looked up in it.
template <typename Engine>
using EngineValueTest = ScriptEngineTest<Engine>;
// Each body below is compiled and run once per engine type in the list, so one expectation has to
// hold for them all.
TYPED_TEST_SUITE(EngineValueTest, EngineTypesUnderTest);

TYPED_TEST(EngineValueTest, ScriptValuesComeOutAsTheirKind) {
  struct Case {
    const char* code;
    bool is_bool, is_int, is_uint, is_double, is_string, is_object, is_array,
        is_function, is_null, is_undefined;
  };
  // One value can be of several kinds. -7 is an int and a double but no uint; 4294967295 is above
  // the int maximum of 2147483647, so it is a uint and a double but no int. Arrays and functions
  // count as objects too, while null does not, although typeof null is 'object' in script.
  const Case kCases[] = {
      {"true", true, false, false, false, false, false, false, false, false,
       false},
      {"-7", false, true, false, true, false, false, false, false, false,
       false},
      {"4294967295", false, false, true, true, false, false, false, false,
       false, false},
      {"1.5", false, false, false, true, false, false, false, false, false,
       false},
      {"'text'", false, false, false, false, true, false, false, false, false,
       false},
      {"({a: 1})", false, false, false, false, false, true, false, false, false,
       false},
      {"[1, 2]", false, false, false, false, false, true, true, false, false,
       false},
      {"(function () {})", false, false, false, false, false, true, false, true,
       false, false},
      {"null", false, false, false, false, false, false, false, false, true,
       false},
      {"undefined", false, false, false, false, false, false, false, false,
       false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    CefRefPtr<CefV8Value> value = this->Eval(c.code);
    // Ends the test if script gave no value, since the checks below dereference it.
    ASSERT_TRUE(value);
    EXPECT_EQ(value->IsBool(), c.is_bool);
    EXPECT_EQ(value->IsInt(), c.is_int);
    EXPECT_EQ(value->IsUInt(), c.is_uint);
    EXPECT_EQ(value->IsDouble(), c.is_double);
    EXPECT_EQ(value->IsString(), c.is_string);
    EXPECT_EQ(value->IsObject(), c.is_object);
    EXPECT_EQ(value->IsArray(), c.is_array);
    EXPECT_EQ(value->IsFunction(), c.is_function);
    EXPECT_EQ(value->IsNull(), c.is_null);
    EXPECT_EQ(value->IsUndefined(), c.is_undefined);
  }
  EXPECT_EQ(this->Eval("-7")->GetIntValue(), -7);
  EXPECT_EQ(this->Eval("4294967295")->GetUIntValue(), 4294967295u);
  EXPECT_EQ(this->Eval("1.5")->GetDoubleValue(), 1.5);
  // Dates have no column in the table, so they are checked apart.
  EXPECT_TRUE(this->Eval("new Date(0)")->IsDate());
}

TYPED_TEST(EngineValueTest, CreatedValuesReachScriptUnchanged) {
  ScriptEngine* engine = this->engine();
  CefRefPtr<CefV8Value> global = this->context_->GetGlobal();
  struct Case {
    const char* name;
    CefRefPtr<CefV8Value> value;
    const char* check;
  };
  // No context is entered here: primitives can be created without one, unlike the objects and
  // arrays of the next test. The smallest int is spelled as a subtraction because 2147483648 does
  // not fit an int. The bytes C3 A9 are UTF-8 for one character, which script must see as the
  // single unit 00e9.
  const Case kCases[] = {
      {"u", engine->CreateUndefined(), "u === undefined"},
      {"n", engine->CreateNull(), "n === null"},
      {"b", engine->CreateBool(true), "b === true"},
      {"i", engine->CreateInt(-2147483647 - 1), "i === -2147483648"},
      {"ui", engine->CreateUInt(4294967295u), "ui === 4294967295"},
      {"d", engine->CreateDouble(0.25), "d === 0.25"},
      {"s", engine->CreateString("caf\xC3\xA9"), "s === 'caf\\u00e9'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.value);
    EXPECT_TRUE(c.value->IsUserCreated());
    ASSERT_TRUE(global->SetValue(c.name, c.value, V8_PROPERTY_ATTRIBUTE_NONE));
    // The check uses strict equality, so a value that arrives with the wrong type fails as well as
    // one that arrives changed.
    EXPECT_TRUE(this->EvalBool(c.check));
    EXPECT_TRUE(global->GetValue(c.name)->IsSame(c.value));
  }
}

TYPED_TEST(EngineValueTest, ObjectsAndArraysNeedAContext) {
  ScriptEngine* engine = this->engine();
  EXPECT_FALSE(engine->InContext());
  // Both refusals must be tested before ScopedEnter below. Without an entered context the result
  // is an empty reference.
  EXPECT_FALSE(engine->CreateObject(nullptr));
  EXPECT_FALSE(engine->CreateArray(2));
  ScopedEnter enter(this->context_);
  EXPECT_TRUE(engine->InContext());
  EXPECT_TRUE(engine->GetCurrentContext()->IsSame(this->context_));
  CefRefPtr<CefV8Value> array = engine->CreateArray(2);
  ASSERT_TRUE(array);
  EXPECT_TRUE(array->IsArray());
  EXPECT_EQ(array->GetArrayLength(), 2);
  // Writing past the end grows the array as it would in script: index 3 makes the length 3 + 1 = 4
  // and leaves index 2 unset.
  EXPECT_TRUE(array->SetValue(3, engine->CreateString("x")));
  EXPECT_EQ(array->GetArrayLength(), 4);
  EXPECT_EQ(array->GetValue(3)->GetStringValue().ToString(), "x");
  EXPECT_TRUE(array->HasValue(3));
  EXPECT_FALSE(array->HasValue(-1));
  CefRefPtr<CefV8Value> object = engine->CreateObject(nullptr);
  ASSERT_TRUE(object);
  object->SetValue("list", array, V8_PROPERTY_ATTRIBUTE_NONE);
  this->context_->GetGlobal()->SetValue("o", object,
                                        V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_TRUE(
      this->EvalBool("o instanceof Object && o.list[3] === 'x' && "
                     "Array.isArray(o.list)"));
}

TYPED_TEST(EngineValueTest, KeysAreTheOwnEnumerableOnes) {
  // The object gets an inherited key, a non-enumerable one, and b, 2 and a in that order. The
  // first two must be missing from the result; integer keys come before string keys, which keep
  // their insertion order, so the list is 2, b, a.
  CefRefPtr<CefV8Value> object = this->Eval(
      "var o = Object.create({inherited: 1}); o.b = 1; o[2] = 0; o.a = 1;"
      "Object.defineProperty(o, 'hidden', {value: 1, enumerable: false}); o");
  std::vector<CefString> keys;
  ASSERT_TRUE(object->GetKeys(keys));
  std::vector<std::string> names;
  for (const CefString& key : keys) {
    names.push_back(key.ToString());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"2", "b", "a"}));
  // A number has no keys to list, so the call reports failure.
  EXPECT_FALSE(this->Eval("1")->GetKeys(keys));
}

TYPED_TEST(EngineValueTest, AttributesHoldInScript) {
  struct Case {
    cef_v8_propertyattribute_t attribute;
    bool writable, enumerable, configurable;
  };
  const Case kCases[] = {
      {V8_PROPERTY_ATTRIBUTE_NONE, true, true, true},
      {V8_PROPERTY_ATTRIBUTE_READONLY, false, true, true},
      {V8_PROPERTY_ATTRIBUTE_DONTENUM, true, false, true},
      {V8_PROPERTY_ATTRIBUTE_DONTDELETE, true, true, false},
      {static_cast<cef_v8_propertyattribute_t>(
           V8_PROPERTY_ATTRIBUTE_READONLY | V8_PROPERTY_ATTRIBUTE_DONTENUM |
           V8_PROPERTY_ATTRIBUTE_DONTDELETE),
       false, false, false},
  };
  CefRefPtr<CefV8Value> global = this->context_->GetGlobal();
  int n = 0;
  for (const Case& c : kCases) {
    // Each case needs a fresh name, because a property that refuses deletion stays on the global
    // for the rest of the test.
    const std::string name = "p" + std::to_string(n++);
    SCOPED_TRACE(name);
    ASSERT_TRUE(
        global->SetValue(name, this->engine()->CreateInt(1), c.attribute));
    // In sloppy mode, assigning to a read-only property is ignored without an exception. For p1
    // the assignment has no effect, the value stays 1 and the comparison gives false.
    EXPECT_EQ(this->EvalBool(name + " = 2; " + name + " === 2"), c.writable);
    EXPECT_EQ(this->EvalBool("Object.keys(this).indexOf('" + name + "') >= 0"),
              c.enumerable);
    // DeleteValue reports whether the property went away, and HasValue must agree: p0 is deleted
    // and absent, p3 is refused and still there.
    EXPECT_EQ(global->DeleteValue(name), c.configurable);
    EXPECT_EQ(global->HasValue(name), !c.configurable);
  }
}

TYPED_TEST(EngineValueTest, EachContextHasItsOwnGlobal) {
  CefRefPtr<ScriptContext> other =
      this->engine()->CreateContext(nullptr, nullptr);
  ASSERT_TRUE(other);
  // The mark on Array.prototype shows whether the built-in objects are separate too, beyond the
  // global variables.
  this->Eval("var shared = 'first'; Array.prototype.mark = 1;");
  EXPECT_EQ(this->EvalString("typeof shared", other), "undefined");
  EXPECT_EQ(this->EvalString("typeof [].mark", other), "undefined");
  EXPECT_FALSE(other->GetGlobal()->IsSame(this->context_->GetGlobal()));
  EXPECT_FALSE(other->IsSame(this->context_));
  // Values pass between them as within one engine.
  other->GetGlobal()->SetValue("fromFirst", this->Eval("({n: 5})"),
                               V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_TRUE(this->EvalBool("fromFirst.n === 5", other));
  // Disposing one context must leave its sibling usable, including the variables set in it
  // earlier.
  other->Dispose();
  EXPECT_FALSE(other->IsValid());
  EXPECT_TRUE(this->context_->IsValid());
  EXPECT_EQ(this->EvalString("shared"), "first");
}

TYPED_TEST(EngineValueTest, DisposingAContextInvalidatesItsObjects) {
  CefRefPtr<ScriptContext> page =
      this->engine()->CreateContext(nullptr, nullptr);
  CefRefPtr<CefV8Value> object = this->Eval("({a: 1})", page);
  CefRefPtr<CefV8Value> number = this->Eval("3", page);
  ASSERT_TRUE(object->IsValid());
  page->Dispose();
  EXPECT_FALSE(object->IsValid());
  // Reading from an invalidated object gives an empty reference, so callers must test the result
  // before they use it.
  EXPECT_FALSE(object->GetValue("a"));
  EXPECT_TRUE(number->IsValid()) << "primitives belong to no context";
  EXPECT_FALSE(page->Execute("1", "page.js", 1, nullptr, nullptr));
}

TYPED_TEST(EngineValueTest, StopReleasesLiveContextsAndValues) {
  CefRefPtr<ScriptContext> page =
      this->engine()->CreateContext(nullptr, nullptr);
  CefRefPtr<Handler> handler(new Handler());
  this->Install(page, "f", handler);
  CefRefPtr<CefV8Value> object = this->Eval("({f: f})", page);
  CefRefPtr<CefV8Value> text = this->Eval("'kept'", page);
  // Drops the test's own reference, so that what still holds the handler is the installed
  // function, which Stop() must release.
  handler = nullptr;
  // The context is still entered when the engine stops, so the later Exit() has nothing to leave
  // and must report false.
  ASSERT_TRUE(page->Enter());
  ScriptEngine::Stop();
  EXPECT_EQ(Handler::live(), 0);
  EXPECT_FALSE(page->IsValid());
  EXPECT_FALSE(object->IsValid());
  EXPECT_FALSE(object->GetValue("f"));
  // Stopping goes further than disposing a context: here even a primitive becomes invalid, while
  // the number in the previous test survived its context.
  EXPECT_FALSE(text->IsValid());
  EXPECT_FALSE(page->Exit());
  page->Dispose();
  // The fixture's own context and TearDown() find a stopped engine.
  ScriptEngine::Start(std::make_unique<TypeParam>());
  // A new engine does not revive contexts of the stopped one.
  EXPECT_FALSE(this->context_->IsValid());
}

}  // namespace
}  // namespace velto::renderer::script_test
