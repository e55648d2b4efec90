/*
 * Creates Text nodes, splits one in two, and joins the data of neighbouring ones, using the shared
 * tree operations for the insertion.
 */
#include "platform/renderer/dom/text.h"

#include <utility>

#include "platform/renderer/dom/tree_mutation.h"

namespace velto::renderer::dom {

CefRefPtr<Text> Text::Create(Document& document, std::u16string data) {
  return CefRefPtr<Text>(new Text(&document, Type::kText, std::move(data)));
}

DomResult<CefRefPtr<Text>> Text::SplitText(size_t offset) {
  if (offset > length()) {
    return DomException(DomExceptionName::kIndexSizeError,
                        "The offset is past the end of the text.");
  }
  // The tail is copied before the data is cut. Splitting "hello" at 2 puts "llo" in the new node
  // and leaves "he" here; an offset equal to the length gives an empty new node.
  CefRefPtr<Text> new_node = Create(document(), data().substr(offset));
  if (Node* parent = this->parent()) {
    Insert(*new_node, *parent, next_sibling());
  }
  ReplaceData(offset, length() - offset, u"").IsError();
  return new_node;
}

std::u16string Text::WholeText() const {
  const Node* first = this;
  while (first->previous_sibling() && first->previous_sibling()->IsText()) {
    first = first->previous_sibling();
  }
  std::u16string text;
  for (const Node* node = first; node && node->IsText();
       node = node->next_sibling()) {
    text += static_cast<const CharacterData*>(node)->data();
  }
  return text;
}

}  // namespace velto::renderer::dom
