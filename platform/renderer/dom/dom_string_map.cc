/*
 * Presents an element's data-* attributes as a map without storing any pairs itself: reads walk
 * the element's attributes and turn names into keys, and writes go straight to the element.
 * KeyForAttributeName and AttributeNameForKey are inverses over the names they accept, which
 * lookups and Set rely on. The map holds a reference to its element, while the element's rare data
 * only points back at the map.
 */
#include "platform/renderer/dom/dom_string_map.h"

#include <utility>

#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/name_validation.h"
#include "platform/renderer/dom/node_rare_data.h"

namespace velto::renderer::dom {

namespace {

constexpr std::u16string_view kPrefix = u"data-";

bool IsAsciiUpper(char16_t c) {
  return c >= u'A' && c <= u'Z';
}

bool IsAsciiLower(char16_t c) {
  return c >= u'a' && c <= u'z';
}

// Each ASCII upper case letter becomes "-" and its lower case.
std::u16string Hyphenate(std::u16string_view key) {
  std::u16string name(kPrefix);
  for (char16_t c : key) {
    if (IsAsciiUpper(c)) {
      name += u'-';
      name += static_cast<char16_t>(c - u'A' + u'a');
    } else {
      name += c;
    }
  }
  return name;
}

}  // namespace

CefRefPtr<DomStringMap> DomStringMap::Create(Element& element) {
  return CefRefPtr<DomStringMap>(new DomStringMap(element));
}

DomStringMap::DomStringMap(Element& element) : element_(&element) {}

DomStringMap::~DomStringMap() {
  // Members outlive the destructor body, so element_ is still usable here. Clearing the pointer
  // makes the next Dataset() call create a new map.
  if (NodeRareData* rare = element_->rare_data();
      rare && rare->dataset == this) {
    rare->dataset = nullptr;
  }
}

std::optional<std::u16string> DomStringMap::KeyForAttributeName(
    std::u16string_view attribute_name) {
  if (attribute_name.substr(0, kPrefix.size()) != kPrefix) {
    return std::nullopt;
  }
  std::u16string_view rest = attribute_name.substr(kPrefix.size());
  std::u16string key;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (IsAsciiUpper(rest[i])) {
      return std::nullopt;
    }
    // Only a '-' right before a lower case letter folds. "data-a--b" gives "a-B": the first '-'
    // precedes another '-' and stays, the second is consumed with the b.
    if (rest[i] == u'-' && i + 1 < rest.size() && IsAsciiLower(rest[i + 1])) {
      key += static_cast<char16_t>(rest[i + 1] - u'a' + u'A');
      ++i;
      continue;
    }
    key += rest[i];
  }
  return key;
}

DomResult<std::u16string> DomStringMap::AttributeNameForKey(
    std::u16string_view key) {
  // "foo-bar" is refused because it would become "data-foo-bar", which reads back as "fooBar". The
  // i + 1 bound keeps an empty key from wrapping size() - 1 around.
  for (size_t i = 0; i + 1 < key.size(); ++i) {
    if (key[i] == u'-' && IsAsciiLower(key[i + 1])) {
      return DomException(DomExceptionName::kSyntaxError,
                          "A dataset name has no '-' before a lower case "
                          "letter.");
    }
  }
  return Hyphenate(key);
}

std::vector<std::u16string> DomStringMap::SupportedPropertyNames() const {
  std::vector<std::u16string> names;
  for (const Attribute& attribute : element_->attributes()) {
    if (attribute.namespace_uri) {
      continue;
    }
    if (std::optional<std::u16string> key =
            KeyForAttributeName(attribute.local_name.view())) {
      names.push_back(std::move(*key));
    }
  }
  return names;
}

// Compares keys, not attribute names, so a key such as "a-b", which no attribute can yield, finds
// nothing and needs no error.
std::optional<std::u16string> DomStringMap::Get(std::u16string_view key) const {
  for (const Attribute& attribute : element_->attributes()) {
    if (attribute.namespace_uri) {
      continue;
    }
    std::optional<std::u16string> name =
        KeyForAttributeName(attribute.local_name.view());
    if (name && *name == key) {
      return attribute.value;
    }
  }
  return std::nullopt;
}

DomException DomStringMap::Set(std::u16string_view key, std::u16string value) {
  DomResult<std::u16string> name = AttributeNameForKey(key);
  if (name.IsError()) {
    return name.error();
  }
  if (!IsValidAttributeLocalName(name.value())) {
    return InvalidCharacter(name.value());
  }
  // Hyphenate has already lowered ASCII capitals, so the name is interned as it is.
  element_->SetAttributeValue(Atom::Intern(std::u16string_view{name.value()}),
                              std::move(value));
  return DomException();
}

void DomStringMap::Delete(std::u16string_view key) {
  element_->RemoveAttribute(Hyphenate(key));
}

ScriptWrappable* DomStringMap::GetWrapperGroupRoot() {
  return element_->GetWrapperGroupRoot();
}

}  // namespace velto::renderer::dom
