// Form controls' own state in the core: value modes and dirty flags,
// checkedness, selectedness, disabled, the form owner, and what selectors
// read of them.
#include <string>

#include "gtest/gtest.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/form_control_state.h"
#include "platform/renderer/dom/html_input_element.h"
#include "platform/renderer/dom/html_option_element.h"
#include "platform/renderer/dom/html_select_element.h"
#include "platform/renderer/dom/html_text_area_element.h"
#include "platform/renderer/dom/node_clone.h"
#include "platform/renderer/dom/node_operations.h"
#include "platform/renderer/dom/selector_queries.h"
#include "platform/renderer/dom/static_node_list.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

// The cast is unchecked, so T has to be the class of the element that carries the id in the test's
// markup. The returned reference owns nothing: each caller keeps the document in a CefRefPtr while
// it uses the element.
template <class T>
T& ById(Document& document, const char16_t* id) {
  Element* element = document.GetElementById(id);
  EXPECT_TRUE(element) << Utf8(id);
  return static_cast<T&>(*element);
}

// The ids of what |selector| matches, in tree order.
std::string Select(Document& document, const char16_t* selector) {
  // A selector that does not parse comes back as an error, so that is checked before TakeValue()
  // takes the list out of the result.
  auto list = QuerySelectorAll(document, selector);
  EXPECT_FALSE(list.IsError());
  std::string ids;
  CefRefPtr<NodeList> nodes = list.TakeValue();
  for (size_t i = 0; i < nodes->length(); ++i) {
    if (!ids.empty()) {
      ids += ' ';
    }
    // A match without an id still adds a word to the result, so an unexpected element makes the
    // comparison fail instead of going unnoticed.
    const std::u16string* id = static_cast<Element*>(nodes->Item(i))->Id();
    ids += id ? Utf8(*id) : "(no id)";
  }
  return ids;
}

// Rows pair markup with the value read back. Text only loses its newlines, so " a\nb " gives " ab
// ", while url also trims the ends and gives "ab". "1e" is no valid number and becomes empty, a
// colour is lowercased or falls back to black, a checkbox without a value attribute reads "on",
// and an unknown type behaves as text.
TEST(DomFormControlsTest, InputValueFollowsItsModeAndDirtyFlag) {
  struct Case {
    const char* markup;
    const char16_t* set;  // null: read the attribute's value only
    const char* value;
  };
  const Case cases[] = {
      {"<input id=i value=' a\nb '>", nullptr, " ab "},
      {"<input id=i type=url value=' a\nb '>", nullptr, "ab"},
      {"<input id=i type=number value='1e3'>", nullptr, "1e3"},
      {"<input id=i type=number value='1e'>", nullptr, ""},
      {"<input id=i type=number>", u"12.5", "12.5"},
      {"<input id=i type=number>", u"x", ""},
      {"<input id=i type=color value=#AABBCC>", nullptr, "#aabbcc"},
      {"<input id=i type=color>", u"red", "#000000"},
      {"<input id=i type=checkbox>", nullptr, "on"},
      {"<input id=i type=radio value=r>", nullptr, "r"},
      // Default mode: setting the value sets the attribute.
      {"<input id=i type=hidden value=a>", u"b", "b"},
      {"<input id=i type=BUTTON>", nullptr, ""},
      {"<input id=i type=bogus value=v>", nullptr, "v"},
  };
  for (const Case& c : cases) {
    // A new document for each row keeps a value set in one row from reaching the next.
    CefRefPtr<Document> document = ParseDocument(c.markup);
    auto& input = ById<HtmlInputElement>(*document, u"i");
    if (c.set) {
      EXPECT_FALSE(input.SetValue(c.set).IsError());
    }
    EXPECT_EQ(Utf8(input.Value()), c.value) << c.markup;
  }
}

TEST(DomFormControlsTest, DirtyValueStopsFollowingTheAttributeUntilReset) {
  CefRefPtr<Document> document = ParseDocument("<input id=i value=a>");
  auto& input = ById<HtmlInputElement>(*document, u"i");
  // Nothing has set the value yet, so the input still follows its attribute.
  input.SetAttributeValue(Atom::Intern("value"), u"b");
  EXPECT_EQ(Utf8(input.Value()), "b");
  ASSERT_FALSE(input.SetValue(u"typed").IsError());
  input.SetAttributeValue(Atom::Intern("value"), u"c");
  EXPECT_EQ(Utf8(input.Value()), "typed");
  // Setting the value put the cursor behind its last character, 5 for "typed", and the later
  // attribute change to "c" did not move it.
  EXPECT_EQ(input.selection_start(), 5u);
  // The copy must take over the current value as well as the attributes: from the attribute alone
  // it would read "c".
  CefRefPtr<Node> copy = Clone(input, nullptr, /*subtree=*/false);
  EXPECT_EQ(Utf8(static_cast<HtmlInputElement&>(*copy).Value()), "typed");
  // Reset clears the dirty flag and goes back to the attribute as it is now, "c", not to the
  // parsed "a".
  input.Reset();
  EXPECT_EQ(Utf8(input.Value()), "c");

  // Value mode changes with the type: a text value does not survive as a
  // number that it is not.
  ASSERT_FALSE(input.SetValue(u"abc").IsError());
  input.SetAttributeValue(Atom::Intern("type"), u"number");
  EXPECT_EQ(Utf8(input.Value()), "");
}

