/*
 * Implements the getters and setters behind reflected attributes, where a script property is
 * backed by the text of a content attribute. Nothing is cached: each getter reads the attribute's
 * current text and parses, resolves or matches it, and each setter writes text back or, for a
 * false boolean, removes the attribute. Getters fall back to a default when the text is missing or
 * unusable, while setters leave the attribute alone when the script value fails to convert. The
 * templates in the header bind the attribute name and defaults, then call these functions.
 */
#include "platform/renderer/dom/bindings/reflected_attributes.h"

#include <string>

#include "platform/common/ascii.h"
#include "platform/common/url_util.h"
#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/node_binding.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

// Narrower than Unicode white space: vertical tab and no-break space do not count.
bool IsAsciiWhitespace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

// Null means that the attribute is missing, which callers keep distinct from an empty value. The
// string is borrowed from the element, so use it before changing the attribute.
const std::u16string* Value(ScriptWrappable* self, const char* name) {
  return reflection::ElementOf(self).GetAttributeValue(Atom::Intern(name));
}

// Writes plain decimal. The 64-bit parameter takes both signed and unsigned 32-bit numbers without
// loss.
void SetValue(ScriptWrappable* self, const char* name, int64_t number) {
  reflection::ElementOf(self).SetAttributeValue(
      Atom::Intern(name), CefString(std::to_string(number)).ToString16());
}

}  // namespace

// Skips leading white space, takes one optional sign, then reads digits and ignores whatever
// follows them: " +12px" gives 12. The result always fits in int32_t, which the callers' casts
// rely on.
std::optional<int64_t> ParseHtmlInteger(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && IsAsciiWhitespace(text[i])) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  // Rejects empty text, white space alone, a bare sign and a sign followed by a space.
  if (i == text.size() || text[i] < u'0' || text[i] > u'9') {
    return std::nullopt;
  }
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Checked on every digit, so long input cannot overflow the 64-bit value. The limit is one
    // above the int32_t maximum, because the sign is not applied yet and -2147483648 must pass.
    if (value > 0x80000000LL) {
      return std::nullopt;
    }
  }
  value = negative ? -value : value;
  // Catches the one positive value the loop lets through: 2147483648 is rejected here, while
  // 2147483647 is kept.
  if (value > 0x7fffffff) {
    return std::nullopt;
  }
  return value;
}

// "-5" gives nothing, but "-0" parses to 0 and is accepted.
std::optional<int64_t> ParseHtmlNonNegativeInteger(std::u16string_view text) {
  std::optional<int64_t> value = ParseHtmlInteger(text);
  if (!value || *value < 0) {
    return std::nullopt;
  }
  return value;
}

