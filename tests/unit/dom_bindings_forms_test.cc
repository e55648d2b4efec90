// The HTML element interfaces through script, over both engines (ES5):
// each tag's interface, reflected attributes, forms as data, hyperlinks'
// URL parts.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/dom_bindings_fixture.h"

namespace velto::renderer::dom::test {
namespace {

// Drives the HTML element interfaces from script, joining many property reads into one string so
// that a single comparison covers a whole scenario. Tables feed their rows in through SetGlobal,
// and the script picks them up as global variables. The other tests often run several scripts in a
// row over one loaded document; variables declared by one script stay in the context, so later
// scripts use both those names and the state left behind, and their order matters. Load comes
// first in each test because it creates the document and, where given, the base URL that relative
// links resolve against.
template <typename Engine>
using DomBindingsFormsTest = DomBindingsTest<Engine>;
TYPED_TEST_SUITE(DomBindingsFormsTest, ScriptEngineTypes);

// Passes a C++ string to script without quoting it into source text. A null pointer becomes script
// null, which lets a script tell an absent value from an empty string.
void SetGlobal(CefRefPtr<CefV8Context> context,
               const char* name,
               const char* value) {
  context->GetGlobal()->SetValue(
      name, value ? CefV8Value::CreateString(value) : CefV8Value::CreateNull(),
      V8_PROPERTY_ATTRIBUTE_NONE);
}

// Besides plain names, the table covers the fallbacks: a known tag without its own interface
// (section) and a name with a hyphen (my-widget) give HTMLElement, while other unknown names give
// HTMLUnknownElement.
TYPED_TEST(DomBindingsFormsTest, EachTagHasItsInterface) {
  this->Load("<body>");
  const struct {
    const char* tag;
    const char* interface_name;
  } kCases[] = {
      {"a", "HTMLAnchorElement"},
      {"form", "HTMLFormElement"},
      {"input", "HTMLInputElement"},
      {"select", "HTMLSelectElement"},
      {"option", "HTMLOptionElement"},
      {"textarea", "HTMLTextAreaElement"},
      {"button", "HTMLButtonElement"},
      {"label", "HTMLLabelElement"},
      {"img", "HTMLImageElement"},
      {"script", "HTMLScriptElement"},
      {"iframe", "HTMLIFrameElement"},
      {"template", "HTMLTemplateElement"},
      {"div", "HTMLDivElement"},
      {"span", "HTMLSpanElement"},
      {"p", "HTMLParagraphElement"},
      {"h3", "HTMLHeadingElement"},
      {"ul", "HTMLUListElement"},
      {"ol", "HTMLOListElement"},
      {"li", "HTMLLIElement"},
      {"table", "HTMLTableElement"},
      {"tbody", "HTMLTableSectionElement"},
      {"tr", "HTMLTableRowElement"},
      {"td", "HTMLTableCellElement"},
      {"body", "HTMLBodyElement"},
      {"head", "HTMLHeadElement"},
      {"html", "HTMLHtmlElement"},
      {"title", "HTMLTitleElement"},
      {"meta", "HTMLMetaElement"},
      {"link", "HTMLLinkElement"},
      {"style", "HTMLStyleElement"},
      {"br", "HTMLBRElement"},
      {"canvas", "HTMLCanvasElement"},
      {"section", "HTMLElement"},
      {"my-widget", "HTMLElement"},
      {"blink", "HTMLUnknownElement"},
      {"FOO", "HTMLUnknownElement"},
  };
  for (const auto& test_case : kCases) {
    SetGlobal(this->context_, "tag", test_case.tag);
    SetGlobal(this->context_, "name", test_case.interface_name);
    // At the top level of a script `this` is the global object, so this[name] looks the
    // constructor up by the name just set. The toString tag must match too, because instanceof
    // alone would also accept an element of a derived interface.
    EXPECT_EQ(
        this->EvalString("var e = document.createElement(tag);"
                         "[e instanceof this[name], e instanceof HTMLElement,"
                         " Object.prototype.toString.call(e)].join('|')"),
        std::string("true|true|[object ") + test_case.interface_name + "]")
        << test_case.tag;
  }
  // The namespace counts as well as the name: an `a` in the SVG namespace is not an HTML element.
  // The second check is needed because the loop's test for section would also hold for
  // HTMLUnknownElement, which derives from HTMLElement.
  EXPECT_EQ(this->EvalString(
                "[document.createElementNS('http://www.w3.org/2000/svg', 'a')"
                "   instanceof HTMLElement,"
                " document.createElement('section') instanceof"
                "   HTMLUnknownElement].join()"),
            "false,false");
}

// Reading is tested by table and writing by the script at the end. Numbers are parsed leniently: "
// 12abc" skips the space and stops at the letter, giving 12, while "-3" is out of range for
// maxlength and reads as the default -1. Writing is stricter: setting maxLength to -1 throws
// IndexSizeError, and an image width of 7.9 is stored as 7.
TYPED_TEST(DomBindingsFormsTest, AttributesReflectByTheirKind) {
  this->Load(
      "<head><base href='http://example.com/dir/page.html'></head><body>");
  // tag, attribute (null: absent), property: what the property reads.
  const struct {
    const char* tag;
    // Set on the element only if value is not null; otherwise the property shows its default for a
    // missing attribute.
    const char* attribute;
    const char* value;
    const char* property;
    // Compared after String(), so booleans and null appear here as words.
    const char* read;
  } kCases[] = {
      {"input", "name", "q", "name", "q"},
      {"input", "name", nullptr, "name", ""},
      {"input", "disabled", "", "disabled", "true"},
      {"input", "disabled", nullptr, "disabled", "false"},
      {"input", "readonly", "x", "readOnly", "true"},
      {"input", "maxlength", nullptr, "maxLength", "-1"},
      {"input", "maxlength", "-3", "maxLength", "-1"},
      {"input", "maxlength", " 12abc", "maxLength", "12"},
      {"input", "size", nullptr, "size", "20"},
      {"input", "type", "EMAIL", "type", "email"},
      {"input", "type", "nonsense", "type", "text"},
      {"input", "min", "2020-01-01", "min", "2020-01-01"},
      {"input", "src", "../i.png", "src", "http://example.com/i.png"},
      {"button", "type", nullptr, "type", "submit"},
      {"button", "type", "Reset", "type", "reset"},
      {"button", "type", "x", "type", "submit"},
      {"form", "method", "POST", "method", "post"},
      {"form", "method", "put", "method", "get"},
      {"form", "enctype", nullptr, "enctype",
       "application/x-www-form-urlencoded"},
      {"form", "action", "/go", "action", "http://example.com/go"},
      {"a", "href", "x?y#z", "href", "http://example.com/dir/x?y#z"},
      {"a", "href", nullptr, "href", ""},
      {"img", "width", "30", "width", "30"},
      {"img", "width", "wide", "width", "0"},
      {"img", "alt", "A", "alt", "A"},
      {"script", "crossorigin", nullptr, "crossOrigin", "null"},
      {"script", "crossorigin", "bogus", "crossOrigin", "anonymous"},
      {"script", "async", "", "async", "true"},
      {"iframe", "src", "f.html", "src", "http://example.com/dir/f.html"},
      {"ol", "start", nullptr, "start", "1"},
      {"td", "colspan", "0", "colSpan", "0"},
      {"canvas", "width", nullptr, "width", "300"},
      {"textarea", "rows", nullptr, "rows", "2"},
  };
  // All four globals are overwritten for each row, so nothing carries over from the row before.
  // The elements are never inserted, yet URL properties still resolve against the document's base:
  // from /dir/page.html, "../i.png" becomes /i.png.
  for (const auto& c : kCases) {
    SetGlobal(this->context_, "tag", c.tag);
    SetGlobal(this->context_, "attribute", c.attribute);
    SetGlobal(this->context_, "value", c.value);
    SetGlobal(this->context_, "property", c.property);
    EXPECT_EQ(this->EvalString("var e = document.createElement(tag);"
                               "if (value !== null)"
                               "  e.setAttribute(attribute, value);"
                               "String(e[property])"),
              c.read)
        << c.tag << " " << c.property << " " << (c.value ? c.value : "null");
  }
  // Setting the property: what the attribute then holds.
  EXPECT_EQ(this->EvalString(
                "var i = document.createElement('input');"
                "i.disabled = true; var a = i.getAttribute('disabled');"
                "i.disabled = 0; var b = i.hasAttribute('disabled');"
                "i.maxLength = 5; var c = i.getAttribute('maxlength');"
                "var threw = '';"
                "try { i.maxLength = -1; } catch (e) { threw = e.name; }"
                "i.defaultValue = 'dv'; var d = i.getAttribute('value');"
                "var img = document.createElement('img'); img.width = 7.9;"
                "[JSON.stringify(a), b, c, threw, d,"
                " img.getAttribute('width')].join('|')"),
            "\"\"|false|5|IndexSizeError|dv|7");
}

TYPED_TEST(DomBindingsFormsTest, InputValueAndCheckedness) {
  this->Load(
      "<body><form id=f><input id=t name=t value=initial>"
      "<input id=c type=checkbox name=c checked>"
      "<input id=r1 type=radio name=r value=one checked>"
      "<input id=r2 type=radio name=r value=two>"
      "<input id=file type=file></form>");
  // A text input drops line breaks from its value, so 'typed\nline' becomes "typedline", nine
  // characters, with the selection at the end. Once script has set the value, changing the
  // attribute alters only defaultValue.
  EXPECT_EQ(
      this->EvalString("var t = document.getElementById('t');"
                       "var before = t.value;"
                       "t.value = 'typed\\nline';"
                       "t.setAttribute('value', 'attr');"
                       "[before, t.value, t.defaultValue, t.selectionStart,"
                       " t.selectionEnd].join('|')"),
      "initial|typedline|attr|9|9");
  // Setting checked detaches the state from the attribute, so defaultChecked = true afterwards
  // does not check c again. Checking r2 unchecks r1, which shares its name and form, leaving one
  // match for :checked. With no value attribute, a checkbox's value is "on".
  EXPECT_EQ(this->EvalString(
                "var c = document.getElementById('c');"
                "var r2 = document.getElementById('r2');"
                "c.checked = false; r2.checked = true;"
                "c.defaultChecked = true;"
                "[c.checked, c.defaultChecked, c.value,"
                " document.getElementById('r1').checked,"
                " document.querySelectorAll(':checked').length].join('|')"),
            "false|true|on|false|1");
  // Reset goes back to the attributes as they are now, not as they were parsed: t gets "attr", set
  // by the first script, and the radio group returns to r1.
  EXPECT_EQ(this->EvalString(
                "var f = document.getElementById('f'); f.reset();"
                "[t.value, c.checked, document.getElementById('r1').checked,"
                " r2.checked].join('|')"),
            "attr|true|true|false");
  // Script may only clear a file input: a non-empty value throws, an empty one is accepted.
  // Concatenation prints the null files as "null", where join would have printed nothing.
  EXPECT_EQ(this->EvalString(
                "var file = document.getElementById('file'); var name = '';"
                "try { file.value = 'x'; } catch (e) { name = e.name; }"
                "file.value = ''; name + '|' + file.files"),
            "InvalidStateError|null");
  // A reset a listener cancels leaves the values.
  EXPECT_EQ(this->EvalString("t.value = 'kept';"
                             "f.addEventListener('reset', function (e) {"
                             "  e.preventDefault(); });"
                             "f.reset(); t.value"),
            "kept");
}

// click() on a checkbox or radio: the state changes before the listeners
// run, goes back when a listener cancels the click, and an uncanceled one
// that changed something fires input then change.
TYPED_TEST(DomBindingsFormsTest, ClickActivatesCheckboxesAndRadios) {
  const struct {
    const char* label;
    // The element that is clicked; the state after the last bar always covers c, r1 and r2, so d
    // shows only through the absence of events.
    const char* id;
    bool cancel;
    // The click listener's view, the events after it, then the group.
    const char* expected;
  } kCases[] = {
      {"checkbox", "c", false,
       "click:true input change|c=true r1=true r2=false"},
      {"checkbox canceled", "c", true, "click:true|c=false r1=true r2=false"},
      {"radio", "r2", false,
       "click:true input change|c=false r1=false r2=true"},
      {"radio canceled", "r2", true, "click:true|c=false r1=true r2=false"},
      {"checked radio", "r1", false, "click:true|c=false r1=true r2=false"},
      {"disabled", "d", false, "|c=false r1=true r2=false"},
  };
  // Loading inside the loop gives each row fresh elements in their initial state, without
  // listeners from earlier rows. The script context stays the same, so the script assigns its
  // variables anew.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    this->Load(
        "<body><input type=checkbox id=c>"
        "<input type=radio name=g id=r1 checked><input type=radio name=g "
        "id=r2><input type=checkbox id=d disabled>");
    SetGlobal(this->context_, "id", c.id);
    // Written as source text because SetGlobal can pass only strings and null, and the string
    // "false" would count as true in the listener's `if (cancel)`.
    this->EvalString(std::string("var cancel = ") +
                     (c.cancel ? "true" : "false") + ";");
    // The change listener sits on body, so seeing it also proves that the event bubbles. For the
    // canceled radio, the click listener already sees r2 checked; the cancellation then restores
    // r1 as well as clearing r2. Clicking r1, already checked, fires click alone, and a disabled
    // box fires nothing, leaving the part before the bar empty.
    EXPECT_EQ(this->EvalString(
                  "var e = document.getElementById(id), seen = [];"
                  "e.addEventListener('click', function (ev) {"
                  "  seen.push('click:' + e.checked);"
                  "  if (cancel) ev.preventDefault();"
                  "});"
                  "e.addEventListener('input', function () {"
                  "  seen.push('input'); });"
                  "document.body.addEventListener('change', function () {"
                  "  seen.push('change'); });"
                  "e.click();"
                  "function state(x) {"
                  "  return x + '=' + document.getElementById(x).checked; }"
                  "seen.join(' ') + '|' + [state('c'), state('r1'),"
                  " state('r2')].join(' ')"),
              c.expected);
  }
}

