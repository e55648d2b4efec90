/*
 * Checks how script values behave through the CefV8Value interface, with typed tests that run for
 * the engine types in ScriptEngineTypes and one test that runs on V8Test alone. Values come either
 * from script, through the fixture's Eval helpers, or from the CefV8Value::Create functions, and
 * are then often checked from the other side: native getters for script values, script expressions
 * for native ones. The tests share the fixture's context_, where globals set by one evaluation are
 * seen by later ones in the same test. Tests that need a clean global or a context to dispose of
 * make one with NewContext. Native creation of objects, unlike that of primitives, needs a
 * ScopedEnter first.
 */
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

// Hands the engine type on to ScriptTest, so that one test body serves all engine types. The base
// depends on a template parameter, so the bodies have to reach its members through this->.
template <typename Engine>
class ScriptValueTest : public ScriptTest<Engine> {};
TYPED_TEST_SUITE(ScriptValueTest, ScriptEngineTypes);
using V8ValueTest = V8Test;

// Each row evaluates one expression and gives the answers of all eleven type tests, so overlaps
// are checked as well as matches: 0 is int, uint and double at once, and a date or an array is
// also an object.
TYPED_TEST(ScriptValueTest, TypeTestsFollowV8) {
  struct Case {
    const char* script;
    // int32 and uint32 go by the number's value, not by how it was made. -1 fits only the signed
    // range, 2147483648 (2 to the 31st) only the unsigned one and 4294967296 (2 to the 32nd)
    // neither, but all three are numbers. The boxed new Number(1) is an object and passes none of
    // the number tests.
    bool undefined, null, boolean, int32, uint32, number, date, string, object,
        array, function;
  } const kCases[] = {
      // clang-format off
      //                         und    nul    bool   int    uint   num    date   str    obj    arr    fn
      {"undefined",              true,  false, false, false, false, false, false, false, false, false, false},
      {"null",                   false, true,  false, false, false, false, false, false, false, false, false},
      {"false",                  false, false, true,  false, false, false, false, false, false, false, false},
      {"0",                      false, false, false, true,  true,  true,  false, false, false, false, false},
      {"-1",                     false, false, false, true,  false, true,  false, false, false, false, false},
      {"2147483648",             false, false, false, false, true,  true,  false, false, false, false, false},
      {"4294967296",             false, false, false, false, false, true,  false, false, false, false, false},
      {"1.5",                    false, false, false, false, false, true,  false, false, false, false, false},
      {"NaN",                    false, false, false, false, false, true,  false, false, false, false, false},
      {"''",                     false, false, false, false, false, false, false, true,  false, false, false},
      {"'7'",                    false, false, false, false, false, false, false, true,  false, false, false},
      {"({})",                   false, false, false, false, false, false, false, false, true,  false, false},
      {"[1, 2]",                 false, false, false, false, false, false, false, false, true,  true,  false},
      {"(function() {})",        false, false, false, false, false, false, false, false, true,  false, true},
      {"new Date(0)",            false, false, false, false, false, false, true,  false, true,  false, false},
      {"new Number(1)",          false, false, false, false, false, false, false, false, true,  false, false},
      // clang-format on
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    CefRefPtr<CefV8Value> v = this->Eval(c.script);
    // The checks below dereference v, so a null result has to end the test here.
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->IsValid());
    EXPECT_EQ(v->IsUndefined(), c.undefined);
    EXPECT_EQ(v->IsNull(), c.null);
    EXPECT_EQ(v->IsBool(), c.boolean);
    EXPECT_EQ(v->IsInt(), c.int32);
    EXPECT_EQ(v->IsUInt(), c.uint32);
    EXPECT_EQ(v->IsDouble(), c.number);
    EXPECT_EQ(v->IsDate(), c.date);
    EXPECT_EQ(v->IsString(), c.string);
    EXPECT_EQ(v->IsObject(), c.object);
    EXPECT_EQ(v->IsArray(), c.array);
    EXPECT_EQ(v->IsFunction(), c.function);
    // Values that come out of script do not count as user created, objects included. The string
    // and the object created natively in later tests do.
    EXPECT_FALSE(v->IsUserCreated());
  }
  EXPECT_EQ(this->Eval("-7")->GetIntValue(), -7);
  // 4294967295 is the largest uint32 and does not fit an int, so only the unsigned getter can
  // return it whole.
  EXPECT_EQ(this->Eval("4294967295")->GetUIntValue(), 4294967295u);
  EXPECT_EQ(this->Eval("1.5")->GetDoubleValue(), 1.5);
}