namespace reflection {

// The cast is unchecked, so reflected attributes belong only in the tables of element interfaces.
Element& ElementOf(ScriptWrappable* receiver) {
  return NodeSelf<Element>(receiver);
}

CefRefPtr<CefV8Value> GetString(ScriptWrappable* self, const char* name) {
  const std::u16string* value = Value(self, name);
  return ToScript(value ? *value : std::u16string());
}

void SetString(ScriptWrappable* self,
               const char* name,
               const CefRefPtr<CefV8Value>& value) {
  std::u16string text;
  if (ToDOMString(value, &text)) {
    ElementOf(self).SetAttributeValue(Atom::Intern(name), std::move(text));
  }
}

CefRefPtr<CefV8Value> GetBoolean(ScriptWrappable* self, const char* name) {
  // Presence alone counts, so disabled="false" still reads as true.
  return ToScript(Value(self, name) != nullptr);
}

void SetBoolean(ScriptWrappable* self,
                const char* name,
                const CefRefPtr<CefV8Value>& value) {
  // False has to remove the attribute, since any stored text, even an empty one, would read back
  // as true.
  if (ToBoolean(value)) {
    ElementOf(self).SetAttributeValue(Atom::Intern(name), u"");
  } else {
    ElementOf(self).RemoveAttributeValue(Atom::Intern(name));
  }
}

CefRefPtr<CefV8Value> GetLong(ScriptWrappable* self,
                              const char* name,
                              int32_t default_value) {
  const std::u16string* value = Value(self, name);
  // Missing and unparsable text both end as nullopt and so read as the default, while "100%" reads
  // as 100.
  std::optional<int64_t> parsed =
      value ? ParseHtmlInteger(*value) : std::nullopt;
  return CefV8Value::CreateInt(
      static_cast<int32_t>(parsed.value_or(default_value)));
}

void SetLong(ScriptWrappable* self,
             const char* name,
             const CefRefPtr<CefV8Value>& value) {
  int32_t number = 0;
  if (ToLong(value, &number)) {
    SetValue(self, name, number);
  }
}

CefRefPtr<CefV8Value> GetNonNegativeLong(ScriptWrappable* self,
                                         const char* name,
                                         int32_t default_value) {
  const std::u16string* value = Value(self, name);
  std::optional<int64_t> parsed =
      value ? ParseHtmlNonNegativeInteger(*value) : std::nullopt;
  return CefV8Value::CreateInt(
      static_cast<int32_t>(parsed.value_or(default_value)));
}

void SetNonNegativeLong(ScriptWrappable* self,
                        const char* name,
                        const CefRefPtr<CefV8Value>& value) {
  int32_t number = 0;
  if (!ToLong(value, &number)) {
    return;
  }
  // Checked before the write, so a rejected number leaves the old attribute in place.
  if (number < 0) {
    ThrowIfError(DomException(DomExceptionName::kIndexSizeError,
                              "The value may not be negative."));
    return;
  }
  SetValue(self, name, number);
}

CefRefPtr<CefV8Value> GetUnsignedLong(ScriptWrappable* self,
                                      const char* name,
                                      uint32_t default_value) {
  const std::u16string* value = Value(self, name);
  std::optional<int64_t> parsed =
      value ? ParseHtmlNonNegativeInteger(*value) : std::nullopt;
  // A parsed number lies between 0 and 2147483647, so the cast keeps it. The default may use the
  // full unsigned range.
  return CefV8Value::CreateUInt(parsed ? static_cast<uint32_t>(*parsed)
                                       : default_value);
}

void SetUnsignedLong(ScriptWrappable* self,
                     const char* name,
                     const CefRefPtr<CefV8Value>& value,
                     uint32_t default_value) {
  uint32_t number = 0;
  if (ToUnsignedLong(value, &number)) {
    // Larger numbers could not be read back, as the parser stops at 2147483647. Setting 3000000000
    // with a default of 0 therefore stores "0".
    SetValue(self, name, number > 0x7fffffff ? default_value : number);
  }
}

CefRefPtr<CefV8Value> GetUrl(ScriptWrappable* self, const char* name) {
  const std::u16string* value = Value(self, name);
  // A missing attribute returns early, so that it reads as empty and is never resolved against the
  // base URL.
  if (!value) {
    return ToScript(std::u16string());
  }
  std::u16string resolved =
      ResolveUrl(ElementOf(self).document().BaseUrl(), *value);
  // What does not resolve reads as written.
  return ToScript(resolved.empty() ? *value : resolved);
}

// Returns the keyword as spelled in the table, not as written in the attribute: with "submit"
// listed, "SUBMIT" reads as "submit". White space is not trimmed, so " submit" counts as invalid.
std::u16string EnumeratedValue(const Element& element,
                               const char* name,
                               const Enumeration& enumeration) {
  const std::u16string* value = element.GetAttributeValue(Atom::Intern(name));
  // Only an absent attribute takes the missing default. An empty one goes through the keywords
  // and, if none matches, takes the invalid default.
  if (!value) {
    return enumeration.missing_default ? enumeration.missing_default : u"";
  }
  for (size_t i = 0; i < enumeration.count; ++i) {
    if (EqualsIgnoringAsciiCase(*value, enumeration.keywords[i])) {
      return enumeration.keywords[i];
    }
  }
  return enumeration.invalid_default ? enumeration.invalid_default : u"";
}

// Only reading is normalized. ReflectEnumerated pairs this with the plain string setter, so the
// attribute itself may hold text that matches no keyword.
CefRefPtr<CefV8Value> GetEnumerated(ScriptWrappable* self,
                                    const char* name,
                                    const Enumeration& enumeration) {
  return ToScript(EnumeratedValue(ElementOf(self), name, enumeration));
}

}  // namespace reflection

}  // namespace velto::renderer::dom