// Script may clear a file input but not name a file for it, so any non-empty string is refused
// with an InvalidStateError.
TEST(DomFormControlsTest, FileInputTakesOnlyTheEmptyValue) {
  CefRefPtr<Document> document = ParseDocument("<input id=i type=file>");
  auto& input = ById<HtmlInputElement>(*document, u"i");
  EXPECT_FALSE(input.SetValue(u"").IsError());
  EXPECT_EQ(input.SetValue(u"C:\\x").name(),
            DomExceptionName::kInvalidStateError);
}

// A radio group is made of the same name and the same form owner. Here a and b form one group, and
// c, with the same name but outside the form, another.
TEST(DomFormControlsTest, CheckednessIsDirtiedAndRadioGroupsStayExclusive) {
  CefRefPtr<Document> document = ParseDocument(
      "<form id=f1><input id=a type=radio name=g checked>"
      "<input id=b type=radio name=g></form>"
      "<input id=c type=radio name=g checked>"
      "<input id=d type=checkbox checked>");
  auto& a = ById<HtmlInputElement>(*document, u"a");
  auto& b = ById<HtmlInputElement>(*document, u"b");
  auto& c = ById<HtmlInputElement>(*document, u"c");
  auto& d = ById<HtmlInputElement>(*document, u"d");
  EXPECT_EQ(Select(*document, u":checked"), "a c d");
  // Checking b unchecks a, although a keeps its checked attribute.
  b.SetCheckedByScript(true);
  // c has another form owner (none): another group.
  EXPECT_EQ(Select(*document, u":checked"), "b c d");
  d.SetCheckedByScript(false);
  // The script's false made the checkedness dirty, so setting the attribute again must not check
  // the box.
  d.SetAttributeValue(Atom::Intern("checked"), u"");
  EXPECT_FALSE(d.checkedness());
  d.Reset();
  EXPECT_TRUE(d.checkedness());
  // Not dirty: the attribute leads again.
  d.RemoveAttributeValue(Atom::Intern("checked"));
  EXPECT_FALSE(d.checkedness());
  EXPECT_TRUE(a.IsRadio());
  EXPECT_FALSE(a.checkedness());
  EXPECT_TRUE(c.checkedness());
  // This flag is separate from checkedness, and d is unchecked here. Radios match :indeterminate
  // too when nothing in their group is checked, but b and c are checked, so d is the only match.
  d.set_indeterminate(true);
  EXPECT_EQ(Select(*document, u":indeterminate"), "d");
}

// A single select shown as one row falls back to its first option that is not disabled, and the
// last of several selected attributes wins. With multiple or size=3 there is no fallback, so the
// index is -1 and the value empty. Indices run through optgroups, and an option without a value
// attribute uses its text with whitespace stripped and collapsed.
TEST(DomFormControlsTest, SelectednessSettingKeepsOneOptionInASingleSelect) {
  struct Case {
    const char* markup;
    int selected_index;
    const char* value;
  };
  const Case cases[] = {
      {"<select id=s><option>a<option>b</select>", 0, "a"},
      {"<select id=s><option disabled>a<option value=v>b</select>", 1, "v"},
      {"<select id=s><option selected>a<option selected>b</select>", 1, "b"},
      {"<select id=s><optgroup><option>a</optgroup><option selected>"
       "b</select>",
       1, "b"},
      {"<select id=s multiple><option>a<option>b</select>", -1, ""},
      {"<select id=s size=3><option>a</select>", -1, ""},
      {"<select id=s></select>", -1, ""},
      {"<select id=s><option>  a \n b </option></select>", 0, "a b"},
  };
  for (const Case& c : cases) {
    CefRefPtr<Document> document = ParseDocument(c.markup);
    auto& select = ById<HtmlSelectElement>(*document, u"s");
    EXPECT_EQ(select.SelectedIndex(), c.selected_index) << c.markup;
    EXPECT_EQ(Utf8(select.Value()), c.value) << c.markup;
  }
}