TYPED_TEST(DomBindingsFormsTest, SelectAndOptions) {
  // End tags are left out, so the parser closes an option at the next option or optgroup. That
  // gives three options, a, b and c, the last inside the group.
  this->Load(
      "<body><select id=s name=s><option>a<option value=bv selected>b"
      "<optgroup label=g><option id=o3>c</optgroup></select>");
  // Options inside an optgroup count in the same flat list, so o3 has index 2. The selected
  // attribute makes index 1 the initial choice, and options must return the same object each time.
  EXPECT_EQ(
      this->EvalString("var s = document.getElementById('s');"
                       "[s.selectedIndex, s.value, s.length, s.options.length,"
                       " s.options === s.options, s[2].text, s.type,"
                       " document.getElementById('o3').index].join('|')"),
      "1|bv|3|3|true|c|select-one|2");
  // An option without a value attribute uses its text, so 'c' selects index 2 and index 0 reads
  // "a". Selecting option 1 clears the previous choice, since this is a single select. An
  // unmatched value clears the selection and gives -1, while defaultSelected still follows the
  // attribute.
  EXPECT_EQ(
      this->EvalString("s.value = 'c'; var a = s.selectedIndex;"
                       "s.selectedIndex = 0; var b = s.value;"
                       "s.options[1].selected = true; var c = s.selectedIndex;"
                       "s.value = 'missing'; var d = s.selectedIndex;"
                       "[a, b, c, d, s.options[1].defaultSelected].join('|')"),
      "2|a|1|-1|true");
  // Continues with nothing selected. The new option arrives already selected and goes in at 0, so
  // selectedIndex becomes 0. Appending 'end' makes five options, and remove(1) takes out "a",
  // leaving four. Its form is null because the select is not in one.
  EXPECT_EQ(
      this->EvalString(
          "var o = new Option('text', 'val', false, true);"
          "s.add(o, 0); var first = s.options[0].value;"
          "s.add(new Option('end'));"
          "var index = s.selectedIndex; s.remove(1);"
          "[o instanceof HTMLOptionElement, first, index, s.length,"
          " s.options[s.length - 1].text, o.index, String(o.form)].join('|')"),
      "true|val|0|4|end|0|null");
  // The interface object cannot be constructed by script; Option, used above, is the constructor
  // that makes option elements.
  EXPECT_EQ(this->EvalString("var threw = '';"
                             "try { new HTMLOptionElement(); }"
                             "catch (e) { threw = e.name; } threw"),
            "TypeError");
}