TYPED_TEST(ScriptValueTest, PrimitivesNeedNoContext) {
  // The premise of the test: with a context already entered, the calls below would show nothing
  // about working without one.
  ASSERT_FALSE(CefV8Context::InContext());
  EXPECT_TRUE(CefV8Value::CreateUndefined()->IsUndefined());
  EXPECT_TRUE(CefV8Value::CreateNull()->IsNull());
  EXPECT_TRUE(CefV8Value::CreateBool(true)->GetBoolValue());
  EXPECT_FALSE(CefV8Value::CreateBool(false)->GetBoolValue());

  // A negative int is outside the unsigned range, so IsUInt is false, but it is still a number and
  // the double getter reads it as well.
  CefRefPtr<CefV8Value> negative = CefV8Value::CreateInt(-5);
  EXPECT_TRUE(negative->IsInt());
  EXPECT_FALSE(negative->IsUInt());
  EXPECT_EQ(negative->GetIntValue(), -5);
  EXPECT_EQ(negative->GetDoubleValue(), -5.0);

  // 3000000000 lies between 2 to the 31st and 2 to the 32nd, so it is a uint and not an int. A
  // double holds it exactly, which allows the plain comparison with 3e9.
  CefRefPtr<CefV8Value> big = CefV8Value::CreateUInt(3000000000u);
  EXPECT_FALSE(big->IsInt());
  EXPECT_TRUE(big->IsUInt());
  EXPECT_EQ(big->GetUIntValue(), 3000000000u);
  EXPECT_EQ(big->GetDoubleValue(), 3e9);

  CefRefPtr<CefV8Value> fraction = CefV8Value::CreateDouble(0.25);
  EXPECT_TRUE(fraction->IsDouble());
  EXPECT_FALSE(fraction->IsInt());
  EXPECT_EQ(fraction->GetDoubleValue(), 0.25);
  // NaN is unequal to itself, so EXPECT_EQ would fail even on the right result.
  EXPECT_TRUE(std::isnan(CefV8Value::CreateDouble(NAN)->GetDoubleValue()));

  EXPECT_EQ(CefV8Value::CreateString("abc")->GetStringValue().ToString(),
            "abc");
  EXPECT_TRUE(CefV8Value::CreateString("x")->IsUserCreated());

  // Getters of the wrong type give the type's zero.
  CefRefPtr<CefV8Value> text = CefV8Value::CreateString("12");
  // The text holds digits on purpose. Script would convert '12' to 12 in arithmetic, but the
  // native getters go by the value's type and do not parse.
  EXPECT_EQ(text->GetIntValue(), 0);
  EXPECT_EQ(text->GetDoubleValue(), 0.0);
  EXPECT_FALSE(text->GetBoolValue());
  EXPECT_TRUE(negative->GetStringValue().empty());
}

