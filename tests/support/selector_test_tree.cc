/*
 * Builds an element tree from markup in one forward pass and answers the questions a selector
 * matcher asks of it. TestTree::Parse hands the text to MarkupReader, which creates each element,
 * sets its attributes and only then attaches it to the open element or to the top of the tree.
 * Parents own their children through unique_ptr, while parent and sibling links are plain pointers
 * that hold as long as the tree does. Element states are not stored but worked out from the
 * attributes on each call.
 */
#include "tests/support/selector_test_tree.h"

#include <cstdlib>
#include <utility>

namespace velto::test {
namespace {

using renderer::ElementState;
using View = std::u16string_view;

constexpr View kSvgNamespace = u"http://www.w3.org/2000/svg";

bool IsSpace(char16_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool IsVoid(View name) {
  for (View v : {u"input", u"img", u"br", u"hr", u"meta", u"link"}) {
    if (name == v)
      return true;
  }
  return false;
}

// Works by UTF-16 unit, so a character outside the BMP comes out as two question marks.
std::string Narrow(View text) {
  std::string out;
  for (char16_t c : text)
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// Reads the shorthand markup; malformed input aborts, since it is only ever
// a test's own fixture.
class MarkupReader {
 public:
  MarkupReader(View markup, TestTree* tree) : text_(markup), tree_(tree) {}

  // Each turn consumes one comment, tag or run of text. The longer prefixes are tested first,
  // since a comment and an end tag also begin with the '<' of a start tag.
  void Read() {
    while (pos_ < text_.size()) {
      if (text_.substr(pos_, 4) == u"<!--") {
        size_t end = text_.find(u"-->", pos_);
        // An unclosed comment swallows the rest of the markup.
        pos_ = end == View::npos ? text_.size() : end + 3;
      } else if (text_.substr(pos_, 2) == u"</") {
        size_t end = text_.find(u'>', pos_);
        if (end == View::npos || !open_)
          std::abort();
        // The end tag's name is not compared: it closes the innermost open element, and closing a
        // top-level one leaves |open_| null.
        open_ = open_->parent();
        pos_ = end + 1;
      } else if (text_[pos_] == u'<') {
        ReadStartTag();
      } else {
        size_t end = text_.find(u'<', pos_);
        if (end == View::npos)
          end = text_.size();
        View run = text_.substr(pos_, end - pos_);
        bool blank = true;
        for (char16_t c : run)
          blank = blank && IsSpace(c);
        // Whitespace between tags is layout of the fixture, not content.
        if (open_ && !blank)
          open_->AppendText(run);
        pos_ = end;
      }
    }
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_]))
      ++pos_;
  }

  // A colon or hyphen does not end a name, so "xml:lang" and "x-y" are read whole. Case is kept as
  // written.
  View ReadName() {
    size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) &&
           text_[pos_] != u'>' && text_[pos_] != u'/' && text_[pos_] != u'=')
      ++pos_;
    return text_.substr(start, pos_ - start);
  }

  void ReadStartTag() {
    ++pos_;
    View name = ReadName();
    // Looking at the parent alone is enough, as each element below an svg has already taken the
    // namespace from its own parent.
    bool in_svg =
        name == u"svg" || (open_ && open_->NamespaceUri() == kSvgNamespace);
    auto element = std::make_unique<TestElement>(
        std::u16string(name),
        std::u16string(in_svg ? kSvgNamespace : renderer::kHtmlNamespace));
    while (true) {
      SkipSpace();
      if (pos_ >= text_.size())
        std::abort();
      if (text_[pos_] == u'>' || text_[pos_] == u'/')
        break;
      View attribute = ReadName();
      // Stays empty for an attribute without '=', such as "checked", which then counts by its
      // presence.
      View value;
      if (pos_ < text_.size() && text_[pos_] == u'=') {
        ++pos_;
        if (text_[pos_] == u'"' || text_[pos_] == u'\'') {
          char16_t quote = text_[pos_++];
          size_t end = text_.find(quote, pos_);
          value = text_.substr(pos_, end - pos_);
          pos_ = end + 1;
        } else {
          // A slash does not end an unquoted value, so href=/x is read whole. For the same reason
          // id=a/> gives the id "a/" and an element that is not self-closing; a space or quotes
          // before the slash avoid that.
          size_t start = pos_;
          while (pos_ < text_.size() && !IsSpace(text_[pos_]) &&
                 text_[pos_] != u'>')
            ++pos_;
          value = text_.substr(start, pos_ - start);
        }
      }
      // Only this prefix is split off: xml:lang is stored as "lang" in the XML namespace, and any
      // other prefix stays part of the local name.
      if (attribute.substr(0, 4) == u"xml:") {
        element->SetAttribute(renderer::kXmlNamespace, attribute.substr(4),
                              value);
      } else {
        element->SetAttribute(View(), attribute, value);
      }
    }
    bool self_closing = text_[pos_] == u'/';
    pos_ = text_.find(u'>', pos_) + 1;
    bool leaf = self_closing || IsVoid(name);
    // Ownership moves into the tree here, so |element| is null afterwards and |added| is the
    // pointer to go on with.
    TestElement* added = open_ ? open_->AppendChild(std::move(element))
                               : tree_->AppendTopLevel(std::move(element));
    // A leaf never becomes the open element, so what follows it is added as its sibling.
    if (!leaf)
      open_ = added;
  }

  View text_;
  size_t pos_ = 0;
  TestTree* tree_;
  // The element that receives new children and text; null at the top level, where text is dropped.
  TestElement* open_ = nullptr;
};

}  // namespace

