// localStorage and sessionStorage as page script sees them, on both
// engines, over the window API and a fake frame whose areas record what
// they send (the browser's side has its own tests).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/renderer/window_api.h"
#include "tests/unit/fake_page_host.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

template <typename Engine>
class WindowStorageTest : public ScriptTest<Engine> {
 protected:
  void SetUp() override {
    ScriptTest<Engine>::SetUp();
    this->engine()->ExposeInterfaces(WindowApi::Interfaces());
    this->context_ = this->NewContext();
  }
  void TearDown() override {
    if (api_)
      api_->Shutdown();
    api_.reset();
    ScriptTest<Engine>::TearDown();
  }
  void Install() {
    api_ = WindowApi::Create(this->context_, &host_);
    api_->Install();
  }
  // What |code| throws, as "name: message"; empty when it does not.
  std::string Thrown(const std::string& code) {
    return this->EvalString("(function () { try { " + code +
                            "; return ''; } catch (e) { return e.name + ': ' "
                            "+ e.message; } })()");
  }
  std::string Items(bool session = false) {
    std::string text;
    const auto& area = session ? host_.session_storage : host_.local_storage;
    if (!area)
      return "(not opened)";
    for (const auto& [key, value] : area->map().items())
      text += UTF16ToUTF8(key) + "=" + UTF16ToUTF8(value) + ";";
    return text;
  }

  FakePageHost host_;
  std::unique_ptr<WindowApi> api_;
};

using Engines = ::testing::Types<V8ScriptEngine, DuktapeScriptEngine>;
TYPED_TEST_SUITE(WindowStorageTest, Engines);

// Items are named properties of the Storage object: read, written,
// deleted, enumerated; they never hide Storage's own members, and values
// are strings.
TYPED_TEST(WindowStorageTest, ItemsAsNamedProperties) {
  this->Install();
  const struct {
    const char* script;
    const char* result;
  } kCases[] = {
      {"localStorage.foo = 1; typeof localStorage.foo + localStorage.foo",
       "string1"},
      {"localStorage['with space'] = {toString: function () { return 'o' }};"
       "localStorage.getItem('with space')",
       "o"},
      {"localStorage.setItem('bar', null); localStorage.bar", "null"},
      {"localStorage.setItem('u', undefined); localStorage.getItem('u')",
       "undefined"},
      {"String(localStorage.missing) + String(localStorage.getItem('missing'))",
       "undefinednull"},
      {"localStorage.getItem = 'shadow';"
       "typeof localStorage.getItem + localStorage.getItem('getItem')",
       "functionshadow"},
      {"localStorage.length = 'len'; localStorage.getItem('length') + ' ' + "
       "typeof localStorage.length",
       "len number"},
      // Items that the prototype's members shadow are no own properties.
      {"Object.keys(localStorage).join()", "bar,foo,u,with space"},
      {"var seen = []; for (var k in localStorage) seen.push(k);"
       "seen.slice(0, 4).join()",
       "bar,foo,u,with space"},
      {"'foo' in localStorage && !('nothing' in localStorage)", "true"},
      {"delete localStorage.foo; String(localStorage.getItem('foo')) + "
       "localStorage.length",
       "null5"},
      {"localStorage.removeItem('bar'); localStorage.key(0) + ' ' + "
       "localStorage.key(10)",
       "getItem null"},
      // unsigned long: -4294967295 wraps to 1.
      {"localStorage.key(-4294967295)", "length"},
      {"sessionStorage.s = 'x'; localStorage.s + ' ' + sessionStorage.s",
       "undefined x"},
      {"localStorage === window.localStorage && "
       "localStorage !== sessionStorage",
       "true"},
      {"Object.prototype.toString.call(localStorage) + (localStorage "
       "instanceof Storage)",
       "[object Storage]true"},
      {"localStorage.clear(); localStorage.length + Object.keys(localStorage)"
       ".length",
       "0"},
  };
  for (const auto& c : kCases) {
    CefRefPtr<CefV8Value> value = this->Eval(c.script);
    ASSERT_TRUE(value) << c.script;
    EXPECT_EQ(value->IsString() ? value->GetStringValue().ToString()
              : value->IsBool()
                  ? std::string(value->GetBoolValue() ? "true" : "false")
                  : std::to_string(value->GetIntValue()),
              c.result)
        << c.script;
  }
  // One request each, at first use.
  EXPECT_EQ(std::count(this->host_.calls.begin(), this->host_.calls.end(),
                       "OpenStorage local"),
            1);
  EXPECT_EQ(this->Items(true), "s=x;");
}

