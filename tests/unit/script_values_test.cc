// The conversions natives use (script_values.h), from the page's values as
// each engine hands them over: WebIDL's DOMString, USVString, boolean,
// long and unsigned long with their wrap-around, double, optional and
// nullable arguments, dictionary members and callback interfaces. One
// table; the values are made by ES5 script.
#include <cmath>
#include <string>

#include "gtest/gtest.h"
#include "include/cef_v8.h"
#include "platform/renderer/script_values.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

// convert(kind, value): what the conversion named |kind| gives, or what it
// threw.
bool Convert(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval) {
  // The kind is the first argument and the value under test is the second. convert('optional')
  // passes only one, so Argument is also asked for an index past the end of the list.
  const std::string kind = Argument(arguments, 0)->GetStringValue().ToString();
  CefRefPtr<CefV8Value> value = Argument(arguments, 1);
  std::u16string text;
  if (kind == "DOMString" || kind == "DOMString?" || kind == "USVString") {
    // Only "DOMString?" passes true as the third argument, and that changes null alone: it becomes
    // the empty string instead of 'null', while undefined still becomes 'undefined'.
    const bool ok = kind == "USVString"
                        ? ToUSVString(value, &text)
                        : ToDOMString(value, &text, kind == "DOMString?");
    // A conversion that fails leaves retval untouched. What the page then sees is the exception,
    // which the "throws" rows of the table look for.
    if (ok) {
      retval = CefV8Value::CreateString(text);
    }
  } else if (kind == "boolean") {
    retval = CefV8Value::CreateBool(ToBoolean(value));
  } else if (kind == "long") {
    // The fraction is dropped towards zero and the rest wraps modulo 2^32 into the signed range:
    // 4294967297 gives 1, and 2147483648 gives -2147483648.
    int32_t number = 0;
    if (ToLong(value, &number)) {
      retval = CefV8Value::CreateInt(number);
    }
  } else if (kind == "unsigned long") {
    uint32_t number = 0;
    if (ToUnsignedLong(value, &number)) {
      // Results above 2147483647 do not fit CreateInt; -1 wraps to 4294967295 and has to reach the
      // page as that positive number.
      retval = CefV8Value::CreateUInt(number);
    }
  } else if (kind == "double") {
    double number = 0;
    // The restricted double refuses NaN and the infinities with a TypeError, where long turns them
    // into 0. A missing number fails too, since undefined converts to NaN.
    if (ToRestrictedDouble(value, &number)) {
      retval = CefV8Value::CreateDouble(number);
    }
  } else if (kind == "optional") {
    // Takes the whole list and an index, not the value: an explicit undefined counts as left out,
    // while null counts as given.
    retval = CefV8Value::CreateBool(HasArgument(arguments, 1));
  } else if (kind == "nullable") {
    retval = CefV8Value::CreateBool(IsNullish(value));
  } else if (kind == "dictionary") {
    // {once: boolean = false}
    CefRefPtr<CefV8Value> dictionary;
    CefRefPtr<CefV8Value> member;
    // The member is read only once the dictionary itself has converted, so 5 throws before "once"
    // is looked up. undefined and null pass as dictionaries without members.
    if (ToDictionary(value, &dictionary) &&
        GetDictionaryMember(dictionary, "once", &member)) {
      // Three answers rather than a boolean, so that an absent member can be told from one that is
      // present and false.
      retval = CefV8Value::CreateString(
          member->IsUndefined() ? "default"
                                : (ToBoolean(member) ? "true" : "false"));
    }
  } else if (kind == "callback") {
    CefRefPtr<CefV8Value> callback;
    // With nullable set, null succeeds and leaves the callback empty. An object is accepted
    // whatever its handleEvent is, as { handleEvent: 1 } shows; that is examined only when Invoke
    // resolves it.
    if (ToCallbackInterface(value, /*nullable=*/true, &callback)) {
      retval = CefV8Value::CreateString(
          !callback ? "null"
                    : (callback->IsFunction() ? "function" : "object"));
    }
  }
  // True even after a failed conversion: the call was handled, and the failure travels as the
  // exception.
  return true;
}

