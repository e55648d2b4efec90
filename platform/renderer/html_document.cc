/*
 * Parses UTF-8 HTML with gumbo and reduces the tree to a title, a base URL and a list of scripts,
 * frames, images and style sheets in document order. Parse() walks the nodes with its own stack
 * and asks the helpers about one element at a time: its attributes, its rel tokens, the text it
 * holds, whether it is a classic script. Attribute values belong to the gumbo tree, so whatever
 * the document keeps is converted to UTF-16 strings before the tree is destroyed on return. URLs
 * are recorded as written; none is resolved against the base here.
 */
#include "platform/renderer/html_document.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "platform/common/ascii.h"
#include "platform/common/string_util.h"

namespace velto::renderer {

namespace {

bool IsAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string TrimAsciiWhitespace(std::string_view text) {
  while (!text.empty() && IsAsciiWhitespace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsAsciiWhitespace(text.back())) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// A run of whitespace becomes one space, written only when another character follows, so leading
// and trailing runs vanish: "  a \n b " gives "a b".
std::string CollapseWhitespace(std::string_view text) {
  std::string out;
  bool pending_space = false;
  for (char c : text) {
    if (IsAsciiWhitespace(c)) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) {
      out += ' ';
      pending_space = false;
    }
    out += c;
  }
  return out;
}

// Null means the attribute is absent; one written without a value gives an empty string. The
// pointer lives only as long as the gumbo output.
const char* Attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* attribute =
      gumbo_get_attribute(&element.attributes, name);
  return attribute ? attribute->value : nullptr;
}

bool HasAttribute(const GumboElement& element, const char* name) {
  return Attribute(element, name) != nullptr;
}

std::u16string AttributeText(const GumboElement& element, const char* name) {
  const char* value = Attribute(element, name);
  return value ? UTF8ToUTF16(value) : std::u16string();
}

// The null test must come first, because a string_view cannot be built from a null pointer.
bool IsBlank(const char* value) {
  return !value || TrimAsciiWhitespace(value).empty();
}

// Classic scripts only: a data block (text/template, application/json...)
// or a module never runs as a classic script.
bool IsJavaScript(const GumboElement& script) {
  static constexpr std::array<std::string_view, 16> kJavaScriptTypes = {
      "application/ecmascript",
      "application/javascript",
      "application/x-ecmascript",
      "application/x-javascript",
      "text/ecmascript",
      "text/javascript",
      "text/javascript1.0",
      "text/javascript1.1",
      "text/javascript1.2",
      "text/javascript1.3",
      "text/javascript1.4",
      "text/javascript1.5",
      "text/jscript",
      "text/livescript",
      "text/x-ecmascript",
      "text/x-javascript",
  };
  // A type attribute wins over language even when it is empty. With no type,
  // language="JavaScript1.2" becomes "text/javascript1.2", which is in the list. If neither says
  // anything, the string stays empty and the script counts as JavaScript.
  std::string type;
  if (const char* type_attribute = Attribute(script, "type")) {
    type = type_attribute;
  } else if (const char* language = Attribute(script, "language");
             language && *language) {
    type = std::string("text/") + language;
  }
  // The whole value must match, so "module" or a type followed by parameters is rejected, while "
  // Text/JavaScript " passes.
  type = ToLowerAscii(TrimAsciiWhitespace(type));
  return type.empty() ||
         std::find(kJavaScriptTypes.begin(), kJavaScriptTypes.end(), type) !=
             kJavaScriptTypes.end();
}

// Compares whole tokens, so "stylesheets" does not match "stylesheet". Only the attribute is
// lower-cased; |token| must be passed in lower case.
bool HasRelToken(const GumboElement& element, std::string_view token) {
  const char* rel = Attribute(element, "rel");
  if (!rel) {
    return false;
  }
  std::string lower = ToLowerAscii(rel);
  std::string_view rest = lower;
  while (!rest.empty()) {
    size_t begin = 0;
    while (begin < rest.size() && IsAsciiWhitespace(rest[begin])) {
      ++begin;
    }
    size_t end = begin;
    while (end < rest.size() && !IsAsciiWhitespace(rest[end])) {
      ++end;
    }
    if (end > begin && rest.substr(begin, end - begin) == token) {
      return true;
    }
    // A non-empty rest always has |end| above zero, as either a space or a token character was
    // passed, so the loop makes progress.
    rest.remove_prefix(end);
  }
  return false;
}

// Text and whitespace children, joined; |first_line| is where they begin.
std::string ChildText(const GumboNode& node, int* first_line) {
  std::string text;
  const GumboVector& children = node.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    // CDATA counts as text too, since a script inside SVG may wrap its source in it. Child
    // elements are passed over and their text is not gathered.
    if (child->type != GUMBO_NODE_TEXT &&
        child->type != GUMBO_NODE_WHITESPACE &&
        child->type != GUMBO_NODE_CDATA) {
      continue;
    }
    // Set only while nothing has been gathered; with no text children the caller's value stays, so
    // callers preset a fallback.
    if (text.empty() && first_line) {
      *first_line = static_cast<int>(child->v.text.start_pos.line);
    }
    text += child->v.text.text;
  }
  return text;
}