// Sets each created value as a global, lets script compare it with ===, which converts nothing,
// and reads it back to check that IsSame holds in the native direction too.
TYPED_TEST(ScriptValueTest, CreatedValuesReachScriptUnchanged) {
  CefRefPtr<CefV8Value> global = this->context_->GetGlobal();
  // The int and uint rows sit at the ends of their ranges. INT_MIN is written as -2147483647 - 1
  // because the literal 2147483648 does not fit an int. The bytes C3 A9 are the UTF-8 form of
  // U+00E9, so script must see four characters, not five.
  struct Case {
    const char* name;
    CefRefPtr<CefV8Value> value;
    const char* check;
  } const kCases[] = {
      {"u", CefV8Value::CreateUndefined(), "u === undefined"},
      {"n", CefV8Value::CreateNull(), "n === null"},
      {"b", CefV8Value::CreateBool(true), "b === true"},
      {"i", CefV8Value::CreateInt(-2147483647 - 1), "i === -2147483648"},
      {"ui", CefV8Value::CreateUInt(4294967295u), "ui === 4294967295"},
      {"d", CefV8Value::CreateDouble(0.25), "d === 0.25"},
      {"s", CefV8Value::CreateString("caf\xC3\xA9"), "s === 'caf\\u00e9'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.value);
    ASSERT_TRUE(global->SetValue(c.name, c.value, V8_PROPERTY_ATTRIBUTE_NONE));
    EXPECT_TRUE(this->EvalBool(c.check));
    EXPECT_TRUE(global->GetValue(c.name)->IsSame(c.value));
  }
}

TYPED_TEST(ScriptValueTest, ObjectsNeedTheCurrentContext) {
  // No context is entered yet, so both calls give a null reference instead of an object.
  EXPECT_FALSE(CefV8Value::CreateObject(nullptr));
  EXPECT_FALSE(CefV8Value::CreateArray(2));
  // Stays entered until the end of the test. The Create calls below depend on it, since a new
  // object belongs to the current context.
  ScopedEnter enter(this->context_);
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr);
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->IsObject());
  EXPECT_TRUE(object->IsUserCreated());
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(3);
  ASSERT_TRUE(array);
  EXPECT_TRUE(array->IsArray());
  EXPECT_EQ(array->GetArrayLength(), 3);
  // A negative length is taken as zero: the result is an empty array, not a null reference.
  EXPECT_EQ(CefV8Value::CreateArray(-1)->GetArrayLength(), 0);
  // Only the object goes on the global, so the script below can reach the array just through
  // o.list. Its instanceof test also shows that the object has the prototype of this context's own
  // Object.
  object->SetValue("list", array, V8_PROPERTY_ATTRIBUTE_NONE);
  this->context_->GetGlobal()->SetValue("o", object,
                                        V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_TRUE(
      this->EvalBool("o instanceof Object && Array.isArray(o.list) && "
                     "o.list.length === 3"));
}

// Sends each text into script, compares its length and every code unit there, then reads it back.
// Lone surrogates have no valid UTF-8 form and a NUL ends a C string, so a detour through either
// would change some of these texts.
TYPED_TEST(ScriptValueTest, StringsAreExactUtf16BothWays) {
  // Sizes count UTF-16 units, so U+1F600 adds two. The last text passes its length of 10 because
  // the constructor would otherwise stop at the NUL after three units.
  const std::u16string kTexts[] = {
      u"",
      u"plain",
      u"caf\u00e9 \u4e2d\u6587 \U0001F600",
      std::u16string(1, 0xD800),            // Lone high surrogate.
      std::u16string(1, 0xDC00) + u"tail",  // Lone low surrogate.
      std::u16string(u"nul\0inside", 10),   // Embedded NUL.
  };
  CefRefPtr<CefV8Value> global = this->context_->GetGlobal();
  for (const std::u16string& text : kTexts) {
    SCOPED_TRACE(testing::PrintToString(text.size()));
    global->SetValue("s", CefV8Value::CreateString(text),
                     V8_PROPERTY_ATTRIBUTE_NONE);
    EXPECT_EQ(this->Eval("s.length")->GetIntValue(),
              static_cast<int>(text.size()));
    // Spells the text as a comma and a decimal code per unit, so the comparison below is of plain
    // ASCII and no conversion can hide a damaged unit. The text "plain" becomes
    // ,112,108,97,105,110 and the empty text stays empty.
    std::u16string units;
    for (char16_t unit : text) {
      units += u"," + CefString(std::to_string(unit)).ToString16();
    }
    // units is a global that outlives the evaluation, so the script must reset it on each pass.
    // Its last expression is the result.
    EXPECT_EQ(this->EvalString("var units = '';"
                               "for (var i = 0; i < s.length; i++)"
                               "  units += ',' + s.charCodeAt(i);"
                               "units"),
              CefString(units).ToString());
    EXPECT_EQ(this->Eval("s")->GetStringValue().ToString16(), text);
  }
  // Here the lone surrogate is born in script, so the way out is tested without the way in.
  EXPECT_EQ(this->Eval("'\\ud83d'")->GetStringValue().ToString16(),
            std::u16string(1, 0xD83D));
}