TYPED_TEST(DomBindingsFormsTest, FormElementsByIndexAndName) {
  // Five controls are listed: user, the fieldset, the textarea, the button and the input named
  // action. The image input is left out of the form's elements, so f.img is undefined in the next
  // script.
  this->Load(
      "<body><form id=f action=''><input name=user id=u>"
      "<input type=image name=img><fieldset><textarea name=note>n</textarea>"
      "</fieldset><button id=go name=go>Go</button>"
      "<input name=action></form>"
      "<label id=l1 for=u>User</label><label id=l2><input id=inner></label>");
  EXPECT_EQ(this->EvalString(
                "var f = document.getElementById('f');"
                "[f.length, f.elements.length, f.elements === f.elements,"
                " f[0].id, f.user.id, f.elements.note.value,"
                " f.go === document.getElementById('go'),"
                " f.img === undefined, f.item === undefined].join('|')"),
            "5|5|true|u|u|n|true|true|true");
  // [LegacyOverrideBuiltIns]: a control named action hides the property.
  EXPECT_EQ(this->EvalString("String(f.action instanceof HTMLInputElement)"),
            "true");
  // l1 finds its control through the for attribute, l2 through the input nested in it. A label's
  // form is that of its control, so l1 reports f although it stands outside the form.
  EXPECT_EQ(
      this->EvalString("var u = document.getElementById('u');"
                       "[u.form === f, u.labels.length, u.labels[0].id,"
                       " document.getElementById('l1').control === u,"
                       " document.getElementById('l2').control.id,"
                       " document.getElementById('l1').form === f,"
                       " document.getElementById('go').type, f.checkValidity()]"
                       ".join('|')"),
      "true|1|l1|true|inner|true|submit|true");
}