// Destroys with the same options that Parse() parsed with, because they carry the allocator
// functions. unique_ptr does not call it for a null output.
struct GumboOutputDeleter {
  void operator()(GumboOutput* output) const {
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
};

}  // namespace

HtmlDocument HtmlDocument::Parse(std::string_view utf8_html) {
  HtmlDocument document;
  std::unique_ptr<GumboOutput, GumboOutputDeleter> output(
      gumbo_parse_with_options(&kGumboDefaultOptions, utf8_html.data(),
                               utf8_html.size()));
  // A failed parse gives an empty document, not an error.
  if (!output) {
    return document;
  }

  // Depth first, children pushed in reverse, so items come in document order.
  std::vector<const GumboNode*> pending = {output->document};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    const GumboVector* children = nullptr;
    if (node->type == GUMBO_NODE_DOCUMENT) {
      children = &node->v.document.children;
    } else if (node->type == GUMBO_NODE_ELEMENT) {
      children = &node->v.element.children;
    } else {
      // Text, comments, and <template> contents, which are inert.
      continue;
    }
    // Counts down from length to 1 and reads i - 1, so the unsigned index never wraps. For head
    // and body, body is pushed first and head is popped first.
    for (unsigned i = children->length; i > 0; --i) {
      pending.push_back(static_cast<const GumboNode*>(children->data[i - 1]));
    }
    if (node->type != GUMBO_NODE_ELEMENT) {
      continue;
    }

    const GumboElement& element = node->v.element;
    // The same tag name can occur inside SVG or MathML; an SVG title, for one, must not become the
    // document's title.
    bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
    int element_line = static_cast<int>(element.start_pos.line);
    switch (element.tag) {
      case GUMBO_TAG_TITLE:
        // The first title counts even when it is empty, which is why a flag is kept instead of
        // testing the string.
        if (html && !document.has_title_) {
          document.has_title_ = true;
          document.title_ =
              UTF8ToUTF16(CollapseWhitespace(ChildText(*node, nullptr)));
        }
        break;
      case GUMBO_TAG_BASE:
        // A base without href is passed over and leaves the place to a later one; an empty href
        // does take it.
        if (html && !document.has_base_href_ && HasAttribute(element, "href")) {
          document.has_base_href_ = true;
          document.base_href_ = AttributeText(element, "href");
        }
        break;
      case GUMBO_TAG_SCRIPT: {
        if (element.tag_namespace == GUMBO_NAMESPACE_MATHML ||
            !IsJavaScript(element)) {
          break;
        }
        HtmlItem item;
        item.kind = HtmlItem::Kind::kScript;
        item.line = element_line;
        // Presence decides, not content: with an empty src the script is still external and its
        // inline text is ignored.
        if (HasAttribute(element, "src")) {
          item.has_src = true;
          item.url = AttributeText(element, "src");
        } else {
          item.source = UTF8ToUTF16(ChildText(*node, &item.line));
        }
        document.items_.push_back(std::move(item));
        break;
      }
      case GUMBO_TAG_IFRAME: {
        if (!html) {
          break;
        }
        HtmlItem item;
        item.kind = HtmlItem::Kind::kIframe;
        item.line = element_line;
        // A frame without a usable src still gets an item, unlike an image or a style sheet, which
        // is dropped when its URL is blank.
        item.url = IsBlank(Attribute(element, "src"))
                       ? u"about:blank"
                       : AttributeText(element, "src");
        item.name = AttributeText(element, "name");
        document.items_.push_back(std::move(item));
        break;
      }
      case GUMBO_TAG_IMG:
        if (html && !IsBlank(Attribute(element, "src"))) {
          HtmlItem item;
          item.kind = HtmlItem::Kind::kImage;
          item.line = element_line;
          item.url = AttributeText(element, "src");
          document.items_.push_back(std::move(item));
        }
        break;
      case GUMBO_TAG_LINK:
        // Alternate style sheets are not loaded until chosen.
        if (html && HasRelToken(element, "stylesheet") &&
            !HasRelToken(element, "alternate") &&
            !IsBlank(Attribute(element, "href"))) {
          HtmlItem item;
          item.kind = HtmlItem::Kind::kStylesheet;
          item.line = element_line;
          item.url = AttributeText(element, "href");
          document.items_.push_back(std::move(item));
        }
        break;
      default:
        break;
    }
  }
  return document;
}

}  // namespace velto::renderer
