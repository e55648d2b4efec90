// An element as the selector matcher sees it: what the DOM's Element
// implements (directly, no copies) so that selectors can be matched over it.
#ifndef PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_ELEMENT_H_
#define PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_ELEMENT_H_

#include <cstddef>
#include <string_view>

namespace velto::renderer {

inline constexpr std::u16string_view kHtmlNamespace =
    u"http://www.w3.org/1999/xhtml";
inline constexpr std::u16string_view kXmlNamespace =
    u"http://www.w3.org/XML/1998/namespace";

// One of an element's attributes; the views stay valid while the tree is not
// changed, which matching never does.
struct SelectorAttribute {
  std::u16string_view namespace_uri;  // empty: no namespace
  std::u16string_view local_name;
  std::u16string_view value;
};

// The element states that HTML defines for pseudo-classes; the element
// answers from its own data (its attributes, form state, custom element
// state). `:enabled` and `:disabled` are not complements (a div is neither),
// nor are `:required` and `:optional`.
enum class ElementState {
  kLink,           // :link and :any-link (a or area with href)
  kChecked,        // checked checkbox or radio, selected option
  kIndeterminate,  // mixed checkbox, unchecked radio group, progress
  kDisabled,
  kEnabled,
  kRequired,
  kOptional,
  kReadWrite,  // :read-write; every other element is :read-only
  kDefined,    // built-in, or a custom element that was defined
};

class SelectorElement {
 public:
  // Names as the element holds them; the matcher folds case where HTML asks.
  virtual std::u16string_view LocalName() const = 0;
  virtual std::u16string_view NamespaceUri() const = 0;  // empty: none
  virtual std::u16string_view SelectorId() const = 0;    // empty: none
  // The class attribute's tokens, in order.
  virtual size_t ClassCount() const = 0;
  virtual std::u16string_view ClassAt(size_t index) const = 0;
  virtual size_t AttributeCount() const = 0;
  virtual SelectorAttribute AttributeAt(size_t index) const = 0;

  // Null where there is no such element (a document or fragment parent is
  // not an element).
  virtual const SelectorElement* SelectorParent() const = 0;
  virtual const SelectorElement* SelectorPreviousSibling() const = 0;
  virtual const SelectorElement* SelectorNextSibling() const = 0;
  virtual const SelectorElement* SelectorFirstChild() const = 0;

  // The document element of its document.
  virtual bool IsRoot() const = 0;
  // No element child and no text child with data; comments and processing
  // instructions do not count.
  virtual bool IsEmpty() const = 0;
  virtual bool HasState(ElementState state) const = 0;

  bool IsHtml() const { return NamespaceUri() == kHtmlNamespace; }

 protected:
  ~SelectorElement() = default;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_SELECTORS_SELECTOR_ELEMENT_H_
