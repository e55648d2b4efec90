// Event handlers over both engines: `on*` content attributes compiled with
// the element, its form and the document in scope, IDL attributes on
// elements, the document and the window, their return values and their
// place among the target's listeners; and the document's load sequence as
// the frame's loader runs it, recorded by the page in order.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/renderer/document_loader.h"
#include "tests/unit/dom_bindings_fixture.h"

namespace velto::renderer::dom::test {
namespace {

// The fixture is itself the loader's client, so what the loader asks of its client runs as script
// in the page and lands in the same log as the page's own handlers. Members are reached through
// this because the base class depends on the template parameter.
template <typename Engine>
class DomEventHandlersTest : public DomBindingsTest<Engine>,
                             public DocumentLoader::Client {
 protected:
  // Loads |markup| through the frame's loader: scripts run at their place.
  void LoadThroughLoader(const std::string& markup) {
    this->document_ = Document::Create();
    this->document_->set_url(u"http://h/page.html");
    this->document_->set_scripting_enabled(true);
    this->host_.context = this->context_;
    this->document_context_ = std::make_unique<DocumentContext>(
        this->context_, this->document_, &this->host_);
    this->document_context_->Install();
    // The page's scripts use the name window, so it has to be defined before Start lets the first
    // inline script run.
    this->Eval("var window = this;");
    loader_ = std::make_unique<DocumentLoader>(this->document_, markup,
                                               TextEncoding::kUtf8, this);
    loader_->Start();
  }

  void TearDown() override {
    // The loader was given the document and this fixture as its client, so it is released before
    // the base class takes down its own state. Tests that never create a loader reset a null
    // pointer.
    loader_.reset();
    DomBindingsTest<Engine>::TearDown();
  }

  // DocumentLoader::Client methods:
  void DocumentCommitted() override {}
  void EvaluateScript(const std::u16string& text,
                      const std::u16string& url,
                      int line) override {
    // A script that throws while the page loads fails the test with its message, so the cause is
    // shown and not just a log with entries missing. The exception is read only after Execute has
    // returned false.
    CefRefPtr<CefV8Exception> exception;
    if (!this->context_->Execute(text, url, line, &exception, nullptr)) {
      ADD_FAILURE() << exception->GetMessage().ToString();
    }
  }
  void FetchScript(
      const std::u16string& /*url*/,
      TextEncoding /*fallback*/,
      std::function<void(std::optional<std::u16string>)> done) override {
    // Answers at once, inside the call, with a fixed script for whatever URL is asked. The script
    // logs the ready state it sees when it runs, which shows that an early answer does not make a
    // deferred script run early.
    done(u"seen.push('deferred:' + document.readyState);");
  }
  // As a frame without child frames ends its load.
  void DocumentLoaded() override {
    // The load event goes first and the marker second, so "OnLoadEnd" in the log proves that the
    // window's load handlers had already finished.
    DocumentLoader::FireWindowLoad(*this->document_);
    this->Eval("seen.push('OnLoadEnd')");
  }

  std::unique_ptr<DocumentLoader> loader_;
};
// Each test below is built and run once for each engine in ScriptEngineTypes.
TYPED_TEST_SUITE(DomEventHandlersTest, ScriptEngineTypes);

// The inline script in the body runs during parsing, when the ready state is still loading. Then
// follow interactive, the deferred script, DOMContentLoaded at the document and by bubbling at the
// window, complete, and load. The document's own load listener logs nothing, since load is fired
// at the window.
TYPED_TEST(DomEventHandlersTest, LoadSequenceInOrder) {
  this->LoadThroughLoader(
      "<!doctype html><script>"
      "var seen = [document.readyState];"
      "document.onreadystatechange = function () {"
      "  seen.push('rs:' + document.readyState);"
      "};"
      "document.addEventListener('DOMContentLoaded', function (e) {"
      "  seen.push('DCL:' + document.readyState + ':' + e.isTrusted);"
      "});"
      "window.addEventListener('DOMContentLoaded', function (e) {"
      "  seen.push('window DCL:' + (e.target === document));"
      "});"
      "document.addEventListener('load', function () { seen.push('doc'); });"
      "window.onload = function (e) {"
      "  seen.push('onload:' + (e.target === document) + ':' +"
      "            (this === window));"
      "};"
      "</script><script defer src=d.js></script>"
      "<body onload=\"seen.push('body onload')\">"
      "<script>seen.push('script:' + document.body.tagName);</script>");
  // <body onload> replaced window.onload's value, keeping its place.
  EXPECT_EQ(this->EvalString("seen.join()"),
            "loading,script:BODY,rs:interactive,deferred:interactive,"
            "DCL:interactive:true,window DCL:true,rs:complete,body onload,"
            "OnLoadEnd");
  // Comparing with an empty list, and not just its size, makes a failure print the errors
  // themselves.
  EXPECT_EQ(this->host_.errors(), std::vector<std::string>());
}

// Each bare name in the attribute resolves at a different level: tagName on the button, formOnly
// on its form, documentOnly and getElementById on the document. The assignment to r reaches the
// global variable, which the test then reads.
TYPED_TEST(DomEventHandlersTest, ContentAttributeScopeAndArgument) {
  this->Load(
      "<form id=f><button id=b name=bn "
      "onclick=\"r = [tagName, formOnly, documentOnly, typeof getElementById,"
      " event.type, this.id].join()\">Go</button></form>");
  EXPECT_EQ(this->EvalString("var r; document.documentOnly = 'doc';"
                             "document.getElementById('f').formOnly = 'form';"
                             "document.getElementById('b').click(); r"),
            "BUTTON,form,doc,function,click,b")
      << ::testing::PrintToString(this->host_.errors());
  // The text is compiled to a function that takes one argument, the event, and reading the
  // property twice gives the same function.
  EXPECT_EQ(
      this->EvalString("var b = document.getElementById('b');"
                       "typeof b.onclick + ':' + (b.onclick === b.onclick)"
                       " + ':' + b.onclick.length"),
      "function:true:1");
}

TYPED_TEST(DomEventHandlersTest, ReturnValues) {
  this->Load("<div id=d></div>");
  // Only the boolean false cancels the event; 0 and the string 'false' do not. The inner quotes
  // are escaped because each body is pasted into a single-quoted script string.
  const struct {
    const char* body;
    bool canceled;
  } kCases[] = {
      {"return false", true},
      {"return true", false},
      {"return 0", false},
      {"return \\'false\\'", false},
      {"", false},
      {"event.preventDefault()", true},
  };
  for (const auto& c : kCases) {
    this->Eval(std::string("document.getElementById('d').setAttribute("
                           "'onclick', ") +
               "'" + c.body + "')");
    // dispatchEvent returns false for a canceled event, hence the negation. The event has to be
    // cancelable, or no return value could have an effect.
    EXPECT_EQ(this->EvalBool("!document.getElementById('d').dispatchEvent("
                             "new Event('click', {cancelable: true}))"),
              c.canceled)
        << c.body;
  }
}

TYPED_TEST(DomEventHandlersTest, PlaceAmongListenersAndRemoval) {
  this->Load("<div id=d onclick=\"log.push('attr')\"></div>");
  // The log, click by click: attr and listener; prop and listener; listener alone; listener and
  // again. Assigning a string reads back as null and deactivates the handler, so the next click
  // gives listener alone. The attribute set after that also lands at the end: listener, set; and
  // its removal leaves listener and null.
  EXPECT_EQ(this->EvalString(
                "var log = [], d = document.getElementById('d');"
                "d.addEventListener('click', function () {"
                "  log.push('listener');"
                "});"
                "d.click();"
                // The property's value takes the attribute's place.
                "d.onclick = function () { log.push('prop'); };"
                "d.click();"
                // Deactivated, then set again: at the end.
                "d.onclick = null; d.click();"
                "d.onclick = function () { log.push('again'); }; d.click();"
                "d.onclick = 'not a function';"
                "log.push(String(d.onclick)); d.click();"
                "d.setAttribute('onclick', 'log.push(\"set\")'); d.click();"
                "d.removeAttribute('onclick'); d.click();"
                "log.push(String(d.onclick)); log.join()"),
            "attr,listener,prop,listener,listener,listener,again,null,"
            "listener,listener,set,listener,null");
}

TYPED_TEST(DomEventHandlersTest, ErrorsAreReportedAndDispatchGoesOn) {
  // The first attribute would compile if its text were pasted between the braces of a function. It
  // has to be parsed as a function body by itself, where the leading brace is a syntax error.
  this->Load(
      "<div id=d onclick=\"}) ; (function () {\"></div>"
      "<p id=p onclick=\"throw new Error('handler broke')\"></p>");
  EXPECT_EQ(this->EvalString(
                "var log = [], d = document.getElementById('d'),"
                "    p = document.getElementById('p');"
                "d.addEventListener('click', function () { log.push('d'); });"
                "p.addEventListener('click', function () { log.push('p'); });"
                "d.click(); p.click();"
                "log.push(String(d.onclick)); log.join()"),
            "d,p,null");
  // Two errors in click order, one from each element. Reading d.onclick afterwards gives null and
  // does not report the syntax error again. The assertion stops the test before the indexes below
  // if there are fewer.
  ASSERT_EQ(this->host_.errors().size(), 2u);
  EXPECT_NE(this->host_.errors()[0].find("SyntaxError"), std::string::npos)
      << this->host_.errors()[0];
  EXPECT_NE(this->host_.errors()[1].find("handler broke"), std::string::npos)
      << this->host_.errors()[1];
}

TYPED_TEST(DomEventHandlersTest, DocumentWindowAndBodyHandlers) {
  this->Load("<body onclick=\"log.push('body')\"><i id=i></i></body>");
  this->Eval("var window = this;");
  // The body's onload is the window's, seen from both sides: setting it on the body shows on the
  // window, and clearing it on the window shows on the body. The click on the i element then
  // bubbles through body, document and window. The property onreadystatechange exists on the
  // document alone.
  EXPECT_EQ(this->EvalString(
                "var log = [];"
                "document.onclick = function (e) { log.push('document'); };"
                "window.onclick = function (e) {"
                "  log.push('window:' + (this === window));"
                "};"
                "function f() {}"
                "document.body.onload = f;"
                "log.push(String(window.onload === f));"
                "window.onload = null; log.push(String(document.body.onload));"
                "document.getElementById('i').click();"
                "log.push(typeof window.onreadystatechange,"
                "         String(document.onreadystatechange));"
                "log.join()"),
            "true,null,body,document,window:true,undefined,null");
}

// A handler's closure lasts as long as its element does, through a
// collection.
TYPED_TEST(DomEventHandlersTest, HandlerSurvivesCollection) {
  this->Load("<div id=d></div>");
  // The outer function has returned, so kept can be reached only through the handler, and the
  // script keeps no reference to the div or to the handler. What holds them has to be the element
  // itself.
  this->Eval(
      "var log = [];"
      "(function () {"
      "  var kept = 'closure';"
      "  document.getElementById('d').onclick = function () {"
      "    log.push(kept);"
      "  };"
      "})();");
  this->CollectGarbage();
  EXPECT_EQ(
      this->EvalString("document.getElementById('d').click(); log.join()"),
      "closure");
}

}  // namespace
}  // namespace velto::renderer::dom::test
