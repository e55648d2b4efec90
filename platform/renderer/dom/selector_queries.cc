/*
 * Runs selector queries for DOM nodes by joining the tree to the selector engine. Each call first
 * gets a parsed list through one shared cache, then describes the node's document as a match
 * context, and hands both to the engine. The engine works on SelectorElement pointers, which are
 * cast back to Element on the way out. Parsing comes before any look at the root, so an invalid
 * selector is an error even where nothing could match.
 */
#include "platform/renderer/dom/selector_queries.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/common/string_util.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/node_list.h"
#include "platform/renderer/dom/selectors/selector_cache.h"
#include "platform/renderer/dom/selectors/selector_query.h"
#include "platform/renderer/dom/static_node_list.h"

namespace velto::renderer::dom {

namespace {

// Created on first use and never destroyed, so no destructor runs at exit.
SelectorCache& Cache() {
  static auto* const cache = new SelectorCache();
  return *cache;
}

// The list is shared, so the caller's pointer keeps it alive for the whole query whatever the
// cache does with its entry.
DomResult<std::shared_ptr<const SelectorList>> Parse(
    std::u16string_view selectors) {
  SelectorParseResult result = Cache().Parse(selectors);
  if (!result.ok()) {
    return DomException(
        DomExceptionName::kSyntaxError,
        "'" + UTF16ToUTF8(selectors) + "' is not a valid selector.");
  }
  return std::move(result.list);
}

MatchContext ContextOf(const Node& node) {
  MatchContext context;
  context.html_document = node.document().IsHtmlDocument();
  context.quirks_mode =
      node.document().compat_mode() == Document::CompatMode::kQuirks;
  return context;
}

// Where a query of |root| starts; false for a node that holds no elements.
bool QueryRoot(const Node& root, SelectorQueryRoot* query_root) {
  if (root.IsElement()) {
    *query_root =
        SelectorQueryRoot::ForElement(static_cast<const Element&>(root));
    return true;
  }
  // Neither of these is an element, so the query is given the first element child to start from;
  // that is null when there is none.
  if (root.IsDocument() || root.IsDocumentFragment()) {
    *query_root =
        SelectorQueryRoot::ForDocumentOrFragment(root.FirstElementChild());
    return true;
  }
  return false;
}

// The downcast relies on the engine handing back only what it reached from an Element. Null stays
// null, which is how no match is reported.
Element* AsElement(const SelectorElement* element) {
  return const_cast<Element*>(static_cast<const Element*>(element));
}

}  // namespace

DomResult<Element*> QuerySelector(Node& root, std::u16string_view selectors) {
  auto list = Parse(selectors);
  if (list.IsError()) {
    return list.error();
  }
  SelectorQueryRoot query_root{};
  if (!QueryRoot(root, &query_root)) {
    // A text node, for example, holds no elements: the answer is a successful null, not an error.
    // The cast gives the null the result's pointer type.
    return static_cast<Element*>(nullptr);
  }
  // The full qualification picks the engine's function; the bare name would find the one being
  // defined here.
  return AsElement(velto::renderer::QuerySelector(*list.value(), query_root,
                                                  ContextOf(root)));
}

DomResult<CefRefPtr<NodeList>> QuerySelectorAll(Node& root,
                                                std::u16string_view selectors) {
  auto list = Parse(selectors);
  if (list.IsError()) {
    return list.error();
  }
  std::vector<CefRefPtr<Node>> nodes;
  SelectorQueryRoot query_root{};
  if (QueryRoot(root, &query_root)) {
    std::vector<const SelectorElement*> found =
        velto::renderer::QuerySelectorAll(*list.value(), query_root,
                                          ContextOf(root));
    nodes.reserve(found.size());
    // Each match is stored with a reference, so the static list keeps its nodes even after they
    // leave the tree.
    for (const SelectorElement* element : found) {
      nodes.emplace_back(AsElement(element));
    }
  }
  return CefRefPtr<NodeList>(StaticNodeList::Create(std::move(nodes)));
}

DomResult<bool> Matches(Element& element, std::u16string_view selectors) {
  auto list = Parse(selectors);
  if (list.IsError()) {
    return list.error();
  }
  return MatchesSelectors(*list.value(), element, ContextOf(element));
}

DomResult<Element*> Closest(Element& element, std::u16string_view selectors) {
  auto list = Parse(selectors);
  if (list.IsError()) {
    return list.error();
  }
  return AsElement(
      velto::renderer::Closest(*list.value(), element, ContextOf(element)));
}

}  // namespace velto::renderer::dom