TYPED_TEST(WindowStorageTest, ArgumentsAreChecked) {
  this->Install();
  EXPECT_EQ(this->Thrown("localStorage.getItem()"),
            "TypeError: Failed to execute 'getItem' on 'Storage': 1 argument "
            "required, but only 0 present.");
  EXPECT_EQ(this->Thrown("localStorage.setItem('k')"),
            "TypeError: Failed to execute 'setItem' on 'Storage': 2 arguments "
            "required, but only 1 present.");
  EXPECT_EQ(this->Thrown("localStorage.setItem('k', {toString: function () {"
                         " throw new RangeError('mine') }})"),
            "RangeError: mine");
  EXPECT_EQ(this->Items(), "");
  EXPECT_EQ(this->Thrown("Storage.prototype.getItem.call({}, 'k')")
                .rfind("TypeError", 0),
            0u);
  EXPECT_EQ(this->Thrown("new Storage()"), "TypeError: Illegal constructor");
}

// Over the quota a set throws QuotaExceededError and changes nothing,
// whether by setItem or by a property; keys count, in UTF-16 units.
TYPED_TEST(WindowStorageTest, QuotaExceeded) {
  this->host_.storage_quota = 10;
  this->Install();
  this->Eval("localStorage.k = '123'");  // 4 units
  const struct {
    const char* script;
    const char* thrown;
  } kCases[] = {
      {"localStorage.setItem('j', '1234')", ""},  // 9 units
      {"localStorage.setItem('k', '12345')",
       "QuotaExceededError: Failed to execute 'setItem' on 'Storage': Setting "
       "the value of 'k' exceeded the quota."},
      {"localStorage.k2 = ''",
       "QuotaExceededError: Failed to set the 'k2' property on 'Storage': "
       "Setting the value of 'k2' exceeded the quota."},
      // One character, two units.
      {"localStorage.setItem('\\ud83d\\ude00', '')",
       "QuotaExceededError: Failed to execute 'setItem' on 'Storage': Setting "
       "the value of '\xF0\x9F\x98\x80' exceeded the quota."},
      {"localStorage.setItem('x', '')", ""},  // 10 units
      {"localStorage.setItem('k', '1234')",
       "QuotaExceededError: Failed to execute 'setItem' on 'Storage': Setting "
       "the value of 'k' exceeded the quota."},
      {"localStorage.setItem('k', '12')", ""},
  };
  for (const auto& c : kCases) {
    const std::string before = this->Items();
    EXPECT_EQ(this->Thrown(c.script), c.thrown) << c.script;
    if (*c.thrown) {
      EXPECT_EQ(this->Items(), before) << c.script;
    }
  }
  EXPECT_EQ(this->Items(), "j=1234;k=12;x=;");
  // The refused sets never left the renderer.
  EXPECT_EQ(this->host_.storage_writes.size(), 4u);
}

// Where the browser gives a document none: an opaque origin throws, as in
// Chromium, and with local_storage disabled localStorage is null while
// sessionStorage is there.
TYPED_TEST(WindowStorageTest, RefusedStorage) {
  const struct {
    const char16_t* url;
    const char* refusal;
    const char* local;
  } kCases[] = {
      {u"data:text/html,x", "opaque",
       "SecurityError: Failed to read the 'localStorage' property from "
       "'Window': Storage is disabled inside 'data:' URLs."},
      {u"about:blank", "opaque",
       "SecurityError: Failed to read the 'localStorage' property from "
       "'Window': Access is denied for this document."},
      {u"http://site.test/", "disabled", "TypeError: "},
  };
  for (const auto& c : kCases) {
    if (this->api_)
      this->api_->Shutdown();
    this->host_.url = c.url;
    this->host_.storage_refusal = c.refusal;
    this->context_ = this->NewContext();
    this->Install();
    const std::string thrown = this->Thrown("localStorage.length");
    // The engines word a read of null's property apart.
    if (std::string(c.refusal) == "disabled")
      EXPECT_EQ(thrown.rfind(c.local, 0), 0u) << thrown;
    else
      EXPECT_EQ(thrown, c.local) << UTF16ToUTF8(c.url);
  }
  EXPECT_TRUE(this->EvalBool("localStorage === null"));
  this->host_.storage_refusal = "";
  EXPECT_EQ(this->Thrown("sessionStorage.setItem('k', 'v')"), "");
  EXPECT_EQ(this->Items(true), "k=v;");
}

}  // namespace
}  // namespace velto::renderer