TEST(DomFormControlsTest, SelectFollowsScriptAndResets) {
  CefRefPtr<Document> document = ParseDocument(
      "<select id=s><option id=a>a<option id=b selected>b<option id=c>c"
      "</select>");
  auto& select = ById<HtmlSelectElement>(*document, u"s");
  auto& a = ById<HtmlOptionElement>(*document, u"a");
  auto& c = ById<HtmlOptionElement>(*document, u"c");
  // Selecting c has to deselect b, whose selected attribute stays in place.
  c.SetSelected(true);
  EXPECT_EQ(select.SelectedIndex(), 2);
  EXPECT_EQ(Select(*document, u":checked"), "c");
  // These options have no value attribute, so they are matched by their text.
  select.SetValue(u"a");
  EXPECT_TRUE(a.Selected());
  // A value that no option has leaves nothing selected; the fallback to the first option does not
  // run here.
  select.SetValue(u"none");
  EXPECT_EQ(select.SelectedIndex(), -1);
  // Removing the selected option lets the algorithm pick the first again.
  select.SetSelectedIndex(1);
  // Index 1 was b, so its removal leaves a and c with neither selected, and a takes over at index
  // 0.
  RemoveFromParent(*document->GetElementById(u"b"));
  EXPECT_EQ(select.SelectedIndex(), 0);
  // Reset: the selected attributes again, b's gone, so the first.
  c.SetSelected(true);
  // c was selected by script only and has no selected attribute, so the reset drops it.
  select.Reset();
  EXPECT_EQ(select.SelectedIndex(), 0);
}

TEST(DomFormControlsTest, DisabledComesFromFieldsetsAndOptgroups) {
  CefRefPtr<Document> document = ParseDocument(
      "<fieldset id=outer disabled><legend><input id=in_legend></legend>"
      "<legend><input id=second_legend></legend><input id=inside>"
      "<fieldset id=inner><button id=deep></button></fieldset></fieldset>"
      "<select id=s><optgroup id=g disabled><option id=o1></optgroup>"
      "<option id=o2></select><textarea id=t disabled readonly></textarea>"
      "<div id=div disabled></div>");
  // Only the contents of the first legend escape a disabled fieldset, so in_legend is missing and
  // second_legend is listed. The state passes through the inner fieldset to deep, and from the
  // optgroup to o1 but not to the select. The attribute means nothing on a div.
  EXPECT_EQ(Select(*document, u":disabled"),
            "outer second_legend inside inner deep g o1 t");
  // The div is missing here too: an element that cannot be disabled is neither :enabled nor
  // :disabled.
  EXPECT_EQ(Select(*document, u":enabled"), "in_legend s o2");
  EXPECT_EQ(Select(*document, u":read-write"), "in_legend");
}

// A form attribute overrides the ancestor even when it finds no form: c names a missing id and d a
// div, so both have no owner, and c does not fall back to f1. An img is not a listed element, so
// its form attribute is ignored and the ancestor f1 counts.
TEST(DomFormControlsTest, FormOwnerIsTheFormAttributeElseTheAncestor) {
  CefRefPtr<Document> document = ParseDocument(
      "<form id=f1><input id=a><input id=b form=f2><input id=c form=nope>"
      "<img id=img form=f2></form><form id=f2></form><div id=f3></div>"
      "<input id=d form=f3><p id=p></p>");
  Element* f1 = document->GetElementById(u"f1");
  Element* f2 = document->GetElementById(u"f2");
  struct Case {
    const char16_t* id;
    Element* owner;
  };
  const Case cases[] = {{u"a", f1},   {u"b", f2},      {u"c", nullptr},
                        {u"img", f1}, {u"d", nullptr}, {u"p", nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormOwner(*document->GetElementById(c.id)), c.owner)
        << Utf8(c.id);
  }
  // Detached, the form attribute names nothing.
  CefRefPtr<Element> b(document->GetElementById(u"b"));
  RemoveFromParent(*b);
  EXPECT_EQ(FormOwner(*b), nullptr);
}

TEST(DomFormControlsTest, TextAreaValueIsItsTextUntilSet) {
  CefRefPtr<Document> document =
      ParseDocument("<textarea id=t>a\r\nb</textarea>");
  auto& text_area = ById<HtmlTextAreaElement>(*document, u"t");
  // The default value is the text content. Value() turns both CRLF and a lone CR into one LF, so
  // "x\r\ny\rz" reads as "x\ny\nz".
  text_area.SetDefaultValue(u"x\r\ny\rz");
  EXPECT_EQ(Utf8(text_area.Value()), "x\ny\nz");
  text_area.SetValue(u"typed");
  // After SetValue() the text and the value are separate: this changes DefaultValue() only, and
  // the reset below brings the new text back into the value.
  text_area.SetDefaultValue(u"other");
  EXPECT_EQ(Utf8(text_area.Value()), "typed");
  EXPECT_EQ(Utf8(text_area.DefaultValue()), "other");
  text_area.Reset();
  EXPECT_EQ(Utf8(text_area.Value()), "other");
}

}  // namespace
}  // namespace velto::renderer::dom::test