TestElement::TestElement(std::u16string local_name,
                         std::u16string namespace_uri)
    : local_name_(std::move(local_name)),
      namespace_uri_(std::move(namespace_uri)) {}

TestElement::~TestElement() = default;

// The links are set before the push, while back() is still the previous last child. Growth of the
// vector moves the unique_ptrs and not the elements, so pointers to them stay valid.
TestElement* TestElement::AppendChild(std::unique_ptr<TestElement> child) {
  child->parent_ = this;
  if (!children_.empty()) {
    child->previous_ = children_.back().get();
    children_.back()->next_ = child.get();
  }
  children_.push_back(std::move(child));
  return children_.back().get();
}

void TestElement::SetAttribute(View namespace_uri,
                               View local_name,
                               View value) {
  attributes_.push_back({std::u16string(namespace_uri),
                         std::u16string(local_name), std::u16string(value)});
  // Only attributes in no namespace feed the id and the classes: xml:id=a is stored but leaves
  // SelectorId() empty.
  if (!namespace_uri.empty())
    return;
  if (local_name == u"id") {
    id_ = value;
  } else if (local_name == u"class") {
    // Splits on whitespace and keeps case, so " a  B " gives "a" and "B". The check on |start|
    // keeps trailing space from adding an empty class.
    classes_.clear();
    size_t pos = 0;
    while (pos < value.size()) {
      while (pos < value.size() && IsSpace(value[pos]))
        ++pos;
      size_t start = pos;
      while (pos < value.size() && !IsSpace(value[pos]))
        ++pos;
      if (pos > start)
        classes_.emplace_back(value.substr(start, pos - start));
    }
  }
}

// Only the fact that there is text is kept, which is what IsEmpty() needs.
void TestElement::AppendText(View text) {
  has_text_ = has_text_ || !text.empty();
}

std::string TestElement::Label() const {
  std::string label = Narrow(local_name_);
  // Appended piece by piece: gcc 12 at -O3 takes "#" + a string for an
  // overlapping copy (-Wrestrict).
  if (!id_.empty()) {
    label += '#';
    label += Narrow(id_);
  }
  return label;
}

// |index| is not checked and must be below AttributeCount().
renderer::SelectorAttribute TestElement::AttributeAt(size_t index) const {
  const Attribute& attribute = attributes_[index];
  return {attribute.namespace_uri, attribute.local_name, attribute.value};
}

// Finds only attributes in no namespace. The pointer leads into |attributes_|, so a later
// SetAttribute can invalidate it.
const TestElement::Attribute* TestElement::FindAttribute(
    View local_name) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.namespace_uri.empty() && attribute.local_name == local_name)
      return &attribute;
  }
  return nullptr;
}

