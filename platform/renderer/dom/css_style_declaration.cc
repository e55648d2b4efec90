#include "platform/renderer/dom/css_style_declaration.h"

#include <algorithm>

#include "platform/common/ascii.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/node_rare_data.h"

namespace velto::renderer::dom {

namespace {

Atom StyleName() {
  static const Atom name = Atom::Intern("style");
  return name;
}

bool IsCssWhitespace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsCssWhitespace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsCssWhitespace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Splits at |separator| outside quotes, parentheses and brackets, as a
// declaration's value may hold "a;b" or url(x;y).
std::vector<std::u16string_view> SplitTopLevel(std::u16string_view text,
                                               char16_t separator) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  int depth = 0;
  char16_t quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (quote) {
      if (c == u'\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'(' || c == u'[') {
      ++depth;
    } else if ((c == u')' || c == u']') && depth > 0) {
      --depth;
    } else if (c == separator && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
      if (separator == u':') {
        parts.push_back(text.substr(start));
        return parts;
      }
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::u16string NormalizeName(std::u16string_view name) {
  std::u16string result(Trim(name));
  if (result.rfind(u"--", 0) != 0) {
    result = ToLowerAscii(std::move(result));
  }
  return result;
}

}  // namespace

CefRefPtr<CssStyleDeclaration> CssStyleDeclaration::ForElement(
    Element& element) {
  NodeRareData& rare = element.EnsureRareData();
  if (rare.style) {
    return rare.style;
  }
  CefRefPtr<CssStyleDeclaration> style(
      new CssStyleDeclaration(element, /*read_only=*/false));
  rare.style = style.get();
  return style;
}

CefRefPtr<CssStyleDeclaration> CssStyleDeclaration::CreateReadOnly(
    Element& element,
    std::vector<CssDeclaration> declarations) {
  CefRefPtr<CssStyleDeclaration> style(
      new CssStyleDeclaration(element, /*read_only=*/true));
  style->read_only_declarations_ = std::move(declarations);
  return style;
}

CssStyleDeclaration::CssStyleDeclaration(Element& element, bool read_only)
    : element_(&element), read_only_(read_only) {}

CssStyleDeclaration::~CssStyleDeclaration() {
  if (read_only_) {
    return;
  }
  if (NodeRareData* rare = element_->rare_data(); rare && rare->style == this) {
    rare->style = nullptr;
  }
}

std::vector<CssDeclaration> CssStyleDeclaration::Parse(
    std::u16string_view text) {
  std::vector<CssDeclaration> list;
  for (std::u16string_view part : SplitTopLevel(text, u';')) {
    std::vector<std::u16string_view> pair = SplitTopLevel(part, u':');
    if (pair.size() != 2) {
      continue;
    }
    CssDeclaration declaration;
    declaration.name = NormalizeName(pair[0]);
    std::u16string_view value = Trim(pair[1]);
    if (const size_t bang = value.rfind(u'!');
        bang != std::u16string_view::npos &&
        EqualsIgnoringAsciiCase(Trim(value.substr(bang + 1)), u"important")) {
      declaration.important = true;
      value = Trim(value.substr(0, bang));
    }
    declaration.value = std::u16string(value);
    if (declaration.name.empty() || declaration.value.empty()) {
      continue;
    }
    auto same = std::find_if(
        list.begin(), list.end(),
        [&](const CssDeclaration& d) { return d.name == declaration.name; });
    if (same != list.end()) {
      list.erase(same);
    }
    list.push_back(std::move(declaration));
  }
  return list;
}

std::u16string CssStyleDeclaration::Serialize(
    const std::vector<CssDeclaration>& list) {
  std::u16string text;
  for (const CssDeclaration& declaration : list) {
    if (!text.empty()) {
      text += u' ';
    }
    text += declaration.name + u": " + declaration.value;
    if (declaration.important) {
      text += u" !important";
    }
    text += u';';
  }
  return text;
}

std::vector<CssDeclaration> CssStyleDeclaration::Declarations() const {
  if (read_only_) {
    return read_only_declarations_;
  }
  const std::u16string* text = element_->GetAttributeValue(StyleName());
  return text ? Parse(*text) : std::vector<CssDeclaration>();
}

DomException CssStyleDeclaration::Write(
    const std::vector<CssDeclaration>& list) {
  if (read_only_) {
    return DomException(DomExceptionName::kNoModificationAllowedError,
                        "The declarations are read-only.");
  }
  element_->SetAttributeValue(StyleName(), Serialize(list));
  return DomException();
}

DomException CssStyleDeclaration::SetCssText(std::u16string_view text) {
  return Write(Parse(text));
}

std::u16string CssStyleDeclaration::Item(size_t index) const {
  std::vector<CssDeclaration> list = Declarations();
  return index < list.size() ? list[index].name : std::u16string();
}

std::u16string CssStyleDeclaration::GetPropertyValue(
    std::u16string_view name) const {
  const std::u16string normalized = NormalizeName(name);
  for (const CssDeclaration& declaration : Declarations()) {
    if (declaration.name == normalized) {
      return declaration.value;
    }
  }
  return std::u16string();
}

std::u16string CssStyleDeclaration::GetPropertyPriority(
    std::u16string_view name) const {
  const std::u16string normalized = NormalizeName(name);
  for (const CssDeclaration& declaration : Declarations()) {
    if (declaration.name == normalized && declaration.important) {
      return u"important";
    }
  }
  return std::u16string();
}

DomException CssStyleDeclaration::SetProperty(std::u16string_view name,
                                              std::u16string_view value,
                                              std::u16string_view priority) {
  if (read_only_) {
    return Write({});
  }
  std::u16string_view trimmed = Trim(value);
  if (trimmed.empty()) {
    DomResult<std::u16string> removed = RemoveProperty(name);
    return removed.IsError() ? removed.error() : DomException();
  }
  if (!priority.empty() && !EqualsIgnoringAsciiCase(priority, u"important")) {
    return DomException();
  }
  // A value that would end the declaration early sets nothing.
  std::vector<CssDeclaration> parsed =
      Parse(std::u16string(u"x:") + std::u16string(trimmed));
  if (parsed.size() != 1 || parsed[0].important) {
    return DomException();
  }
  CssDeclaration declaration;
  declaration.name = NormalizeName(name);
  if (declaration.name.empty()) {
    return DomException();
  }
  declaration.value = parsed[0].value;
  declaration.important = !priority.empty();
  std::vector<CssDeclaration> list = Declarations();
  auto same = std::find_if(
      list.begin(), list.end(),
      [&](const CssDeclaration& d) { return d.name == declaration.name; });
  if (same != list.end()) {
    *same = std::move(declaration);
  } else {
    list.push_back(std::move(declaration));
  }
  return Write(list);
}

DomResult<std::u16string> CssStyleDeclaration::RemoveProperty(
    std::u16string_view name) {
  const std::u16string normalized = NormalizeName(name);
  std::vector<CssDeclaration> list = Declarations();
  auto same = std::find_if(
      list.begin(), list.end(),
      [&](const CssDeclaration& d) { return d.name == normalized; });
  if (same == list.end()) {
    if (read_only_) {
      return Write({});
    }
    return std::u16string();
  }
  std::u16string old_value = same->value;
  list.erase(same);
  if (DomException error = Write(list); error.IsError()) {
    return error;
  }
  return old_value;
}

ScriptWrappable* CssStyleDeclaration::GetWrapperGroupRoot() {
  return element_->GetWrapperGroupRoot();
}

}  // namespace velto::renderer::dom
