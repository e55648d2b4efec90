// A DOMTokenList: the ordered set of tokens in one attribute of an element
// (class for classList, rel for relList), read from and written back to
// that attribute.
#ifndef PLATFORM_RENDERER_DOM_DOM_TOKEN_LIST_H_
#define PLATFORM_RENDERER_DOM_DOM_TOKEN_LIST_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/atom.h"
#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer::dom {

class Element;

class DomTokenList : public ScriptWrappable {
 public:
  // |supported_tokens| (lower case) for an attribute that defines them
  // (rel); none for one that does not (class), whose supports() throws.
  static CefRefPtr<DomTokenList> Create(
      Element& element,
      Atom attribute,
      std::optional<std::vector<std::u16string>> supported_tokens =
          std::nullopt);

  Element& element() const { return *element_; }
  Atom attribute() const { return attribute_; }

  size_t length() { return Tokens().size(); }
  std::optional<std::u16string> Item(size_t index);
  bool Contains(std::u16string_view token);
  // SyntaxError for an empty token, InvalidCharacterError for one with
  // whitespace; nothing changes then.
  DomException Add(const std::vector<std::u16string>& tokens);
  DomException Remove(const std::vector<std::u16string>& tokens);
  DomResult<bool> Toggle(std::u16string_view token, std::optional<bool> force);
  DomResult<bool> Replace(std::u16string_view token,
                          std::u16string_view new_token);
  // Null when the attribute defines no supported tokens: a TypeError.
  std::optional<bool> Supports(std::u16string_view token) const;
  std::u16string Value() const;
  void SetValue(std::u16string value);

  // ScriptWrappable methods:
  ScriptWrappable* GetWrapperGroupRoot() override;

 private:
  DomTokenList(Element& element,
               Atom attribute,
               std::optional<std::vector<std::u16string>> supported_tokens);
  ~DomTokenList() override;

  // The token set of the attribute's value as it is now.
  const std::vector<std::u16string>& Tokens();
  void RunUpdateSteps(const std::vector<std::u16string>& tokens);

  const CefRefPtr<Element> element_;
  const Atom attribute_;
  const std::optional<std::vector<std::u16string>> supported_tokens_;
  // The value the tokens were last parsed from (class: the element's own).
  std::u16string parsed_value_;
  std::vector<std::u16string> tokens_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_DOM_TOKEN_LIST_H_
