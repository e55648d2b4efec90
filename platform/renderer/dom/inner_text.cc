#include "platform/renderer/dom/inner_text.h"

#include <algorithm>
#include <vector>

#include "platform/renderer/dom/character_data.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/element_factory.h"
#include "platform/renderer/dom/node_traversal.h"
#include "platform/renderer/dom/ordered_set.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"

namespace velto::renderer::dom {

namespace {

enum class Display {
  kNone,
  kInline,
  kBlock,
  kParagraph,  // A block with two required line breaks.
  kTableRow,
  kTableCell,
  kReplaced,  // Draws itself: no descendant text.
};

bool IsOneOf(std::u16string_view name,
             std::initializer_list<std::u16string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

Display DefaultDisplay(const Element& element) {
  if (!element.IsHtmlElement()) {
    return Display::kInline;
  }
  if (element.GetAttributeValue(Atom::Intern("hidden"))) {
    return Display::kNone;
  }
  std::u16string_view name = element.local_name().view();
  if (IsOneOf(name, {u"area", u"base", u"basefont", u"datalist", u"head",
                     u"link", u"meta", u"noembed", u"noframes", u"param", u"rp",
                     u"script", u"style", u"template", u"title"})) {
    return Display::kNone;
  }
  if (name == u"noscript") {
    return element.document().scripting_enabled() ? Display::kNone
                                                  : Display::kBlock;
  }
  if (name == u"dialog" && !element.GetAttributeValue(Atom::Intern("open"))) {
    return Display::kNone;
  }
  if (name == u"p") {
    return Display::kParagraph;
  }
  if (name == u"tr") {
    return Display::kTableRow;
  }
  if (name == u"td" || name == u"th") {
    return Display::kTableCell;
  }
  if (IsOneOf(name, {u"img", u"input", u"textarea", u"select", u"video",
                     u"audio", u"canvas", u"iframe", u"object", u"embed",
                     u"button", u"meter", u"progress"})) {
    return Display::kReplaced;
  }
  if (IsOneOf(
          name,
          {u"html",       u"body",       u"address",  u"article", u"aside",
           u"blockquote", u"caption",    u"center",   u"dd",      u"details",
           u"dialog",     u"dir",        u"div",      u"dl",      u"dt",
           u"fieldset",   u"figcaption", u"figure",   u"footer",  u"form",
           u"frameset",   u"h1",         u"h2",       u"h3",      u"h4",
           u"h5",         u"h6",         u"header",   u"hgroup",  u"hr",
           u"legend",     u"li",         u"listing",  u"main",    u"menu",
           u"nav",        u"ol",         u"optgroup", u"option",  u"plaintext",
           u"pre",        u"search",     u"section",  u"summary", u"table",
           u"tbody",      u"tfoot",      u"thead",    u"ul",      u"xmp"})) {
    return Display::kBlock;
  }
  return Display::kInline;
}

bool PreservesWhitespace(const Element& element) {
  return element.IsHtmlElement() &&
         IsOneOf(element.local_name().view(),
                 {u"pre", u"listing", u"xmp", u"plaintext", u"textarea"});
}

// Whether |element| or an ancestor is hidden by the default style.
bool IsRendered(const Element& element) {
  if (!element.IsConnected()) {
    return false;
  }
  for (const Node* node = &element; node; node = node->parent()) {
    if (node->IsElement() &&
        DefaultDisplay(static_cast<const Element&>(*node)) == Display::kNone) {
      return false;
    }
  }
  return true;
}

// The rendered text collection's output: text, and runs of required line
// breaks resolved when the text is put together.
class TextCollector {
 public:
  void AddText(std::u16string_view text, bool preserve) {
    for (char16_t c : text) {
      if (preserve || !IsHtmlWhitespace(c)) {
        FlushSpace();
        text_ += c;
        at_line_start_ = c == u'\n';
        continue;
      }
      // Collapsible: one space at most, none at a line's start.
      if (!at_line_start_) {
        pending_space_ = true;
      }
    }
  }

  // A line boundary that is not a line break (a table cell's edge):
  // whitespace collapses away at it.
  void AddBoundary() {
    pending_space_ = false;
    at_line_start_ = true;
  }

  void AddLineBreak() {
    pending_space_ = false;
    Resolve();
    text_ += u'\n';
    at_line_start_ = true;
  }

  void AddTab() {
    pending_space_ = false;
    Resolve();
    text_ += u'\t';
    at_line_start_ = true;
  }

  void RequireLineBreaks(int count) {
    pending_space_ = false;
    at_line_start_ = true;
    // Runs of requirements take the largest; those at either end go.
    if (text_.size() == required_at_) {
      required_ = std::max(required_, count);
    } else {
      Resolve();
      required_at_ = text_.size();
      required_ = count;
    }
  }

  std::u16string Take() {
    // Requirements at the end are dropped.
    return std::move(text_);
  }

 private:
  void FlushSpace() {
    Resolve();
    if (pending_space_) {
      text_ += u' ';
      pending_space_ = false;
    }
  }

  // Writes the pending line breaks, unless nothing came before them.
  void Resolve() {
    if (required_ > 0 && text_.size() == required_at_) {
      if (!text_.empty()) {
        text_.append(static_cast<size_t>(required_), u'\n');
      }
      required_ = 0;
    }
  }

  std::u16string text_;
  bool pending_space_ = false;
  bool at_line_start_ = true;
  int required_ = 0;
  size_t required_at_ = 0;
};

bool IsLastCellOfRow(const Element& cell) {
  for (const Node* sibling = cell.next_sibling(); sibling;
       sibling = sibling->next_sibling()) {
    if (sibling->IsElement() && DefaultDisplay(static_cast<const Element&>(
                                    *sibling)) == Display::kTableCell) {
      return false;
    }
  }
  return true;
}

// Whether another row of the same table follows |row|, in its section or
// a later one.
bool IsLastRowOfTable(const Element& row) {
  const Node* table = row.parent();
  while (table &&
         !(table->IsElement() &&
           static_cast<const Element*>(table)->HasHtmlName(Names().table))) {
    table = table->parent();
  }
  if (!table) {
    return true;
  }
  for (const Node* node = NodeTraversal::NextSkippingChildren(row, table); node;
       node = NodeTraversal::Next(*node, table)) {
    if (node->IsElement() &&
        static_cast<const Element*>(node)->HasHtmlName(Names().tr)) {
      return false;
    }
  }
  return true;
}

void CollectRenderedText(const Element& root, TextCollector* collector) {
  struct Frame {
    const Element* element;
    Display display;
    bool preserve;
    const Node* next;
  };
  std::vector<Frame> stack = {
      {&root, Display::kInline, PreservesWhitespace(root), root.first_child()}};
  auto leave = [&](const Frame& frame) {
    switch (frame.display) {
      case Display::kBlock:
        collector->RequireLineBreaks(1);
        break;
      case Display::kParagraph:
        collector->RequireLineBreaks(2);
        break;
      case Display::kTableCell:
        if (!IsLastCellOfRow(*frame.element)) {
          collector->AddTab();
        } else {
          collector->AddBoundary();
        }
        break;
      case Display::kTableRow:
        if (!IsLastRowOfTable(*frame.element)) {
          collector->AddLineBreak();
        } else {
          collector->AddBoundary();
        }
        break;
      default:
        break;
    }
  };
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (!frame.next) {
      Frame done = frame;
      stack.pop_back();
      if (!stack.empty()) {
        leave(done);
      }
      continue;
    }
    const Node* node = frame.next;
    frame.next = node->next_sibling();
    const bool preserve = frame.preserve;
    if (node->IsText()) {
      collector->AddText(static_cast<const CharacterData&>(*node).data(),
                         preserve);
      continue;
    }
    if (!node->IsElement()) {
      continue;
    }
    const auto& element = static_cast<const Element&>(*node);
    if (element.HasHtmlName(Names().br)) {
      collector->AddLineBreak();
      continue;
    }
    Display display = DefaultDisplay(element);
    if (display == Display::kNone || display == Display::kReplaced) {
      continue;
    }
    switch (display) {
      case Display::kBlock:
        collector->RequireLineBreaks(1);
        break;
      case Display::kParagraph:
        collector->RequireLineBreaks(2);
        break;
      case Display::kTableCell:
      case Display::kTableRow:
        collector->AddBoundary();
        break;
      default:
        break;
    }
    stack.push_back({&element, display,
                     preserve || PreservesWhitespace(element),
                     element.first_child()});
  }
}

}  // namespace

std::u16string GetInnerText(const Element& element) {
  if (!IsRendered(element)) {
    return element.DescendantTextContent();
  }
  TextCollector collector;
  CollectRenderedText(element, &collector);
  return collector.Take();
}

void SetInnerTextSteps(Element& element, std::u16string_view text) {
  Document& document = element.document();
  CefRefPtr<DocumentFragment> fragment = DocumentFragment::Create(document);
  size_t position = 0;
  while (position < text.size()) {
    size_t end = text.find_first_of(u"\r\n", position);
    if (end == std::u16string_view::npos) {
      end = text.size();
    }
    if (end > position) {
      Insert(*Text::Create(document, std::u16string(text.substr(
                                         position, end - position))),
             *fragment, nullptr);
    }
    position = end;
    while (position < text.size() &&
           (text[position] == u'\r' || text[position] == u'\n')) {
      if (text[position] == u'\r' && position + 1 < text.size() &&
          text[position + 1] == u'\n') {
        ++position;
      }
      ++position;
      Insert(
          *ElementFactory::Create(document, Names().br, Names().html_namespace),
          *fragment, nullptr);
    }
  }
  ReplaceAll(fragment.get(), element);
}

}  // namespace velto::renderer::dom