// HasState asks this for both enabled and disabled, so an element outside the list, such as a div,
// is neither.
bool TestElement::IsFormControl() const {
  return IsHtml() && (local_name_ == u"input" || local_name_ == u"button" ||
                      local_name_ == u"select" || local_name_ == u"textarea" ||
                      local_name_ == u"option" || local_name_ == u"fieldset");
}

bool TestElement::HasState(ElementState state) const {
  const Attribute* type_attribute = FindAttribute(u"type");
  std::u16string type = type_attribute ? type_attribute->value : u"";
  // Lowers ASCII letters only, so type=CheckBox is taken as "checkbox".
  for (char16_t& c : type)
    c = c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c;
  bool checkable =
      local_name_ == u"input" && (type == u"checkbox" || type == u"radio");
  // An input without a type lands here too, as its empty type is neither checkbox nor radio.
  bool text_control =
      local_name_ == u"textarea" || (local_name_ == u"input" && !checkable);
  switch (state) {
    case ElementState::kLink:
      return IsHtml() && (local_name_ == u"a" || local_name_ == u"area") &&
             FindAttribute(u"href");
    case ElementState::kChecked:
      return (checkable && FindAttribute(u"checked")) ||
             (local_name_ == u"option" && FindAttribute(u"selected"));
    case ElementState::kIndeterminate:
      return checkable && FindAttribute(u"indeterminate");
    case ElementState::kDisabled:
      return IsFormControl() && FindAttribute(u"disabled");
    case ElementState::kEnabled:
      return IsFormControl() && !FindAttribute(u"disabled");
    case ElementState::kRequired:
      // Required and optional share this list of elements, so exactly one of them holds for those
      // and neither for the rest.
      return (local_name_ == u"input" || local_name_ == u"select" ||
              local_name_ == u"textarea") &&
             FindAttribute(u"required");
    case ElementState::kOptional:
      return (local_name_ == u"input" || local_name_ == u"select" ||
              local_name_ == u"textarea") &&
             !FindAttribute(u"required");
    // The contenteditable test stands outside the text control condition, so it applies to any
    // element.
    case ElementState::kReadWrite:
      return (text_control && !FindAttribute(u"readonly") &&
              !FindAttribute(u"disabled")) ||
             FindAttribute(u"contenteditable");
    case ElementState::kDefined:
      // A name with a hyphen would be a custom element, here never defined.
      return local_name_.find(u'-') == std::u16string::npos;
  }
  // Reached only for a state that has no case above.
  return false;
}

// static
std::unique_ptr<TestTree> TestTree::Parse(View markup, Kind kind) {
  // The constructor is private, so make_unique cannot call it.
  std::unique_ptr<TestTree> tree(new TestTree(kind));
  // Elements copy their names and values, so |markup| need not outlive this call.
  MarkupReader(markup, tree.get()).Read();
  return tree;
}

// Top-level elements get sibling links but no parent, so walking up from any element ends at null.
TestElement* TestTree::AppendTopLevel(std::unique_ptr<TestElement> element) {
  if (!top_level_.empty()) {
    // Siblings at the top are linked as a fragment's children are.
    TestElement* last = top_level_.back().get();
    element->previous_ = last;
    last->next_ = element.get();
  }
  // Has to come before the push, as an empty list is what marks the first element. In a document
  // only that one is the root; in a fragment none is.
  element->set_is_root(kind_ == Kind::kDocument && top_level_.empty());
  top_level_.push_back(std::move(element));
  return top_level_.back().get();
}

// Walks depth first with its own stack. Pushing in reverse makes the leftmost element pop first:
// for a parent with children b and c, c is pushed, then b, and b is visited with its whole subtree
// before c. |id| should not be empty, since elements without an id report an empty one.
TestElement* TestTree::ById(View id) const {
  std::vector<TestElement*> stack;
  for (auto it = top_level_.rbegin(); it != top_level_.rend(); ++it)
    stack.push_back(it->get());
  while (!stack.empty()) {
    TestElement* e = stack.back();
    stack.pop_back();
    if (e->SelectorId() == id)
      return e;
    for (auto it = e->children().rbegin(); it != e->children().rend(); ++it)
      stack.push_back(it->get());
  }
  return nullptr;
}

}  // namespace velto::test