// invoke(callback, argument): calls it as an EventListener would be, with
// `this` the string "target"; what it threw while being looked up comes
// back as "thrown: <message>".
bool Invoke(const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval) {
  CefRefPtr<CefV8Value> function;
  CefRefPtr<CefV8Value> receiver;
  CefRefPtr<CefV8Value> thrown;
  // Picks what to call and on what: a function is called with the given target as this, an object
  // has its handleEvent called with the object itself as this. On failure the error comes back in
  // thrown instead of being raised in the page.
  if (!ResolveCallbackInterface(Argument(arguments, 0), "handleEvent",
                                CefV8Value::CreateString("target"), &function,
                                &receiver, &thrown)) {
    // Both the error and its message may be missing, so the text falls back to "nothing" and the
    // comparison fails readably instead of dereferencing null.
    CefRefPtr<CefV8Value> message =
        thrown ? thrown->GetValue("message") : nullptr;
    retval = CefV8Value::CreateString(
        "thrown: " + (message ? message->GetStringValue().ToString()
                              : std::string("nothing")));
    return true;
  }
  // The page's own arguments start after the callback, so argument 1 of invoke becomes the
  // listener's only argument. The listener's result goes back to the script unchanged.
  retval = function->ExecuteFunction(receiver, {Argument(arguments, 1)});
  return true;
}

// Puts the natives convert and invoke on the context's global, so that each test can be written as
// script and the values come from the engine itself.
template <typename Engine>
class ScriptValuesTest : public ScriptTest<Engine> {
 protected:
  void SetUp() override {
    ScriptTest<Engine>::SetUp();
    // The handler's callback has five parameters; the lambda passes on the two that Convert uses.
    // The base SetUp has to come first, as context_ is used here.
    this->Install(
        this->context_, "convert",
        new CountingHandler(
            [](const CefString&, CefRefPtr<CefV8Value>,
               const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
               CefString&) { return Convert(arguments, retval); }));
    this->Install(
        this->context_, "invoke",
        new CountingHandler(
            [](const CefString&, CefRefPtr<CefV8Value>,
               const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
               CefString&) { return Invoke(arguments, retval); }));
  }
};

TYPED_TEST_SUITE(ScriptValuesTest, ScriptEngineTypes);

