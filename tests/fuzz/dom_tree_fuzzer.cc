// Markup parsed into a document (with "scripts" that move nodes where the
// builder stops) and as fragments in several contexts, serialized, cloned
// and mutated a little, with the tree's invariants checked after each
// step and every node freed at the end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/string_util.h"
#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/character_data.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/dom_token_list.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/html_element.h"
#include "platform/renderer/dom/html_serializer.h"
#include "platform/renderer/dom/html_template_element.h"
#include "platform/renderer/dom/node_clone.h"
#include "platform/renderer/dom/node_operations.h"
#include "platform/renderer/dom/node_traversal.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "platform/renderer/html/document_tree_builder.h"
#include "platform/renderer/html/fragment_parsing.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using velto::UTF8ToUTF16;
using namespace velto::renderer::dom;  // NOLINT(google-build-using-namespace)

// The context decides how the same markup is read: title and textarea hold text only, script holds
// raw text, and table and tr accept few children directly, so one input reaches different parser
// paths.
constexpr const char16_t* kContexts[] = {
    u"div",      u"table",    u"tr",   u"select", u"template", u"title",
    u"textarea", u"noscript", u"html", u"pre",    u"script",   u"ul"};
// Pick takes this array by a reference to exactly six entries and draws an index from 0 to 5, so a
// longer or shorter list needs both of those changed too.
constexpr const char16_t* kNames[] = {u"id",     u"class", u"x",
                                      u"data-a", u"name",  u"xlink:href"};

// Links agree both ways, counts match, connected means rooted in a
// document, and each connected id is found.
void CheckTree(Node& root) {
  // Passing the root to Next keeps the walk inside this subtree, even when the root has siblings
  // or a parent.
  for (Node* node = &root; node; node = NodeTraversal::Next(*node, &root)) {
    size_t count = 0;
    // Trails one child behind, so each back link is compared with the node just visited. With no
    // children it stays null, and the last child must then be null and the count 0.
    Node* previous = nullptr;
    for (Node* child = node->first_child(); child;
         child = child->next_sibling()) {
      FUZZ_CHECK(child->parent() == node);
      FUZZ_CHECK(child->previous_sibling() == previous);
      FUZZ_CHECK(&child->document() == &node->document());
      previous = child;
      ++count;
    }
    FUZZ_CHECK(node->last_child() == previous);
    FUZZ_CHECK(node->child_count() == count);
    FUZZ_CHECK(node->IsConnected() == node->Root().IsDocument());
    // Ids are looked up through the document, so elements in detached trees are left out.
    if (node->IsElement() && node->IsConnected()) {
      auto* element = static_cast<Element*>(node);
      const std::u16string* id = element->Id();
      if (id && !id->empty()) {
        Element* found = node->document().GetElementById(*id);
        FUZZ_CHECK(found && found->Id() && *found->Id() == *id);
        // Duplicate ids are legal, and the lookup must give the first in tree order. With two
        // elements of id "a", the check on the second finds the first, and passes because the
        // second follows it.
        FUZZ_CHECK(found == element ||
                   (found->CompareDocumentPosition(*element) &
                    Node::kDocumentPositionFollowing));
      }
    }
  }
}

// A snapshot that holds a reference to each node, root first, so a mutation can neither disturb
// the walk nor free a node that is still to be used.
std::vector<CefRefPtr<Node>> NodesOf(Node& root) {
  std::vector<CefRefPtr<Node>> nodes;
  for (Node* node = &root; node; node = NodeTraversal::Next(*node, &root)) {
    nodes.emplace_back(node);
  }
  return nodes;
}

// Applies random tree operations to the document and to the detached trees that earlier steps left
// behind. Invalid operations are allowed to fail, so results are dropped, but the trees must be
// consistent either way.
class Mutator {
 public:
  Mutator(FuzzedDataProvider& data, Document& document)
      : data_(data), document_(&document) {}