// Only properties are changed between the two lookups, so the selector results must follow the
// elements' current state rather than what was parsed.
TYPED_TEST(DomBindingsFormsTest, DisabledAndStateSelectorsFromLiveState) {
  this->Load(
      "<body><fieldset id=fs><input id=a required><input id=b type=checkbox>"
      "</fieldset>");
  // Disabling the fieldset also disables the inputs in it, so :disabled matches fs, a and b, and
  // no input is left for :enabled. The empty first and last fields of the result are these empty
  // lists: nothing disabled before, nothing enabled after.
  EXPECT_EQ(this->EvalString(
                "function ids(s) { var out = [];"
                "  var list = document.querySelectorAll(s);"
                "  for (var i = 0; i < list.length; ++i) out.push(list[i].id);"
                "  return out.join(); }"
                "var before = ids(':disabled');"
                "document.getElementById('fs').disabled = true;"
                "document.getElementById('b').checked = true;"
                "[before, ids(':disabled'), ids(':checked'), ids(':required'),"
                " ids('input:enabled')].join('|')"),
            "|fs,a,b|b|a|");
}

TYPED_TEST(DomBindingsFormsTest, HyperlinkUrlParts) {
  this->Load("<head><base href='http://example.com/base/'></head><body>");
  const struct {
    // The ten values in the order the script joins them; adjacent bars mark an empty part.
    const char* href;
    const char* parts;
  } kCases[] = {
      {"https://u:p@h.example:8443/p/q?x=1#frag",
       "https:|h.example:8443|h.example|8443|/p/q|?x=1|#frag|"
       "https://h.example:8443|u|p"},
      {"rel/x.html?",
       "http:|example.com|example.com||/base/rel/x.html|||"
       "http://example.com||"},
      {"http://example.com:80",
       "http:|example.com|example.com||/|||"
       "http://example.com||"},
      {"mailto:a@b", "mailto:||||a@b|||null||"},
  };
  // A lone "?" leaves search empty, and port 80 is dropped as the default for http. A mailto URL
  // has no host, keeps its address in pathname and has an opaque origin, which reads as the string
  // "null".
  for (const auto& c : kCases) {
    SetGlobal(this->context_, "href", c.href);
    EXPECT_EQ(
        this->EvalString("var a = document.createElement('a'); a.href = href;"
                         "[a.protocol, a.host, a.hostname, a.port, a.pathname,"
                         " a.search, a.hash, a.origin, a.username, a.password]"
                         ".join('|')"),
        c.parts)
        << c.href;
  }
  // Without an href the protocol is ":" and the other parts are empty, so `empty` is ":||" before
  // it is joined again. String(a) gives the resolved href.
  EXPECT_EQ(
      this->EvalString("var a = document.createElement('a');"
                       "var empty = [a.protocol, a.host, a.href].join('|');"
                       "a.textContent = 'link'; a.href = '/x';"
                       "[empty, a.text, String(a)].join('|')"),
      ":|||link|http://example.com/x");
}