// Each row becomes a small script that calls convert and compares inside the page, so the result
// also makes the trip back through the engine.
TYPED_TEST(ScriptValuesTest, ConversionsAsWebIdlHasThem) {
  const struct {
    const char* kind;
    // Script for the value, and for what the conversion gives; "throws X"
    // for a conversion that throws an X.
    const char* value;
    const char* expected;
  } kCases[] = {
      {"DOMString", "1.5", "'1.5'"},
      {"DOMString", "null", "'null'"},
      {"DOMString", "undefined", "'undefined'"},
      {"DOMString", "{ toString: function () { return 'own'; } }", "'own'"},
      {"DOMString", "{ toString: function () { throw new RangeError(); } }",
       "throws RangeError"},
      {"DOMString?", "null", "''"},
      {"DOMString?", "undefined", "'undefined'"},
      {"USVString", "'a\\ud800b'", "'a\\ufffdb'"},
      {"USVString", "'\\udc00\\ud800'", "'\\ufffd\\ufffd'"},
      {"USVString", "'\\ud83d\\ude00'", "'\\ud83d\\ude00'"},
      {"USVString", "'\\ud83d'", "'\\ufffd'"},
      {"boolean", "''", "false"},
      {"boolean", "'0'", "true"},
      {"boolean", "NaN", "false"},
      {"boolean", "-0", "false"},
      {"boolean", "({})", "true"},
      {"boolean", "null", "false"},
      {"long", "2147483648", "-2147483648"},
      {"long", "4294967297", "1"},
      {"long", "-3.9", "-3"},
      {"long", "3.9", "3"},
      {"long", "NaN", "0"},
      {"long", "-Infinity", "0"},
      {"long", "'0x10'", "16"},
      {"long", "' 12 '", "12"},
      {"long", "'12px'", "0"},
      {"long", "true", "1"},
      {"long", "null", "0"},
      {"long", "undefined", "0"},
      {"long", "{ valueOf: function () { return 7; } }", "7"},
      {"long", "{ valueOf: function () { throw new SyntaxError(); } }",
       "throws SyntaxError"},
      {"unsigned long", "-1", "4294967295"},
      {"unsigned long", "4294967296", "0"},
      {"unsigned long", "-4294967297", "4294967295"},
      {"double", "'2.5'", "2.5"},
      {"double", "NaN", "throws TypeError"},
      {"double", "1 / 0", "throws TypeError"},
      {"double", "undefined", "throws TypeError"},
      {"optional", "undefined", "false"},
      {"optional", "null", "true"},
      {"nullable", "undefined", "true"},
      {"nullable", "0", "false"},
      {"dictionary", "undefined", "'default'"},
      {"dictionary", "null", "'default'"},
      {"dictionary", "({})", "'default'"},
      {"dictionary", "({ once: 1 })", "'true'"},
      {"dictionary", "Object.create({ once: true })", "'true'"},
      {"dictionary", "({ get once() { throw new EvalError(); } })",
       "throws EvalError"},
      {"dictionary", "5", "throws TypeError"},
      {"callback", "function () {}", "'function'"},
      {"callback", "({ handleEvent: 1 })", "'object'"},
      {"callback", "null", "'null'"},
      {"callback", "'f'", "throws TypeError"},
  };
  for (const auto& test : kCases) {
    const std::string expected(test.expected);
    std::string check;
    // "throws " is seven characters, so substr(7) leaves the constructor's name: "throws
    // RangeError" checks e instanceof RangeError. A conversion that does not throw returns false
    // and fails the row.
    if (expected.rfind("throws ", 0) == 0) {
      check = "(function () { try { convert('" + std::string(test.kind) +
              "', " + test.value +
              "); return false; } catch (e) { return e "
              "instanceof " +
              expected.substr(7) + "; } })()";
    } else {
      // === takes 0 and -0 for equal, so a zero is also compared by its reciprocal: 1 / -0 is
      // -Infinity and would not match 1 / 0.
      check = "(function () { var got = convert('" + std::string(test.kind) +
              "', " + test.value + "); var want = " + expected +
              "; return got === want && (want !== 0 || 1 / got === 1 / want);"
              " })()";
    }
    // The message converts the value a second time to show what it gave; gtest evaluates it only
    // when the check fails.
    EXPECT_TRUE(this->EvalBool(check))
        << test.kind << " of " << test.value << ": "
        << this->EvalString("(function () { try { return String(convert('" +
                            std::string(test.kind) + "', " + test.value +
                            ")); } catch (e) { return 'threw ' + e; } })()");
  }
  // An optional argument left out is no argument at all.
  EXPECT_TRUE(this->EvalBool("convert('optional') === false"));
}

// Covers the step after conversion: which function is called, what this is, and how a failing
// lookup is reported.
TYPED_TEST(ScriptValuesTest, CallbackInterfacesAreCalledAsListeners) {
  const struct {
    const char* callback;
    const char* expected;
  } kCases[] = {
      // A function is called with the target as this.
      {"function (x) { return this + ' ' + x; }", "target arg"},
      // An object's handleEvent, looked up at the call, with the object as
      // this.
      {"{ tag: 'own', handleEvent: function (x) { return this.tag + x; } }",
       "ownarg"},
      {"{ handleEvent: 'no' }", "thrown: 'handleEvent' is not a function"},
      {"{}", "thrown: 'handleEvent' is not a function"},
      {"{ get handleEvent() { throw new Error('getter'); } }",
       "thrown: getter"},
  };
  for (const auto& test : kCases) {
    // The callback text stands in argument position, so a leading brace starts an object literal
    // and not a block.
    EXPECT_EQ(
        this->EvalString(std::string("invoke(") + test.callback + ", 'arg')"),
        test.expected)
        << test.callback;
  }
  // Looked up at each call, not when converted.
  EXPECT_EQ(this->EvalString(
                "var listener = { handleEvent: function () { return 1; } };"
                "invoke(listener); listener.handleEvent = function () {"
                "  return 'later'; }; invoke(listener)"),
            "later");
}

}  // namespace
}  // namespace velto::renderer
