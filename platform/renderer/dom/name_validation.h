// The DOM's name rules: which strings may name an element, an attribute, a
// prefix or a doctype, and "validate and extract" for the namespaced
// methods (InvalidCharacterError, NamespaceError).
#ifndef PLATFORM_RENDERER_DOM_NAME_VALIDATION_H_
#define PLATFORM_RENDERER_DOM_NAME_VALIDATION_H_

#include <string_view>

#include "platform/renderer/dom/atom.h"
#include "platform/renderer/dom/dom_exception.h"

namespace velto::renderer::dom {

bool IsValidElementLocalName(std::u16string_view name);
bool IsValidAttributeLocalName(std::u16string_view name);
bool IsValidNamespacePrefix(std::u16string_view name);
bool IsValidDoctypeName(std::u16string_view name);
// XML's Name production (a processing instruction's target).
bool IsXmlName(std::u16string_view name);

struct ExtractedName {
  Atom namespace_uri;
  Atom prefix;
  Atom local_name;
};

enum class NameContext { kElement, kAttribute };

// An empty |namespace_uri| is the null namespace.
DomResult<ExtractedName> ValidateAndExtract(std::u16string_view namespace_uri,
                                            std::u16string_view qualified_name,
                                            NameContext context);

DomException InvalidCharacter(std::u16string_view name);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_NAME_VALIDATION_H_
