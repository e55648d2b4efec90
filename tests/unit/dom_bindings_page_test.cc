// What a page typically does with its document, over both engines: build a
// list, query it, listen, click and bubble up to window.
#include <gtest/gtest.h>

#include "tests/unit/dom_bindings_fixture.h"

namespace velto::renderer::dom::test {
namespace {

// Runs scripts a page might contain against a freshly loaded document and compares what they saw
// with a literal, once for each engine in ScriptEngineTypes. The tests start with Load() and then
// call Eval(), EvalString() or EvalBool(), whose calls share one global scope, so variables and
// listeners left by one call are there for the next. Most results are gathered in an array and
// joined into one string, where null and undefined become empty fields. A few tests also look from
// the C++ side, at the tree in document_ and at the titles and errors recorded by host_.
template <typename Engine>
using DomBindingsPageTest = DomBindingsTest<Engine>;
TYPED_TEST_SUITE(DomBindingsPageTest, ScriptEngineTypes);

// The markup carries what the tests count on: stray spaces in the title, a doctype, an empty list
// with no whitespace inside or around it, and a button whose two attributes come in the order id,
// class. Adding whitespace or attributes here changes the expected child counts and indexes.
constexpr char kPage[] =
    "<!doctype html><html><head><title> A  page </title></head>"
    "<body><ul id=list></ul><button id=go class='btn primary'>Go</button>"
    "</body></html>";

TYPED_TEST(DomBindingsPageTest, BuildsAndQueriesAList) {
  this->Load(kPage);
  // The class is odd for i = 1 and 3, so the query finds two items: odd[0] reads "item 1" and
  // item(1) has data-i 3. nth-child counts from 1, so the third li is "item 2". The list starts
  // empty, so children and childNodes both give 5.
  EXPECT_EQ(this->EvalString(
                "var list = document.getElementById('list');"
                "for (var i = 0; i < 5; i++) {"
                "  var item = document.createElement('li');"
                "  item.className = i % 2 ? 'odd' : 'even';"
                "  item.setAttribute('data-i', String(i));"
                "  item.appendChild(document.createTextNode('item ' + i));"
                "  list.appendChild(item);"
                "}"
                "var odd = document.querySelectorAll('#list li.odd');"
                "[odd.length, odd[0].textContent, odd.item(1).getAttribute("
                "'data-i'), list.children.length, list.firstElementChild"
                ".nextElementSibling.className, list.lastChild.tagName,"
                " document.querySelector('li:nth-child(3)').textContent,"
                " list.childNodes.length].join()"),
            "2,item 1,3,5,odd,LI,item 2,5");
  // The title comes back stripped and with inner runs of spaces collapsed. The empty field between
  // html and true is currentScript, which is null because no script element is running.
  EXPECT_EQ(this->EvalString(
                "[document.title, document.documentElement.tagName,"
                " document.head.firstChild.nodeName, document.body.tagName,"
                " document.readyState, document.compatMode,"
                " document.characterSet, document.nodeType,"
                " document.doctype.name, document.currentScript,"
                " document.activeElement === document.body].join()"),
            "A page,HTML,TITLE,BODY,complete,CSS1Compat,UTF-8,9,html,,true");
  // The fields are evaluated from left to right, so className and length are read before toggle()
  // adds x: "btn primary" gains big and loses btn, leaving two classes. The class changes rewrite
  // an attribute that already exists, so attributes.length stays 2.
  EXPECT_EQ(
      this->EvalString("var go = document.getElementById('go');"
                       "go.classList.add('big'); go.classList.remove('btn');"
                       "[go.className, go.classList.contains('primary'),"
                       " go.classList.length, go.classList.toggle('x'),"
                       " go.matches('button.big'), go.closest('body').tagName,"
                       " go.attributes.length, go.attributes[0].name,"
                       " go.attributes.id.value].join()"),
      "primary big,true,2,true,true,BODY,2,id,go");
}

// Pages that pause while hidden must run: the document is always visible,
// whatever the page assigns.
TYPED_TEST(DomBindingsPageTest, TheDocumentIsVisible) {
  this->Load(kPage);
  this->Eval("document.hidden = true; document.visibilityState = 'hidden';");
  // The comparison with false is strict, so a missing property, which would read as undefined,
  // fails as well as an overwritten one.
  EXPECT_EQ(this->EvalString("[document.hidden === false,"
                             " document.visibilityState].join()"),
            "true,visible");
}

TYPED_TEST(DomBindingsPageTest, TitleAndTextWriteThroughTheTree) {
  this->Load(kPage);
  this->Eval(
      "document.title = 'New title';"
      "document.body.textContent = 'only text';");
  EXPECT_EQ(Utf8(this->document_->Title()), "New title");
  // The whole vector is compared, so reporting the title twice, or an entry left from the load,
  // would fail too.
  EXPECT_EQ(this->host_.titles, std::vector<std::string>{"New title"});
  // Setting textContent replaces all children, so the list and the button are gone from the
  // serialized body.
  EXPECT_EQ(Inner(*this->document_->Body()), "only text");
}

TYPED_TEST(DomBindingsPageTest, ClickBubblesToWindowThroughDocument) {
  this->Load(kPage);
  // The window API names the global `window`; the test context has none.
  this->Eval("var window = this;");
  // Each entry is listener, phase, whether this is currentTarget, and whether the target is still
  // the button. Phases are 1 for capture, 2 at the target and 3 for bubbling. The plain window
  // listener is added second but runs last, which shows that the path through the tree sets the
  // order and not the time of registration.
  EXPECT_EQ(
      this->EvalString(
          "var seen = [];"
          "function note(where) {"
          "  return function (e) {"
          "    seen.push(where + ':' + e.eventPhase + ':' +"
          "              (e.currentTarget === this) + ':' +"
          "              (e.target === go));"
          "  };"
          "}"
          "var go = document.getElementById('go');"
          "window.addEventListener('click', note('window-capture'), true);"
          "window.addEventListener('click', note('window'));"
          "document.addEventListener('click', note('document'));"
          "document.body.addEventListener('click', note('body'));"
          "go.addEventListener('click', note('go'));"
          "go.click();"
          "seen.join(' ')"),
      "window-capture:1:true:true go:2:true:true body:3:true:true "
      "document:3:true:true window:3:true:true");
  // The listener must receive the very object that script dispatched, not a second wrapper for it.
  // Once dispatch is over, currentTarget is null and the phase is 0 again. The listener on window
  // is reached because the event was created with bubbles set.
  EXPECT_TRUE(this->EvalBool(
      "var e2; window.addEventListener('ping', function (e) { e2 = e; });"
      "var ev = new Event('ping', {bubbles: true});"
      "document.body.dispatchEvent(ev);"
      "e2 === ev && ev.currentTarget === null && ev.eventPhase === 0 &&"
      "!ev.isTrusted && document.defaultView === window"));
}

TYPED_TEST(DomBindingsPageTest, ListenerFormsAndOptions) {
  this->Load(kPage);
  // At the target, capture listeners run before the others, so the first click logs f,
  // object:true, f, once. The second logs the same without once. Removal matches the capture flag
  // as well as the function, so the third click still finds the non-capture f and logs a single f,
  // while handler stays at two calls.
  EXPECT_EQ(
      this->EvalString(
          "var go = document.getElementById('go'), log = [];"
          "var handler = {"
          "  calls: 0,"
          "  handleEvent: function (e) {"
          "    this.calls++; log.push('object:' + (this === handler));"
          "  }"
          "};"
          "function f() { log.push('f'); }"
          "go.addEventListener('click', handler);"
          "go.addEventListener('click', f);"
          "go.addEventListener('click', f);"  // a duplicate: once only
          "go.addEventListener('click', f, true);"
          "go.addEventListener('click', function () { log.push('once'); },"
          "                    {once: true});"
          "go.click(); go.click();"
          "go.removeEventListener('click', f, {capture: true});"
          "go.removeEventListener('click', handler);"
          "go.click();"
          "log.join() + '|' + handler.calls"),
      "f,object:true,f,once,f,object:true,f,f|2");
  // The event is cancelable, so the false comes from the passive option alone, and dispatchEvent()
  // returns true because nothing was prevented. Neither x nor body appears, since the second
  // listener stops the rest. The f left from the previous script still runs, but it writes to log
  // and not to out.
  EXPECT_EQ(this->EvalString(
                "var go = document.getElementById('go'), out = [];"
                "go.addEventListener('click', function (e) {"
                "  e.preventDefault(); out.push(e.defaultPrevented);"
                "}, {passive: true});"
                "go.addEventListener('click', function (e) {"
                "  e.stopImmediatePropagation();"
                "});"
                "go.addEventListener('click', function () { out.push('x'); });"
                "document.body.addEventListener('click', function () {"
                "  out.push('body');"
                "});"
                "var e = new CustomEvent('click', {bubbles: true,"
                "    cancelable: true, detail: {n: 7}});"
                "out.push(go.dispatchEvent(e), e.detail.n);"
                "out.join()"),
            "false,true,7");
}

TYPED_TEST(DomBindingsPageTest, ThrowingListenerIsReportedAndDispatchGoesOn) {
  this->Load(kPage);
  // An object with an uncallable handleEvent is accepted when added and fails at dispatch, so the
  // one click gives two errors while both working listeners run.
  EXPECT_EQ(this->EvalString(
                "var go = document.getElementById('go'), ran = [];"
                "go.addEventListener('click', function () {"
                "  ran.push(1); throw new Error('first failed');"
                "});"
                "go.addEventListener('click', {handleEvent: 42});"
                "go.addEventListener('click', function () { ran.push(2); });"
                "go.click();"
                "ran.join()"),
            "1,2");
  // This must stop the test on a mismatch, because the next lines index the vector. Errors are
  // expected in dispatch order.
  ASSERT_EQ(this->host_.errors().size(), 2u);
  EXPECT_NE(this->host_.errors()[0].find("first failed"), std::string::npos)
      << this->host_.errors()[0];
  EXPECT_NE(this->host_.errors()[1].find("TypeError"), std::string::npos)
      << this->host_.errors()[1];
}

TYPED_TEST(DomBindingsPageTest, ArgumentErrors) {
  this->Load(kPage);
  // Each attempt adds one field, the name of the error or none, so the position in the expected
  // string identifies the call. The fifth is none: a null callback is accepted, while a missing
  // one or a number throws. The last calls cover a constructor used without new, an interface that
  // cannot be constructed, and a method called on a foreign receiver.
  EXPECT_EQ(
      this->EvalString(
          "var out = [];"
          "function attempt(f) {"
          "  try { f(); out.push('none'); }"
          "  catch (e) { out.push(e.name); }"
          "}"
          "attempt(function () { document.body.appendChild('x'); });"
          "attempt(function () { document.body.appendChild(); });"
          "attempt(function () { document.addEventListener('x'); });"
          "attempt(function () { document.addEventListener('x', 5); });"
          "attempt(function () { document.addEventListener('x', null); });"
          "attempt(function () { document.body.dispatchEvent({}); });"
          "attempt(function () { new Event(); });"
          "attempt(function () { Event('x'); });"
          "attempt(function () { new Node(); });"
          "attempt(function () {"
          "  Node.prototype.appendChild.call({}, document.body);"
          "});"
          "out.join()"),
      "TypeError,TypeError,TypeError,TypeError,none,TypeError,"
      "TypeError,TypeError,TypeError,TypeError");
}

}  // namespace
}  // namespace velto::renderer::dom::test
