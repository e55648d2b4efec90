// UIEvent, MouseEvent, KeyboardEvent and FocusEvent through script over
// both engines: constructors and their dictionaries, the legacy init
// methods, createEvent's names and what click() dispatches.
#include <gtest/gtest.h>

#include "tests/unit/dom_bindings_fixture.h"

namespace velto::renderer::dom::test {
namespace {

// Checks the UI event classes by running script in a loaded page, once for each engine in the
// typed suite. The first test walks a table of scripts, each of which boils its findings down to
// one joined string; the second gathers what bad dictionary members throw and asks for a single
// boolean. Within a test the cases share one page and its globals, so a later script may see what
// an earlier one left behind.
template <typename Engine>
using DomUiEventsTest = DomBindingsTest<Engine>;
TYPED_TEST_SUITE(DomUiEventsTest, ScriptEngineTypes);

TYPED_TEST(DomUiEventsTest, ConstructorsReadTheirDictionaries) {
  this->Load("<div id=d></div>");
  const struct {
    const char* expression;
    // join() writes null and undefined as nothing, so an unset e.view shows as the trailing comma
    // in the first case. There button 2 also gives which 3, as which counts buttons from one.
    const char* expected;
  } kCases[] = {
      {"var e = new MouseEvent('click', {bubbles: true, clientX: 3.5,"
       " button: 2, ctrlKey: true, modifierCapsLock: true});"
       "[e.type, e.bubbles, e.clientX, e.pageX, e.button, e.which, e.ctrlKey,"
       " e.shiftKey, e.getModifierState('CapsLock'), e.detail, e.view].join()",
       "click,true,3.5,3.5,2,3,true,false,true,0,"},
      {"var e = new KeyboardEvent('keydown', {key: 'a', code: 'KeyA',"
       " keyCode: 65, location: 1, repeat: true});"
       "[e.key, e.code, e.keyCode, e.which, e.location,"
       " KeyboardEvent.DOM_KEY_LOCATION_LEFT, e.repeat, e.altKey].join()",
       "a,KeyA,65,65,1,1,true,false"},
      {"var d = document.getElementById('d');"
       "var e = new FocusEvent('focus', {relatedTarget: d, detail: 4});"
       "[e.relatedTarget === d, e.detail, e instanceof UIEvent,"
       " e instanceof Event].join()",
       "true,4,true,true"},
      {"var e = new UIEvent('x', {view: this});"
       "[e.view === this, e instanceof MouseEvent].join()",
       "true,false"},
      {"var e = document.createEvent('MouseEvents');"
       "e.initMouseEvent('click', true, true, null, 1, 10, 20, 30, 40,"
       " false, true, false, false, 0, null);"
       "[e instanceof MouseEvent, e.type, e.screenY, e.clientX, e.altKey,"
       " e.detail].join()",
       "true,click,20,30,true,1"},
      {"var e = document.createEvent('KeyboardEvent');"
       "e.initKeyboardEvent('keyup', true, false, null, 'Enter', 3);"
       "[e.key, e.location, e.bubbles, e.cancelable].join()",
       "Enter,3,true,false"},
      {"var seen; var d = document.getElementById('d');"
       "d.addEventListener('click', function (e) {"
       "  seen = [e instanceof MouseEvent, e.isTrusted, e.bubbles,"
       "          e.cancelable, e.button].join();"
       "});"
       "d.click(); seen",
       "true,false,true,true,0"},
  };
  // The value of a script is that of its last expression, hence the closing join() or the bare
  // seen, which the click listener must have filled before click() returns.
  for (const auto& c : kCases) {
    EXPECT_EQ(this->EvalString(c.expression), c.expected) << c.expression;
  }
}

TYPED_TEST(DomUiEventsTest, ViewAndTargetsAreChecked) {
  this->Load("<div id=d></div>");
  // A constructor that throws nothing pushes nothing, so a missing check shortens the list and
  // fails the comparison just as a wrong error type does. Null, unlike 5, is a valid
  // relatedTarget.
  EXPECT_TRUE(this->EvalBool(
      "var thrown = [];"
      "try { new UIEvent('x', {view: {}}); } catch (e) {"
      "  thrown.push(e instanceof TypeError); }"
      "try { new UIEvent('x', {view: document.getElementById('d')}); }"
      "catch (e) { thrown.push(e instanceof TypeError); }"
      "try { new MouseEvent('x', {relatedTarget: 5}); } catch (e) {"
      "  thrown.push(e instanceof TypeError); }"
      "thrown.join() === 'true,true,true' &&"
      "new MouseEvent('x', {relatedTarget: null}).relatedTarget === null"));
}

}  // namespace
}  // namespace velto::renderer::dom::test