  // Once the input runs out, each draw returns its lowest value: both picks are then the document
  // and the operation is case 0, inserting the document into itself, which the DOM refuses.
  void Step() {
    std::vector<CefRefPtr<Node>> nodes = NodesOf(*document_);
    // A node kept here may since have been moved back into the document. It is then listed twice,
    // which only makes it likelier to be picked.
    for (const CefRefPtr<Node>& extra : extras_) {
      for (CefRefPtr<Node>& node : NodesOf(*extra)) {
        nodes.push_back(std::move(node));
      }
    }
    if (nodes.empty()) {
      return;
    }
    Node& a = Pick(nodes);
    // May be the same node as the first pick, or its ancestor or descendant.
    Node& b = Pick(nodes);
    switch (data_.ConsumeIntegralInRange(0, 15)) {
      case 0:
        PreInsert(&a, b, b.first_child()).IsError();
        break;
      case 1:
        Append(&a, b).IsError();
        break;
      case 2:
        if (a.parent()) {
          Remove(a);
          // The snapshot still holds the removed node here, so it survives until this list takes
          // its own reference.
          extras_.emplace_back(&a);
        }
        break;
      case 3:
        if (b.parent()) {
          Replace(b, &a, *b.parent()).IsError();
        }
        break;
      case 4:
        extras_.push_back(Clone(a, nullptr, data_.ConsumeBool()));
        break;
      case 5:
        if (a.IsElement()) {
          static_cast<Element&>(a)
              .SetAttribute(Pick(kNames),
                            Utf16(data_.ConsumeRandomLengthString(8)))
              .IsError();
        }
        break;
      case 6:
        if (a.IsElement()) {
          static_cast<Element&>(a).RemoveAttribute(Pick(kNames));
        }
        break;
      case 7:
        if (a.IsElement()) {
          // The token is fixed, so repeated steps on one element add and remove it in turn.
          static_cast<Element&>(a)
              .ClassList()
              ->Toggle(u"t", std::nullopt)
              .IsError();
        }
        break;
      case 8:
        if (a.IsText()) {
          // The offset may lie past the end, as 5 does in "abc", and the split then fails.
          static_cast<Text&>(a)
              .SplitText(data_.ConsumeIntegralInRange<size_t>(0, 8))
              .IsError();
        } else {
          a.Normalize();
        }
        break;
      case 9:
        a.SetTextContent(Utf16(data_.ConsumeRandomLengthString(8)));
        break;
      case 10:
        if (a.IsElement()) {
          SetInnerHtml(static_cast<Element&>(a),
                       Utf16(data_.ConsumeRandomLengthString(64)));
        }
        break;
      case 11:
        if (a.IsElement()) {
          SetOuterHtml(static_cast<Element&>(a),
                       Utf16(data_.ConsumeRandomLengthString(64)))
              .IsError();
        }
        break;
      case 12:
        if (a.IsElement()) {
          InsertAdjacentHtml(static_cast<Element&>(a), u"afterbegin",
                             Utf16(data_.ConsumeRandomLengthString(32)))
              .IsError();
        }
        break;
      case 13: {
        CefRefPtr<Document> other = Document::Create();
        other->AdoptNode(&a).IsError();
        // An adopted node has left its old parent and is its own root. If adoption is refused, as
        // for a document, this keeps the root of the tree it is still in.
        extras_.emplace_back(&a.Root());
        break;
      }
      case 14:
        if (a.IsElement() && static_cast<Element&>(a).IsHtmlElement()) {
          auto& element = static_cast<HtmlElement&>(a);
          if (data_.ConsumeBool()) {
            element.SetInnerText(Utf16(data_.ConsumeRandomLengthString(8)));
          } else {
            element.InnerText();
          }
        }
        break;
      case 15:
        ReplaceWithNodes(a, {CefRefPtr<Node>(&b), u"s"}).IsError();
        break;
    }
    CheckTree(*document_);
    for (const CefRefPtr<Node>& extra : extras_) {
      // Starts from the root because a later step may have put the kept node under a new parent.
      CheckTree(extra->Root());
    }
  }

