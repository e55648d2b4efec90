/*
 * Decides which strings may serve as DOM names and splits qualified names into prefix and local
 * part. The small character tests feed the IsValid functions, and ValidateAndExtract chains those:
 * it cuts at the first colon, tests both parts, interns them and then checks the prefix against
 * the namespace. Character errors come before namespace errors, so a name that fails on both
 * counts gives InvalidCharacterError.
 */
#include "platform/renderer/dom/name_validation.h"

#include <string>
#include <utility>

#include "platform/common/string_util.h"
#include "platform/renderer/dom/dom_names.h"

namespace velto::renderer::dom {

namespace {

bool IsAsciiWhitespace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool IsAsciiAlpha(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Whitespace is refused on top of the characters in |forbidden|, so callers list just the extra
// ones.
bool ContainsAny(std::u16string_view name, std::u16string_view forbidden) {
  for (char16_t c : name) {
    if (IsAsciiWhitespace(c) ||
        forbidden.find(c) != std::u16string_view::npos) {
      return true;
    }
  }
  return false;
}

// Code points at or above U+0080 come as UTF-16 units at or above 0x80
// (surrogates included), so a unit test is a code point test here.
bool IsNonAscii(char16_t c) {
  return c >= 0x80;
}

bool IsXmlNameStart(char32_t c) {
  return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' ||
         (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
         (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsXmlNameChar(char32_t c) {
  return IsXmlNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') ||
         c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
         (c >= 0x203F && c <= 0x2040);
}

}  // namespace

// The first character picks the rule. After an ASCII letter nearly anything goes, so "a$b" passes;
// after ':', '_' or a non-ASCII character the rest must come from a short list, so "_$b" fails.
bool IsValidElementLocalName(std::u16string_view name) {
  if (name.empty()) {
    return false;
  }
  if (IsAsciiAlpha(name[0])) {
    // The explicit length keeps the leading NUL in the set; built from the bare literal, the view
    // would end at that NUL and forbid nothing but whitespace.
    return !ContainsAny(name, std::u16string_view(u"\0/>", 3));
  }
  if (name[0] != u':' && name[0] != u'_' && !IsNonAscii(name[0])) {
    return false;
  }
  for (char16_t c : name.substr(1)) {
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != u'-' && c != u'.' &&
        c != u':' && c != u'_' && !IsNonAscii(c)) {
      return false;
    }
  }
  return true;
}

bool IsValidAttributeLocalName(std::u16string_view name) {
  return !name.empty() && !ContainsAny(name, std::u16string_view(u"\0/=>", 4));
}

bool IsValidNamespacePrefix(std::u16string_view name) {
  return !name.empty() && !ContainsAny(name, std::u16string_view(u"\0/>", 3));
}

// Unlike the other IsValid functions here, this one accepts an empty name.
bool IsValidDoctypeName(std::u16string_view name) {
  return !ContainsAny(name, std::u16string_view(u"\0>", 2));
}

bool IsXmlName(std::u16string_view name) {
  if (name.empty()) {
    return false;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    char32_t c = name[i];
    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The extra ++i steps over the second unit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() &&
        name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner is no character, so the whole name fails.
      return false;
    }
    // A leading pair has already moved i to 1 and takes the second test. The answer is the same,
    // since from 0x10000 up both tests accept the same range.
    if (i == 0 ? !IsXmlNameStart(c) : !IsXmlNameChar(c)) {
      return false;
    }
  }
  return true;
}

DomException InvalidCharacter(std::u16string_view name) {
  // Appended, not "'" + ...: gcc 12 sees a false overlap in that.
  std::string message = "'";
  message += UTF16ToUTF8(name);
  message += "' is not a valid name.";
  return DomException(DomExceptionName::kInvalidCharacterError,
                      std::move(message));
}

DomResult<ExtractedName> ValidateAndExtract(std::u16string_view namespace_uri,
                                            std::u16string_view qualified_name,
                                            NameContext context) {
  const DomNames& names = Names();
  std::u16string_view prefix;
  std::u16string_view local_name = qualified_name;
  bool has_prefix = false;
  // The first colon splits the name: "a:b:c" gives prefix "a" and local name "b:c". In ":b" the
  // prefix is empty and is refused just below; in "a:" the empty local name fails the next test.
  if (size_t colon = qualified_name.find(u':');
      colon != std::u16string_view::npos) {
    has_prefix = true;
    prefix = qualified_name.substr(0, colon);
    local_name = qualified_name.substr(colon + 1);
    if (!IsValidNamespacePrefix(prefix)) {
      return InvalidCharacter(qualified_name);
    }
  }
  if (context == NameContext::kAttribute
          ? !IsValidAttributeLocalName(local_name)
          : !IsValidElementLocalName(local_name)) {
    return InvalidCharacter(qualified_name);
  }
  ExtractedName result;
  result.namespace_uri = Atom::Intern(namespace_uri);
  result.local_name = Atom::Intern(local_name);
  // A name without a colon gets the null atom as its prefix.
  result.prefix = has_prefix ? Atom::Intern(prefix) : Atom();
  auto namespace_error = [](const char* why) {
    return DomException(DomExceptionName::kNamespaceError, why);
  };
  if (has_prefix && !result.namespace_uri) {
    return namespace_error("A prefix needs a namespace.");
  }
  if (has_prefix && prefix == u"xml" &&
      result.namespace_uri != names.xml_namespace) {
    return namespace_error("The xml prefix is for the XML namespace only.");
  }
  // Holds for the bare name "xmlns" and for names such as "xmlns:a". The two tests below tie both
  // directions together: such a name needs the XMLNS namespace, and that namespace accepts no
  // other name.
  const bool is_xmlns = qualified_name == u"xmlns" || prefix == u"xmlns";
  if (is_xmlns && result.namespace_uri != names.xmlns_namespace) {
    return namespace_error("xmlns is for the XMLNS namespace only.");
  }
  if (!is_xmlns && result.namespace_uri == names.xmlns_namespace) {
    return namespace_error("The XMLNS namespace is for xmlns names only.");
  }
  return result;
}

}  // namespace velto::renderer::dom
