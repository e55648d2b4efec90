// HtmlDocument::Parse over gumbo, the reader of both builds.
#include "platform/renderer/html/html_document.h"

#include <gumbo.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/ascii.h"
#include "platform/common/string_util.h"
#include "platform/renderer/html/html_text.h"

namespace velto::renderer {

namespace {

// Null means the attribute is absent, while a present attribute without a value gives an empty
// string. HasAttribute depends on that difference. The pointer belongs to the gumbo output and
// dies with it.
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

// Keeps an absent attribute apart from an empty one, which AttributeText merges into an empty
// string.
std::optional<std::string_view> Value(const GumboElement& element,
                                      const char* name) {
  if (const char* value = Attribute(element, name)) {
    return value;
  }
  return std::nullopt;
}

bool IsMissingOrBlank(const char* value) {
  return !value || IsBlank(value);
}

// Passes absent type and language attributes as nullopt, not as empty strings, so IsClassicScript
// can tell the two apart.
bool IsJavaScript(const GumboElement& script) {
  return IsClassicScript(Value(script, "type"), Value(script, "language"));
}

// Without a rel attribute no token matches, so a link lacking one is never taken for a style
// sheet.
bool HasRelToken(const GumboElement& element, std::string_view token) {
  const char* rel = Attribute(element, "rel");
  return rel && HasToken(rel, token);
}

// Text and whitespace children, joined; |first_line| is where they begin.
std::string ChildText(const GumboNode& node, int* first_line) {
  std::string text;
  const GumboVector& children = node.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type != GUMBO_NODE_TEXT &&
        child->type != GUMBO_NODE_WHITESPACE &&
        child->type != GUMBO_NODE_CDATA) {
      continue;
    }
    // Set only while nothing has been gathered, so later pieces leave the line alone. With no text
    // child it is not written, and the caller's value stands.
    if (text.empty() && first_line) {
      *first_line = static_cast<int>(child->v.text.start_pos.line);
    }
    text += child->v.text.text;
  }
  return text;
}

// Must destroy with the same options the parse used, since they carry the allocator that made the
// blocks.
struct GumboOutputDeleter {
  void operator()(GumboOutput* output) const {
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
};

}  // namespace

// static
HtmlDocument HtmlDocument::Parse(std::string_view utf8_html,
                                 TextEncoding encoding) {
  HtmlDocument document;
  // Set before parsing, so even the early return below hands back a document that knows its
  // encoding.
  document.encoding_ = encoding;
  std::unique_ptr<GumboOutput, GumboOutputDeleter> output(
      gumbo_parse_with_options(&kGumboDefaultOptions, utf8_html.data(),
                               utf8_html.size()));
  if (!output) {
    return document;
  }

  // Depth first, children pushed in reverse, so items come in document order.
  std::vector<const GumboNode*> pending = {output->document};
  // An explicit stack instead of recursion, so deeply nested markup cannot exhaust the call stack.
  // A node is handled when popped, before its children: for "<script></script><img src=a>" the
  // script item comes first.
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    const GumboVector* children = nullptr;
    if (node->type == GUMBO_NODE_DOCUMENT) {
      children = &node->v.document.children;
    } else if (node->type == GUMBO_NODE_ELEMENT) {
      // Gumbo parses as if script were off; with it on, a <noscript>'s
      // content is text, neither loaded nor run.
      if (node->v.element.tag == GUMBO_TAG_NOSCRIPT &&
          node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML) {
        // Skipping here, before the children are pushed, drops the whole subtree, so a noscript
        // image never becomes an item.
        continue;
      }
      children = &node->v.element.children;
    } else {
      // Text, comments, and <template> contents, which are inert.
      continue;
    }
    // Counts down with i - 1 as the index, because an unsigned counter tested for i >= 0 would
    // never stop.
    for (unsigned i = children->length; i > 0; --i) {
      pending.push_back(static_cast<const GumboNode*>(children->data[i - 1]));
    }
    // The document node has only children to offer; the element fields below are valid for
    // elements alone.
    if (node->type != GUMBO_NODE_ELEMENT) {
      continue;
    }

    const GumboElement& element = node->v.element;
    bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
    int element_line = static_cast<int>(element.start_pos.line);
    switch (element.tag) {
      case GUMBO_TAG_TITLE:
        // The flag, not the text, marks the title as found, so an empty first title still shuts
        // out later ones. An SVG title does not count.
        if (html && !document.has_title_) {
          document.has_title_ = true;
          document.title_ =
              UTF8ToUTF16(CollapseWhitespace(ChildText(*node, nullptr)));
        }
        break;
      case GUMBO_TAG_BASE:
        // A base without href is passed over, and a later one that has it can still be used. An
        // empty href counts as present.
        if (html && !document.has_base_href_ && HasAttribute(element, "href")) {
          document.has_base_href_ = true;
          document.base_href_ = AttributeText(element, "href");
        }
        break;
      case GUMBO_TAG_SCRIPT: {
        // Scripts in HTML and in SVG are both taken. Types that are not classic JavaScript, such
        // as data blocks, give no item.
        if (element.tag_namespace == GUMBO_NAMESPACE_MATHML ||
            !IsJavaScript(element)) {
          break;
        }
        HtmlItem item;
        item.kind = HtmlItem::Kind::kScript;
        // The element's line is the starting value; ChildText replaces it below when an inline
        // script has text.
        item.line = element_line;
        // Tests for presence, not content: "<script src>" sets has_src with an empty url, and its
        // inline text is not kept.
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
        // A frame is recorded even without a usable src, unlike an image, which is then left out.
        item.url = IsMissingOrBlank(Attribute(element, "src"))
                       ? u"about:blank"
                       : AttributeText(element, "src");
        item.name = AttributeText(element, "name");
        document.items_.push_back(std::move(item));
        break;
      }
      case GUMBO_TAG_IMG:
        // The url is stored as written, surrounding spaces included; the blank test only decides
        // whether there is an item.
        if (html && !IsMissingOrBlank(Attribute(element, "src"))) {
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
            !IsMissingOrBlank(Attribute(element, "href"))) {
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
