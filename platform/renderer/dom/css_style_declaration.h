// A CSS declaration block as CSSStyleDeclaration shows it: an element's
// style attribute, parsed when read and written back when changed, or a
// read-only block (getComputedStyle's). The parse is the declaration
// list's shape only: name, value, !important, with shorthands kept as
// written and nothing checked against a property's grammar.
#ifndef PLATFORM_RENDERER_DOM_CSS_STYLE_DECLARATION_H_
#define PLATFORM_RENDERER_DOM_CSS_STYLE_DECLARATION_H_

#include <string>
#include <string_view>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer::dom {

struct CssDeclaration {
  std::u16string name;
  std::u16string value;
  bool important = false;
};

class CssStyleDeclaration : public ScriptWrappable {
 public:
  // The element's style, the same object while it lives.
  static CefRefPtr<CssStyleDeclaration> ForElement(Element& element);
  // A read-only block over |element| holding |declarations|.
  static CefRefPtr<CssStyleDeclaration> CreateReadOnly(
      Element& element,
      std::vector<CssDeclaration> declarations);

  // The declarations of |text|; a later one of a name replaces an
  // earlier one; names lower-cased but custom properties' (--x).
  static std::vector<CssDeclaration> Parse(std::u16string_view text);
  static std::u16string Serialize(const std::vector<CssDeclaration>& list);

  std::vector<CssDeclaration> Declarations() const;
  std::u16string CssText() const { return Serialize(Declarations()); }
  DomException SetCssText(std::u16string_view text);
  size_t Length() const { return Declarations().size(); }
  // "" past the end.
  std::u16string Item(size_t index) const;
  std::u16string GetPropertyValue(std::u16string_view name) const;
  std::u16string GetPropertyPriority(std::u16string_view name) const;
  // An empty value removes the property; a priority other than
  // "important" or "" sets nothing.
  DomException SetProperty(std::u16string_view name,
                           std::u16string_view value,
                           std::u16string_view priority);
  // The value it had.
  DomResult<std::u16string> RemoveProperty(std::u16string_view name);

  // ScriptWrappable methods:
  ScriptWrappable* GetWrapperGroupRoot() override;

 private:
  CssStyleDeclaration(Element& element, bool read_only);
  ~CssStyleDeclaration() override;

  DomException Write(const std::vector<CssDeclaration>& list);

  const CefRefPtr<Element> element_;
  const bool read_only_;
  std::vector<CssDeclaration> read_only_declarations_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_CSS_STYLE_DECLARATION_H_
