// The DOM's errors as script meets them, over both engines: DOMException
// itself, the tree's HierarchyRequestError and NotFoundError, SyntaxError
// for a selector that does not parse.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/dom_bindings_fixture.h"

namespace velto::renderer::dom::test {
namespace {

// Checks which error a script sees when a DOM call fails, by running short scripts in the
// fixture's context and comparing the string they produce. Load must come first in a test, since
// it installs the `document` those scripts use. The table-driven tests load once and run their
// rows against that one tree, wrapping the statement in try/catch so that the script's completion
// value names the outcome. The last test lets an exception escape instead and reads what the
// engine reports.
template <typename Engine>
using DomBindingsErrorsTest = DomBindingsTest<Engine>;
TYPED_TEST_SUITE(DomBindingsErrorsTest, ScriptEngineTypes);

TYPED_TEST(DomBindingsErrorsTest, DomExceptionInterface) {
  this->Load("<body>");
  // A name missing from the legacy table, such as NoSuchName, still makes an exception but gets
  // code 0. With no arguments the name is Error and the message is empty, which is why two commas
  // meet in "Error,,0,0".
  EXPECT_EQ(
      this->EvalString(
          "var e = new DOMException('gone', 'NotFoundError');"
          "var d = new DOMException();"
          "var odd = new DOMException('m', 'NoSuchName');"
          "[e.name, e.message, e.code, d.name, d.message, d.code, odd.code,"
          " e instanceof DOMException, e instanceof Error,"
          " Object.getPrototypeOf(DOMException.prototype) === Error.prototype,"
          " DOMException.NOT_FOUND_ERR, e.HIERARCHY_REQUEST_ERR,"
          " DOMException.DATA_CLONE_ERR, Object.prototype.toString.call(e),"
          " String(e)].join()"),
      "NotFoundError,gone,8,Error,,0,0,true,true,true,8,3,25,"
      "[object DOMException],NotFoundError: gone");
}

TYPED_TEST(DomBindingsErrorsTest, TreeErrorsAreDomExceptions) {
  // The nesting decides the errors: body is an ancestor of a, so appending it there would make a
  // cycle, while p is body's grandchild, not its child, so removeChild finds nothing to remove.
  this->Load("<body><div id=a><p id=p></p></div>");
  // Each case: the statement, the name and legacy code it throws.
  const struct {
    const char* code;
    const char* expected;
  } kCases[] = {
      {"a.appendChild(document.body)", "HierarchyRequestError,3"},
      {"a.appendChild(a)", "HierarchyRequestError,3"},
      {"document.appendChild(document.createElement('x'))",
       "HierarchyRequestError,3"},
      {"a.appendChild(document)", "HierarchyRequestError,3"},
      {"document.body.removeChild(p)", "NotFoundError,8"},
      {"a.insertBefore(document.createElement('i'), document.body)",
       "NotFoundError,8"},
      {"a.replaceChild(document.createElement('i'), a)", "NotFoundError,8"},
      {"document.createElement('1x')", "InvalidCharacterError,5"},
      {"a.setAttribute('a b', '')", "InvalidCharacterError,5"},
      {"document.createTextNode('ab').splitText(3)", "IndexSizeError,1"},
      {"a.classList.add('')", "SyntaxError,12"},
      {"a.classList.add('a b')", "InvalidCharacterError,5"},
      {"a.insertAdjacentHTML('nowhere', '<i>')", "SyntaxError,12"},
      {"document.createEvent('NoSuchEvent')", "NotSupportedError,9"},
      {"document.documentElement.outerHTML = '<i>'",
       "NoModificationAllowedError,7"},
  };
  // The rows share one tree, so a failing call has to leave it unchanged; if a or p went missing,
  // later rows would fail for the wrong reason.
  for (const auto& test_case : kCases) {
    // The try statement's completion value is the result. A statement that succeeds gives 'no
    // error', and an exception of another type is spelled out, so neither can pass for the
    // expected pair.
    EXPECT_EQ(
        this->EvalString(
            std::string("var a = document.getElementById('a'),"
                        "    p = document.getElementById('p');"
                        "try { ") +
            test_case.code +
            "; 'no error' } catch (e) {"
            "  (e instanceof DOMException) ? e.name + ',' + e.code"
            "                              : 'not a DOMException ' + e }"),
        test_case.expected)
        << test_case.code;
  }
}

TYPED_TEST(DomBindingsErrorsTest, SelectorsThatDoNotParse) {
  this->Load("<body><p id=p class=x>t</p>");
  const struct {
    const char* code;
    const char* expected;
  } kCases[] = {
      {"document.querySelector('[')", "SyntaxError"},
      {"document.querySelectorAll('')", "SyntaxError"},
      {"p.matches(':no-such-class')", "SyntaxError"},
      {"p.closest('p >')", "SyntaxError"},
      {"document.body.querySelector('::nope')", "SyntaxError"},
      {"document.querySelector('p::before span')", "SyntaxError"},
      // A known pseudo-element is valid and matches nothing.
      {"document.querySelector('p::before')", "null"},
      {"p.matches('p::after, .x')", "true"},
      {"document.querySelectorAll('p::first-line').length", "0"},
  };
  for (const auto& test_case : kCases) {
    // String() lets rows that succeed share the table with rows that throw: null becomes "null"
    // and a length becomes "0".
    EXPECT_EQ(
        this->EvalString(std::string("var p = document.getElementById('p');"
                                     "try { String(") +
                         test_case.code +
                         ") } catch (e) {"
                         "  e instanceof DOMException ? e.name : 'other '"
                         " + e }"),
        test_case.expected)
        << test_case.code;
  }
  // Only a fragment is searched for, so the wording around it may differ, but the message must
  // quote the selector as script passed it.
  EXPECT_NE(this->EvalString("try { document.querySelector('a[') }"
                             "catch (e) { e.message }")
                .find("'a[' is not a valid selector"),
            std::string::npos);
}

TYPED_TEST(DomBindingsErrorsTest,
           UncaughtDomExceptionReadsAsItsNameAndMessage) {
  this->Load("<body>");
  // Calls Execute directly because the exception object itself is needed here.
  CefRefPtr<CefV8Exception> exception;
  ASSERT_FALSE(this->context_->Execute(
      "document.body.removeChild(document.createElement('i'))",
      "https://page.test/", 1, &exception, nullptr));
  ASSERT_TRUE(exception);
  const std::string message = exception->GetMessage().ToString();
  // rfind with position 0 can match only at the start, so this is a prefix test; the text after
  // the name stays free.
  EXPECT_EQ(message.rfind("Uncaught NotFoundError: ", 0), 0u) << message;
}

}  // namespace
}  // namespace velto::renderer::dom::test
