// An element's dataset: its data-* attributes under camel-cased names.
#ifndef PLATFORM_RENDERER_DOM_DOM_STRING_MAP_H_
#define PLATFORM_RENDERER_DOM_DOM_STRING_MAP_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer::dom {

class Element;

class DomStringMap : public ScriptWrappable {
 public:
  static CefRefPtr<DomStringMap> Create(Element& element);

  // "data-foo-bar" is "fooBar"; null for an attribute that no name of the
  // map stands for (not data-, or with an upper case letter).
  static std::optional<std::u16string> KeyForAttributeName(
      std::u16string_view attribute_name);
  // "fooBar" is "data-foo-bar"; SyntaxError for a "-" before a lower case
  // letter.
  static DomResult<std::u16string> AttributeNameForKey(std::u16string_view key);

  Element& element() const { return *element_; }
  // In attribute order.
  std::vector<std::u16string> SupportedPropertyNames() const;
  std::optional<std::u16string> Get(std::u16string_view key) const;
  // SyntaxError or InvalidCharacterError; nothing changes then.
  DomException Set(std::u16string_view key, std::u16string value);
  void Delete(std::u16string_view key);

  // ScriptWrappable methods:
  ScriptWrappable* GetWrapperGroupRoot() override;

 private:
  explicit DomStringMap(Element& element);
  ~DomStringMap() override;

  const CefRefPtr<Element> element_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_DOM_STRING_MAP_H_
