// An element's attributes as a NamedNodeMap of Attr nodes, made on demand.
#ifndef PLATFORM_RENDERER_DOM_NAMED_NODE_MAP_H_
#define PLATFORM_RENDERER_DOM_NAMED_NODE_MAP_H_

#include <string>
#include <string_view>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer::dom {

class Attr;
class Element;

class NamedNodeMap : public ScriptWrappable {
 public:
  static CefRefPtr<NamedNodeMap> Create(Element& element);

  Element& element() const { return *element_; }
  size_t length() const;
  CefRefPtr<Attr> Item(size_t index);
  CefRefPtr<Attr> GetNamedItem(std::u16string_view qualified_name);
  CefRefPtr<Attr> GetNamedItemNs(std::u16string_view namespace_uri,
                                 std::u16string_view local_name);
  DomResult<CefRefPtr<Attr>> SetNamedItem(CefRefPtr<Attr> attr);
  // NotFoundError when there is no such attribute.
  DomResult<CefRefPtr<Attr>> RemoveNamedItem(
      std::u16string_view qualified_name);
  DomResult<CefRefPtr<Attr>> RemoveNamedItemNs(
      std::u16string_view namespace_uri,
      std::u16string_view local_name);
  // The qualified names, each once; without those with an upper case
  // letter on an HTML element of an HTML document, which no lookup finds.
  std::vector<std::u16string> SupportedPropertyNames() const;

  // ScriptWrappable methods:
  ScriptWrappable* GetWrapperGroupRoot() override;

 private:
  explicit NamedNodeMap(Element& element);
  ~NamedNodeMap() override;

  const CefRefPtr<Element> element_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_NAMED_NODE_MAP_H_