TYPED_TEST(ScriptValueTest, PropertiesByKeyAndIndex) {
  CefRefPtr<CefV8Value> object = this->Eval("({a: 1, b: 'two'})");
  EXPECT_TRUE(object->HasValue("a"));
  EXPECT_FALSE(object->HasValue("missing"));
  EXPECT_TRUE(object->HasValue("toString")) << "inherited counts";
  EXPECT_EQ(object->GetValue("b")->GetStringValue().ToString(), "two");
  // A missing key still gives a value, namely undefined. A null reference is kept for reads that
  // fail.
  EXPECT_TRUE(object->GetValue("missing")->IsUndefined());
  EXPECT_TRUE(object->SetValue("c", CefV8Value::CreateInt(3),
                               V8_PROPERTY_ATTRIBUTE_NONE));
  std::vector<CefString> keys;
  ASSERT_TRUE(object->GetKeys(keys));
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const CefString& key : keys) {
    names.push_back(key.ToString());
  }
  // String keys are listed in the order they were added, so the natively set c comes after the two
  // from the literal.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(object->DeleteValue("a"));
  EXPECT_FALSE(object->HasValue("a"));

  CefRefPtr<CefV8Value> array = this->Eval("[10, 20]");
  EXPECT_TRUE(array->HasValue(1));
  EXPECT_FALSE(array->HasValue(2));
  EXPECT_FALSE(array->HasValue(-1));
  EXPECT_EQ(array->GetValue(0)->GetIntValue(), 10);
  // A negative index gives a null reference, unlike the hole at index 2 below, which reads as
  // undefined.
  EXPECT_FALSE(array->GetValue(-1));
  // Writing index 3 of a two-element array sets the length to 4 and leaves index 2 as a hole.
  EXPECT_TRUE(array->SetValue(3, CefV8Value::CreateString("x")));
  EXPECT_EQ(array->GetArrayLength(), 4);
  EXPECT_TRUE(array->GetValue(2)->IsUndefined());
  EXPECT_TRUE(array->DeleteValue(0));
  EXPECT_FALSE(array->HasValue(0));
  // keys still holds the three names from above, so a size of 2 also shows that GetKeys replaces
  // the contents instead of appending. The hole at 2 and the deleted 0 are not listed.
  ASSERT_TRUE(array->GetKeys(keys));
  EXPECT_EQ(keys.size(), 2u) << "indices 1 and 3";

  // Property access on a primitive, or with a missing value, fails.
  CefRefPtr<CefV8Value> number = CefV8Value::CreateInt(1);
  EXPECT_FALSE(number->HasValue("a"));
  EXPECT_FALSE(number->GetValue("a"));
  EXPECT_FALSE(number->SetValue("a", number, V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_FALSE(number->GetKeys(keys));
  // The object is a valid target, so it is the null value alone that makes this fail. Storing
  // undefined would take CreateUndefined.
  EXPECT_FALSE(object->SetValue("d", nullptr, V8_PROPERTY_ATTRIBUTE_NONE));
}

TYPED_TEST(ScriptValueTest, KeysAreTheOwnEnumerableOnes) {
  // Script adds b, 2 and a in that order. Integer keys are listed first and names follow in the
  // order they were added, which gives 2, b, a. inherited sits on the prototype and hidden is not
  // enumerable, so neither may appear.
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
}

TYPED_TEST(ScriptValueTest, IndexesReachOnlyElementsKeysReachAnyName) {
  // A negative index names no element, though a key of the same digits
  // names a property.
  struct Case {
    int index;
    const char* key;
    // Where this is true, the index and the key reach the same property. Where it is false, only
    // the key does, and every call by index must fail without touching that property.
    bool element;
  } const kCases[] = {
      {1, "1", true},
      {-1, "-1", false},
      {std::numeric_limits<int>::min(), "-2147483648", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    // Made anew for each case because the checks below overwrite and delete. Assigning to negative
    // subscripts adds plain properties, so the length stays 2.
    CefRefPtr<CefV8Value> array =
        this->Eval("var a = [10, 20]; a[-1] = a[-2147483648] = 'kept'; a");
    // String() gives text for a number as well as a string, so one comparison serves both
    // outcomes: 7 where the write by index took effect, kept where it was refused.
    const std::string read = std::string("String(a['") + c.key + "'])";
    EXPECT_TRUE(array->HasValue(c.key));
    EXPECT_EQ(array->HasValue(c.index), c.element);
    EXPECT_EQ(!!array->GetValue(c.index), c.element);
    EXPECT_EQ(array->SetValue(c.index, CefV8Value::CreateInt(7)), c.element);
    EXPECT_EQ(this->EvalString(read), c.element ? "7" : "kept");
    EXPECT_EQ(array->DeleteValue(c.index), c.element);
    // The delete by index took the property away for 1, so its key is gone too. For the negative
    // indexes nothing was deleted and the key must remain.
    EXPECT_EQ(array->HasValue(c.key), !c.element);

    // Writing by key works whether the property was just deleted or is still there. For "1" it
    // brings the element back, which the check by index then sees.
    EXPECT_TRUE(array->SetValue(c.key, CefV8Value::CreateInt(8),
                                V8_PROPERTY_ATTRIBUTE_NONE));
    EXPECT_EQ(array->GetValue(c.key)->GetIntValue(), 8);
    EXPECT_EQ(array->HasValue(c.index), c.element);
    EXPECT_TRUE(array->DeleteValue(c.key));
    EXPECT_FALSE(array->HasValue(c.key));
    // Holds for index 1 as well, since deleting an element does not shorten an array.
    EXPECT_EQ(array->GetArrayLength(), 2);
  }
}

TYPED_TEST(ScriptValueTest, GetterThatThrowsGivesNoValue) {
  CefRefPtr<CefV8Value> object =
      this->Eval("({get bad() { throw new Error('no'); }})");
  // The exception turns into a null reference, which sets a failed read apart from the undefined
  // of a missing property.
  EXPECT_FALSE(object->GetValue("bad"));
  EXPECT_FALSE(CefV8Context::InContext());
}

TYPED_TEST(ScriptValueTest, SetValueAttributesAsScriptSeesThem) {
  struct Case {
    // Each flag takes one right away: READONLY writable, DONTENUM enumerable, DONTDELETE
    // configurable. Joining flags with | yields an integer, hence the cast in the last row.
    cef_v8_propertyattribute_t attribute;
    bool writable, enumerable, configurable;
  } const kCases[] = {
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
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.attribute);
    // A context for each row, since a p set with DONTDELETE could not be removed to make room for
    // the next row's.
    auto page = this->NewContext();
    ASSERT_TRUE(page->GetGlobal()->SetValue("p", CefV8Value::CreateString("v"),
                                            c.attribute));
    // The last field is false only for a data property, so this also shows that SetValue defined
    // no accessor. The READONLY row expects v,false,true,true,false.
    EXPECT_EQ(
        this->EvalString("var d = Object.getOwnPropertyDescriptor(this, 'p');"
                         "[d.value, d.writable, d.enumerable, d.configurable,"
                         " 'get' in d].join()",
                         page),
        std::string("v,") + (c.writable ? "true" : "false") + "," +
            (c.enumerable ? "true" : "false") + "," +
            (c.configurable ? "true" : "false") + ",false");
    // What script can do with it, in sloppy mode.
    EXPECT_EQ(this->EvalBool("p = 'w'; p === 'w'", page), c.writable);
    EXPECT_EQ(this->EvalBool("Object.keys(this).indexOf('p') >= 0", page),
              c.enumerable);
    // Has to be the last script check, because it removes p where that is allowed. In sloppy mode
    // a refused delete gives false instead of throwing, so the expression still ends in a result.
    // The native HasValue must then agree.
    EXPECT_EQ(this->EvalBool("delete this.p; !('p' in this)", page),
              c.configurable);
    EXPECT_EQ(page->GetGlobal()->HasValue("p"), !c.configurable);
    page->Dispose();
  }
  // On an ordinary object too.
  CefRefPtr<CefV8Value> object = this->Eval("var o = {}; o");
  ASSERT_TRUE(object->SetValue("k", CefV8Value::CreateInt(1),
                               V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_TRUE(
      this->EvalBool("o.k = 2; o.k === 2 && JSON.stringify(o) === "
                     "'{\"k\":2}' && delete o.k && !('k' in o)"));
  // Redefining a non-configurable property fails rather than throws.
  ASSERT_TRUE(object->SetValue("fixed", CefV8Value::CreateInt(1),
                               V8_PROPERTY_ATTRIBUTE_DONTDELETE));
  // READONLY without DONTDELETE asks for a configurable property, which one that is already
  // non-configurable cannot become.
  EXPECT_FALSE(object->SetValue("fixed", CefV8Value::CreateInt(2),
                                V8_PROPERTY_ATTRIBUTE_READONLY));
  // This overload declares a property served by a native accessor and carries no value. The object
  // was made by script and has no such accessor, so the call fails.
  EXPECT_FALSE(object->SetValue("acc", V8_ACCESS_CONTROL_DEFAULT,
                                V8_PROPERTY_ATTRIBUTE_NONE));
}

TYPED_TEST(ScriptValueTest, FunctionNames) {
  struct Case {
    const char* script;
    const char* name;
  } const kCases[] = {
      {"(function named() {})", "named"},
      {"(function() {})", ""},
      {"Math.max", "max"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(this->Eval(c.script)->GetFunctionName().ToString(), c.name);
  }
  // Names V8 infers, and those of its later syntax.
  if constexpr (std::is_same_v<TypeParam, V8ScriptEngine>) {
    // Only the V8 instantiation compiles this branch. The name of a bound function is "bound "
    // followed by the target's name, so an anonymous target leaves just the prefix and its space.
    const Case kV8Cases[] = {
        {"var f = function() {}; f", "f"},
        {"var a = () => 0; a", "a"},
        {"({m() {}}).m", "m"},
        {"(function() {}).bind(null)", "bound "},
    };
    for (const Case& c : kV8Cases) {
      SCOPED_TRACE(c.script);
      EXPECT_EQ(this->Eval(c.script)->GetFunctionName().ToString(), c.name);
    }
  }
  // A value that is no function gives the same empty name as an anonymous function, so the name
  // alone cannot tell the two apart.
  EXPECT_TRUE(this->Eval("({})")->GetFunctionName().empty());
  EXPECT_FALSE(this->Eval("(function() {})")->GetFunctionHandler())
      << "script functions have no handler";
}

TYPED_TEST(ScriptValueTest, ExecuteFunctionReturnsOrRecordsTheException) {
  CefRefPtr<CefV8Value> add = this->Eval("(function(a, b) { return a + b; })");
  CefRefPtr<CefV8Value> sum = add->ExecuteFunction(
      nullptr, {CefV8Value::CreateInt(2), CefV8Value::CreateInt(3)});
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->GetIntValue(), 5);
  EXPECT_FALSE(add->HasException());

  CefRefPtr<CefV8Value> self = this->Eval("(function() { return this.tag; })");
  // Becomes this inside the call, which is how the function finds the tag. It is used again at the
  // end as a value that is not a function.
  CefRefPtr<CefV8Value> receiver = this->Eval("({tag: 'me'})");
  EXPECT_EQ(self->ExecuteFunction(receiver, {})->GetStringValue().ToString(),
            "me");

  // The newline puts the throw on the script's second line, which is the line number expected
  // below.
  CefRefPtr<CefV8Value> thrower =
      this->Eval("(function() {\n  throw new TypeError('bad input');\n})");
  EXPECT_FALSE(thrower->ExecuteFunction(nullptr, {}));
  // The exception is kept on the function value that was called, so it is read from and cleared on
  // thrower. The call itself only returns null.
  ASSERT_TRUE(thrower->HasException());
  EXPECT_EQ(thrower->GetException()->GetMessage().ToString(),
            "Uncaught TypeError: bad input");
  EXPECT_EQ(thrower->GetException()->GetLineNumber(), 2);
  EXPECT_TRUE(thrower->ClearException());
  EXPECT_FALSE(thrower->HasException());
  EXPECT_FALSE(CefV8Context::InContext()) << "nothing rethrown, nothing left";

  // Not a function, or an argument that is no value.
  EXPECT_FALSE(receiver->ExecuteFunction(nullptr, {}));
  EXPECT_FALSE(add->ExecuteFunction(nullptr, {nullptr}));
}

TYPED_TEST(ScriptValueTest, ExecuteFunctionWithContextRunsThere) {
  auto other = this->NewContext();
  // Both contexts define a global of the same name, so the text returned shows whose scope the
  // function used.
  this->Eval("var where = 'other'", other);
  this->Eval("var where = 'mine'");
  // A function of |other| called with our context still sees its own scope;
  // the context only decides where the call is made from.
  CefRefPtr<CefV8Value> read =
      this->Eval("(function() { return where; })", other);
  EXPECT_EQ(read->ExecuteFunctionWithContext(this->context_, nullptr, {})
                ->GetStringValue()
                .ToString(),
            "other");
  // Disposing ends the context and with it the function that came from it, so the call has to fail
  // instead of running.
  other->Dispose();
  EXPECT_FALSE(read->ExecuteFunctionWithContext(other, nullptr, {}));
}

TYPED_TEST(ScriptValueTest, IsSameIsIdentity) {
  this->Eval("var o = {}; var p = {};");
  CefRefPtr<CefV8Value> global = this->context_->GetGlobal();
  // The two reads are separate references, so IsSame must compare the script objects behind them.
  // o and p are equally empty and still differ.
  EXPECT_TRUE(global->GetValue("o")->IsSame(global->GetValue("o")));
  EXPECT_FALSE(global->GetValue("o")->IsSame(global->GetValue("p")));
  EXPECT_TRUE(global->IsSame(this->Eval("this")));
  EXPECT_FALSE(global->IsSame(nullptr));
  // Primitives have no identity, so they compare by type and value: a created 4 matches an
  // evaluated 4 but not the string '4'.
  EXPECT_TRUE(CefV8Value::CreateInt(4)->IsSame(this->Eval("4")));
  EXPECT_FALSE(CefV8Value::CreateInt(4)->IsSame(this->Eval("'4'")));
}

TYPED_TEST(ScriptValueTest, ObjectsDieWithTheirContextPrimitivesWithTheEngine) {
  auto page = this->NewContext();
  CefRefPtr<CefV8Value> object = this->Eval("({a: 1})", page);
  CefRefPtr<CefV8Value> text = this->Eval("'kept'", page);
  // Both values come from this page, but only the object is tied to it. After the dispose its type
  // test and its property read fail as well, while the string can still be read.
  page->Dispose();
  EXPECT_FALSE(object->IsValid());
  EXPECT_FALSE(object->IsObject());
  EXPECT_FALSE(object->GetValue("a"));
  EXPECT_TRUE(text->IsValid());
  EXPECT_EQ(text->GetStringValue().ToString(), "kept");

  // Stopping the engine invalidates primitives too. The getter then gives an empty string, as it
  // does for a value of the wrong type.
  ScriptEngine::Stop();
  EXPECT_FALSE(text->IsValid());
  EXPECT_TRUE(text->GetStringValue().empty());
  EXPECT_FALSE(CefV8Value::CreateInt(1)) << "no engine, no values";
  this->StartEngine();
  EXPECT_FALSE(text->IsValid()) << "a new engine does not revive old values";
}

// Duktape keeps the error in the value instead (duktape_engine_test.cc).
TEST_F(V8ValueTest, RethrownExceptionReachesTheCallingScript) {
  CefRefPtr<CefV8Value> thrower =
      Eval("(function() { throw new Error('inner'); })");
  // Rethrowing is off until asked for, which is why the typed test above found nothing rethrown.
  EXPECT_FALSE(thrower->WillRethrowExceptions());
  thrower->SetRethrowExceptions(true);
  EXPECT_TRUE(thrower->WillRethrowExceptions());
  ScopedEnter enter(context_);
  // The handler is the native step between two scripts: the outer script calls it and it runs
  // thrower. It returns true, so what the outer script catches comes from the rethrow and not from
  // a call reported as unhandled.
  CefRefPtr<CefV8Value> call = CefV8Value::CreateFunction(
      "call", new CountingHandler([&](auto, auto, auto&, auto&, auto&) {
        // Rethrowing adds to the usual result and does not replace it: the call still returns null
        // and the exception is still recorded on thrower.
        EXPECT_FALSE(thrower->ExecuteFunction(nullptr, {}));
        EXPECT_TRUE(thrower->HasException());
        return true;
      }));
  context_->GetGlobal()->SetValue("call", call, V8_PROPERTY_ATTRIBUTE_NONE);
  // The result would be 'none' if the exception ended in the handler.
  EXPECT_EQ(EvalString("try { call(); 'none' } catch (e) { e.message }"),
            "inner");
}

}  // namespace
}  // namespace velto::renderer
