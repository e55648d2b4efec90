// element.style over the style attribute, getComputedStyle() over the
// default display, and jQuery's form and style helpers on top, over both
// engines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/unit/dom_bindings_fixture.h"

namespace velto::renderer::dom::test {
namespace {

// Drives inline and computed style from script and compares the results with literal strings, once
// for each engine. The inline tests go both ways between the style object and the style attribute,
// and the scripts in one test build on the variables and declarations left by the ones before. The
// last test loads a real jQuery source into the context and uses its helpers as a caller of the
// same interfaces.
template <typename Engine>
using DomBindingsStyleTest = DomBindingsTest<Engine>;
TYPED_TEST_SUITE(DomBindingsStyleTest, ScriptEngineTypes);

TYPED_TEST(DomBindingsStyleTest, StyleRoundTripsThroughTheAttribute) {
  this->Load(
      "<body><div id=d style='COLOR: red; margin:0 auto !important;"
      " background: url(a;b.png) ; bogus; :x; width:'></div>");
  // Three declarations survive parsing. Property names are lowercased, the priority is split from
  // the value, and the semicolon inside url() does not end a declaration. The pieces with no
  // colon, no name or no value are dropped, and cssText is written back in a normalized form.
  EXPECT_EQ(
      this->EvalString(
          "var d = document.getElementById('d'); var s = d.style;"
          "[s === d.style, s.length, s[0], s.item(1), s.color,"
          " s.getPropertyValue('MARGIN'), s.getPropertyPriority('margin'),"
          " s.background, s.cssText].join('|')"),
      "true|3|color|margin|red|0 auto|important|url(a;b.png)|"
      "color: red; margin: 0 auto !important; background: "
      "url(a;b.png);");
  // New declarations go at the end in the order they were set. A custom property keeps its case
  // and has its value trimmed. The calls for top, with an unknown priority, and for left, with a
  // semicolon in the value, change nothing. An empty value removes margin, and removeProperty()
  // returns the old value, red.
  EXPECT_EQ(this->EvalString("s.backgroundColor = 'blue'; s.cssFloat = 'left';"
                             "s.setProperty('--My-Var', ' 1px ');"
                             "s.setProperty('z-index', '2', 'important');"
                             "s.setProperty('top', '1px', 'bogus');"
                             "s.setProperty('left', '1px; color: green');"
                             "var removed = s.removeProperty('color');"
                             "s.margin = '';"
                             "[removed, d.getAttribute('style')].join('|')"),
            "red|background: url(a;b.png); background-color: blue; "
            "float: left; --My-Var: 1px; z-index: 2 !important;");
  // The same s follows the attribute however it is changed, including its removal, after which the
  // length is 0. Writing cssText then creates the attribute again, in normalized form.
  EXPECT_EQ(this->EvalString(
                "d.style = 'width: 5px'; var a = s.width;"
                "d.setAttribute('style', 'height: 2px'); var b = s.height;"
                "d.removeAttribute('style'); var c = s.length;"
                "s.cssText = 'display:none';"
                "[a, b, c, s.width, d.outerHTML].join('|')"),
            "5px|2px|0||<div id=\"d\" style=\"display: none;\"></div>");
}

TYPED_TEST(DomBindingsStyleTest, ComputedStyleIsInlineOverTheDefaultDisplay) {
  this->Load(
      "<body><div id=div></div><span id=span style='display:flex;"
      " color: red !important'></span><li id=li></li>"
      "<p id=hidden hidden></p><table><tr><td id=td></td></tr></table>"
      "<script id=script></script><input id=input>");
  // The span shows an inline display replacing the default, and the paragraph shows the hidden
  // attribute giving none; the other rows are defaults by tag.
  const struct {
    const char* id;
    const char* display;
  } kCases[] = {
      {"div", "block"},          {"span", "flex"},     {"li", "list-item"},
      {"hidden", "none"},        {"td", "table-cell"}, {"script", "none"},
      {"input", "inline-block"},
  };
  for (const auto& c : kCases) {
    // The id is passed as a global, so the same script text serves every row.
    this->context_->GetGlobal()->SetValue("id", CefV8Value::CreateString(c.id),
                                          V8_PROPERTY_ATTRIBUTE_NONE);
    EXPECT_EQ(this->EvalString("var cs = getComputedStyle("
                               "    document.getElementById(id));"
                               "cs.display + '|' + cs.getPropertyValue("
                               "    'display')"),
              std::string(c.display) + "|" + c.display)
        << c.id;
  }
  // The failed write leaves color at red. The priority field is empty although the attribute says
  // !important, and two calls for one element give different objects.
  EXPECT_EQ(this->EvalString(
                "var cs = getComputedStyle(document.getElementById('span'));"
                "var threw = '';"
                "try { cs.color = 'blue'; } catch (e) { threw = e.name; }"
                "var arg = '';"
                "try { getComputedStyle({}); } catch (e) { arg = e.name; }"
                "[cs.color, cs.getPropertyPriority('color'), threw, arg,"
                " getComputedStyle(document.body) !=="
                " getComputedStyle(document.body)].join('|')"),
            "red||NoModificationAllowedError|TypeError|true");
}

// A file that cannot be opened yields an empty string and not an error, so the caller has to check
// for that.
std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Debian's jQuery over the forms and style: what .val(), .prop(), .attr()
// and .css() read and write come from the interfaces above.
TYPED_TEST(DomBindingsStyleTest, JqueryReadsAndWritesForms) {
  const std::string jquery = ReadFile("/usr/share/javascript/jquery/jquery.js");
  ASSERT_FALSE(jquery.empty());
  this->Load(
      "<body><form id=f><input id=t name=t value=v>"
      "<input id=c type=checkbox checked>"
      "<select id=s name=s><option>a<option value=bv>b</select>"
      "<textarea id=ta>text</textarea></form><div id=box></div>");
  // The bare context has no timers nor location (the window API gives
  // them): jQuery's ready queue, which nothing here waits for, would use a
  // timer, and it reads location.href once.
  this->Eval(
      "this.setTimeout = function () { return 0; };"
      "this.location = { href: document.URL };" +
      jquery + "\n;var $ = this.jQuery;");
  // val() and prop() change the current state and leave the attributes alone, so value still reads
  // v and checked is still present. serialize() skips the controls without a name. The one match
  // for :checked is the selected option, as the checkbox is now off.
  EXPECT_EQ(this->EvalString(
                "$('#t').val('typed'); $('#s').val('bv');"
                "$('#c').prop('checked', false); $('#ta').val('new');"
                "[$('#t').val(), $('#t').attr('value'), $('#s').val(),"
                " $('#s').prop('selectedIndex'), $('#c').prop('checked'),"
                " $('#c').attr('checked'), $('#ta').val(),"
                " $('#f').serialize(), $(':checked').length].join('|')"),
            "typed|v|bv|1|false|checked|new|t=typed&s=bv|1");
  // A bare number for width gets px. The array is evaluated in order, so reset() runs before the
  // last val(), which is back from typed to the attribute's v.
  EXPECT_EQ(this->EvalString(
                "$('#box').css({ backgroundColor: 'red', width: 10 })"
                "    .attr('data-x', '1');"
                "[$('#box').attr('style'), $('#box').css('width'),"
                " $('#box').data('x'), $('#box').is(':visible'),"
                " $('#f')[0].reset() === undefined, $('#t').val()].join('|')"),
            "background-color: red; width: 10px;|10px|1|false|true|v");
}

}  // namespace
}  // namespace velto::renderer::dom::test
