// A live HTMLCollection: the children or descendants of a root that a
// filter accepts (children, getElementsByTagName/ClassName, and the
// filters later interfaces bring: form.elements, select.options).
#ifndef PLATFORM_RENDERER_DOM_HTML_COLLECTION_H_
#define PLATFORM_RENDERER_DOM_HTML_COLLECTION_H_

#include <string>
#include <string_view>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/element_list_cache.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer::dom {

class Element;
class Node;

class HtmlCollection : public ScriptWrappable {
 public:
  using Scope = ElementListCache::Scope;

  // A node's children; use Node::Children(), which gives the one list.
  static CefRefPtr<HtmlCollection> CreateChildren(Node& parent);
  // "The list of elements with qualified name |qualified_name|".
  static CefRefPtr<HtmlCollection> ByTagName(
      Node& root,
      std::u16string_view qualified_name);
  // "*" matches any namespace or any local name; "" is the null namespace.
  static CefRefPtr<HtmlCollection> ByTagNameNs(
      Node& root,
      std::u16string_view namespace_uri,
      std::u16string_view local_name);
  static CefRefPtr<HtmlCollection> ByClassName(Node& root,
                                               std::u16string_view class_names);
  static CefRefPtr<HtmlCollection> Create(Node& root,
                                          Scope scope,
                                          ElementListCache::Filter filter);

  // The list |root|'s interface owns (form.elements, select.options): the
  // same one while it lives, made with |filter| over |root|'s descendants
  // when none does.
  static CefRefPtr<HtmlCollection> OwnedList(Node& root,
                                             ElementListCache::Filter filter);

  Node& root() const { return *root_; }
  size_t length() { return cache_.Length(); }
  Element* Item(size_t index) { return cache_.Item(index); }
  // The first element with id |key|, or an HTML element named |key|.
  Element* NamedItem(std::u16string_view key);
  // Ids and HTML elements' names, in tree order, each once.
  std::vector<std::u16string> SupportedPropertyNames();

  // ScriptWrappable methods:
  ScriptWrappable* GetWrapperGroupRoot() override;

 private:
  HtmlCollection(Node& root, Scope scope, ElementListCache::Filter filter);
  ~HtmlCollection() override;

  const CefRefPtr<Node> root_;
  ElementListCache cache_;
  bool is_children_ = false;
  bool is_owned_list_ = false;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_HTML_COLLECTION_H_