 private:
  static std::u16string Utf16(const std::string& text) {
    return UTF8ToUTF16(text);
  }

  template <class T>
  T& Pick(std::vector<T>& items) {
    return items[data_.ConsumeIntegralInRange<size_t>(0, items.size() - 1)];
  }
  // The list must not be empty, or the upper bound would wrap around; Step returns early in that
  // case.
  Node& Pick(std::vector<CefRefPtr<Node>>& nodes) {
    return *nodes[data_.ConsumeIntegralInRange<size_t>(0, nodes.size() - 1)];
  }
  const char16_t* Pick(const char16_t* const (&names)[6]) {
    return names[data_.ConsumeIntegralInRange<size_t>(0, 5)];
  }

  // Shared with Run, so the order of draws in both decides what an input means.
  FuzzedDataProvider& data_;
  CefRefPtr<Document> document_;
  // Only grows, and keeps detached trees alive until the mutator is destroyed at the end of Run.
  std::vector<CefRefPtr<Node>> extras_;
};

void Run(FuzzedDataProvider& data) {
  const bool scripting = data.ConsumeBool();
  std::string markup = data.ConsumeRandomLengthString(4096);
  CefRefPtr<Document> document = Document::Create();
  // Must come before parsing, since it decides whether noscript content is read as text or as
  // markup.
  document->set_scripting_enabled(scripting);
  // Created while the document is still empty, so it has to follow every later insertion and
  // removal.
  CefRefPtr<HtmlCollection> divs = HtmlCollection::ByTagName(*document, u"div");
  Mutator mutator(data, *document);
  {
    DocumentTreeBuilder builder(document, markup);
    while (CefRefPtr<Element> script = builder.Continue()) {
      // A "script": a few mutations where the parser stopped.
      for (int i = data.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        mutator.Step();
      }
    }
  }
  CheckTree(*document);
  std::u16string serialized = SerializeChildren(*document);
  CefRefPtr<Node> copy = Clone(*document, nullptr, true);
  FUZZ_CHECK(copy->IsEqualNode(document.get()));
  // A copy has no browsing context, so no scripting: a noscript's text
  // would be escaped.
  static_cast<Document&>(*copy).set_scripting_enabled(scripting);
  FUZZ_CHECK(SerializeChildren(*copy) == serialized);

  // The same markup as a fragment in a context.
  const char16_t* context_name = kContexts[data.ConsumeIntegralInRange<size_t>(
      0, std::size(kContexts) - 1)];
  // Never inserted into the document, so this parse runs in a detached tree.
  CefRefPtr<Element> context =
      document->CreateElement(context_name).TakeValue();
  SetInnerHtml(*context, UTF8ToUTF16(markup));
  CheckTree(*context);
  SerializeNode(*context);

  for (int i = data.ConsumeIntegralInRange(0, 16); i > 0; --i) {
    mutator.Step();
    // The live list agrees with a fresh walk.
    size_t count = 0;
    for (Node* node = document->first_child(); node;
         node = NodeTraversal::Next(*node, document.get())) {
      if (node->IsElement() &&
          static_cast<Element*>(node)->local_name().view() == u"div") {
        // Comparing each position checks order as well as membership; the length check after the
        // walk catches surplus entries at the end.
        FUZZ_CHECK(divs->Item(count) == node);
        ++count;
      }
    }
    FUZZ_CHECK(divs->length() == count);
  }
  SerializeChildren(*document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // Taken before the inner block, whose end releases every handle of the run. A reference cycle
  // among nodes would leave the later count higher.
  const size_t live = Node::LiveCount();
  {
    FuzzedDataProvider data(bytes, size);
    Run(data);
  }
  // Nothing of it is left.
  FUZZ_CHECK(Node::LiveCount() == live);
  return 0;
}
