/*
 * Edits the token set held in one attribute of an element. The attribute is the source of truth:
 * Tokens() gives the set for its current value, and Add, Remove, Toggle and Replace change a copy
 * of that set and write it back through RunUpdateSteps. Tokens are validated before the copy is
 * made, so a call that returns an error has changed nothing. For class the element keeps the
 * parsed set; for other attributes the list caches its own.
 */
#include "platform/renderer/dom/dom_token_list.h"

#include <algorithm>
#include <utility>

#include "platform/common/ascii.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/node_rare_data.h"
#include "platform/renderer/dom/ordered_set.h"

namespace velto::renderer::dom {

namespace {

DomException ValidateToken(std::u16string_view token) {
  if (token.empty()) {
    return DomException(DomExceptionName::kSyntaxError, "The token is empty.");
  }
  if (std::any_of(token.begin(), token.end(), IsHtmlWhitespace)) {
    return DomException(DomExceptionName::kInvalidCharacterError,
                        "The token holds whitespace.");
  }
  return DomException();
}

}  // namespace

CefRefPtr<DomTokenList> DomTokenList::Create(
    Element& element,
    Atom attribute,
    std::optional<std::vector<std::u16string>> supported_tokens) {
  return CefRefPtr<DomTokenList>(
      new DomTokenList(element, attribute, std::move(supported_tokens)));
}

DomTokenList::DomTokenList(
    Element& element,
    Atom attribute,
    std::optional<std::vector<std::u16string>> supported_tokens)
    : element_(&element),
      attribute_(attribute),
      supported_tokens_(std::move(supported_tokens)) {}

DomTokenList::~DomTokenList() {
  // The element points at its classList while the list lives.
  if (NodeRareData* rare = element_->rare_data();
      rare && rare->class_list == this) {
    rare->class_list = nullptr;
  }
}

// The reference is good only until the attribute changes: for class the write itself replaces the
// element's vector, and for the rest the next Tokens() call refills tokens_.
const std::vector<std::u16string>& DomTokenList::Tokens() {
  if (attribute_ == Names().class_) {
    return element_->class_names();
  }
  const std::u16string* value = element_->GetAttributeValue(attribute_);
  std::u16string_view current = value ? std::u16string_view{*value} : u"";
  // A missing attribute reads as an empty value, which matches the initial empty parsed_value_ and
  // tokens_, so it needs no parse.
  if (current != parsed_value_) {
    parsed_value_ = std::u16string(current);
    tokens_ = ParseOrderedSet(current);
  }
  return tokens_;
}

std::optional<std::u16string> DomTokenList::Item(size_t index) {
  const std::vector<std::u16string>& tokens = Tokens();
  if (index >= tokens.size()) {
    return std::nullopt;
  }
  return tokens[index];
}

bool DomTokenList::Contains(std::u16string_view token) {
  const std::vector<std::u16string>& tokens = Tokens();
  return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

void DomTokenList::RunUpdateSteps(const std::vector<std::u16string>& tokens) {
  // Removing from an absent attribute must not create an empty one. If the attribute exists and
  // its last token goes, the attribute stays, with an empty set serialized as its value.
  if (!element_->GetAttributeValue(attribute_) && tokens.empty()) {
    return;
  }
  element_->SetAttributeValue(attribute_, SerializeOrderedSet(tokens));
}

DomException DomTokenList::Add(const std::vector<std::u16string>& tokens) {
  for (const std::u16string& token : tokens) {
    if (DomException error = ValidateToken(token); error.IsError()) {
      return error;
    }
  }
  std::vector<std::u16string> set = Tokens();
  // Searching the growing set also drops duplicates among the arguments: adding "b", "b" to "a"
  // gives "a b".
  for (const std::u16string& token : tokens) {
    if (std::find(set.begin(), set.end(), token) == set.end()) {
      set.push_back(token);
    }
  }
  RunUpdateSteps(set);
  return DomException();
}

DomException DomTokenList::Remove(const std::vector<std::u16string>& tokens) {
  for (const std::u16string& token : tokens) {
    if (DomException error = ValidateToken(token); error.IsError()) {
      return error;
    }
  }
  std::vector<std::u16string> set = Tokens();
  for (const std::u16string& token : tokens) {
    set.erase(std::remove(set.begin(), set.end(), token), set.end());
  }
  RunUpdateSteps(set);
  return DomException();
}

DomResult<bool> DomTokenList::Toggle(std::u16string_view token,
                                     std::optional<bool> force) {
  if (DomException error = ValidateToken(token); error.IsError()) {
    return error;
  }
  std::vector<std::u16string> set = Tokens();
  auto it = std::find(set.begin(), set.end(), token);
  if (it != set.end()) {
    // For a token that is present, no force or false removes it, and true leaves the attribute
    // untouched.
    if (!force.value_or(false)) {
      set.erase(it);
      RunUpdateSteps(set);
      return false;
    }
    return true;
  }
  // For a missing token, no force or true adds it, and false writes nothing.
  if (force.value_or(true)) {
    set.emplace_back(token);
    RunUpdateSteps(set);
    return true;
  }
  return false;
}

DomResult<bool> DomTokenList::Replace(std::u16string_view token,
                                      std::u16string_view new_token) {
  // Both are tested for emptiness first, so that an empty new_token gives SyntaxError even when
  // token holds whitespace, which ValidateToken would report as InvalidCharacterError.
  if (token.empty() || new_token.empty()) {
    return DomException(DomExceptionName::kSyntaxError, "The token is empty.");
  }
  if (DomException error = ValidateToken(token); error.IsError()) {
    return error;
  }
  if (DomException error = ValidateToken(new_token); error.IsError()) {
    return error;
  }
  std::vector<std::u16string> set = Tokens();
  if (std::find(set.begin(), set.end(), token) == set.end()) {
    return false;
  }
  // The first of the two takes the new token's place; any other goes.
  std::vector<std::u16string> replaced;
  bool placed = false;
  // With "a b c", replacing c by a puts the new token where a stood and drops c, giving "a b"
  // without a duplicate.
  for (std::u16string& existing : set) {
    if (existing == token || existing == new_token) {
      if (!placed) {
        replaced.emplace_back(new_token);
        placed = true;
      }
      continue;
    }
    replaced.push_back(std::move(existing));
  }
  RunUpdateSteps(replaced);
  return true;
}

std::optional<bool> DomTokenList::Supports(std::u16string_view token) const {
  if (!supported_tokens_) {
    return std::nullopt;
  }
  // Only the argument is lowered, so a supported token stored with a capital would never match.
  std::u16string lowered = ToLowerAscii(std::u16string(token));
  return std::find(supported_tokens_->begin(), supported_tokens_->end(),
                   lowered) != supported_tokens_->end();
}

std::u16string DomTokenList::Value() const {
  const std::u16string* value = element_->GetAttributeValue(attribute_);
  return value ? *value : std::u16string();
}

void DomTokenList::SetValue(std::u16string value) {
  element_->SetAttributeValue(attribute_, std::move(value));
}

ScriptWrappable* DomTokenList::GetWrapperGroupRoot() {
  return element_->GetWrapperGroupRoot();
}

}  // namespace velto::renderer::dom