TYPED_TEST(DomBindingsFormsTest, ImagesAndOtherElements) {
  this->Load("<body><textarea id=t>line1\r\nline2</textarea>");
  // The last two entries show as empty fields because join prints null and undefined as nothing;
  // the check does not tell those two apart.
  EXPECT_EQ(this->EvalString(
                "var img = new Image(4, 5);"
                "[img instanceof HTMLImageElement, img.width, img.height,"
                " img.naturalWidth, img.complete, img.tagName,"
                " document.createElement('canvas').getContext('2d'),"
                " document.createElement('iframe').contentWindow].join('|')"),
            "true|4|5|0|true|IMG||");
  // Line breaks are normalized both from markup and from script: 'a\r\nb' becomes "a\nb", which is
  // why textLength is 3. JSON.stringify makes the newline visible in the comparison. Changing
  // defaultValue last must not disturb a value that script has already set.
  EXPECT_EQ(
      this->EvalString("var t = document.getElementById('t');"
                       "var before = t.value; t.value = 'a\\r\\nb';"
                       "t.defaultValue = 'changed';"
                       "[JSON.stringify(before), JSON.stringify(t.value),"
                       " t.textLength, t.defaultValue, t.type].join('|')"),
      "\"line1\\nline2\"|\"a\\nb\"|3|changed|textarea");
  // Setting text on a script element replaces its content with a single text node, hence one
  // child.
  EXPECT_EQ(
      this->EvalString(
          "var s = document.createElement('script');"
          "s.text = 'var x;'; var title = document.createElement('title');"
          "title.text = 'T';"
          "[s.text, s.childNodes.length, title.text].join('|')"),
      "var x;|1|T");
}

}  // namespace
}  // namespace velto::renderer::dom::test
