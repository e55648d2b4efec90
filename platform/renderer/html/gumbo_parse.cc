/*
 * Parses the source once, then, with scripting on, repeats a cycle: find the earliest noscript not
 * yet handled, overwrite its name in source_, note its offsets in raw_noscripts_, and parse again.
 * Substitutes have the length of the name they replace, so offsets into source_ also hold in
 * original_ and across parses. RawNoscriptText relies on this to match an element of the final
 * tree by its start offset and read its text from original_.
 */
#include "platform/renderer/html/gumbo_parse.h"

#include <utility>

#include "platform/common/string_util.h"

namespace velto::renderer::dom {

namespace {

constexpr size_t kNameLength = 8;  // "noscript", "noframes", "noembed "

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(const std::string& text,
                            size_t at,
                            std::string_view word) {
  if (at + word.size() > text.size()) {
    return false;
  }
  for (size_t i = 0; i < word.size(); ++i) {
    if (LowerAscii(text[at + i]) != word[i]) {
      return false;
    }
  }
  return true;
}

bool ContainsIgnoringCase(const std::string& text, std::string_view word) {
  // Adding on the left avoids the unsigned wrap that a subtraction would give for text shorter
  // than the word.
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (StartsWithIgnoringCase(text, i, word)) {
      return true;
    }
  }
  return false;
}

// What ends an end tag's name in raw text: whitespace, '/' or '>' (CR
// counts, as input turns it into LF first).
bool EndsTagName(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' ||
         c == '/' || c == '>';
}

// The first "</name" at or after |from| that ends raw text, or npos.
size_t FindEndTag(const std::string& text, size_t from, std::string_view name) {
  for (size_t i = from; i + 2 + name.size() <= text.size(); ++i) {
    if (text[i] != '<' || text[i + 1] != '/') {
      continue;
    }
    if (!StartsWithIgnoringCase(text, i + 2, name)) {
      continue;
    }
    // The name must end here: "</noscripts>" does not close a noscript, and neither does a name
    // cut off by the end of the text.
    size_t after = i + 2 + name.size();
    if (after < text.size() && EndsTagName(text[after])) {
      return i;
    }
  }
  return std::string::npos;
}

// Templates keep their children in the element member too, so a noscript inside a template is
// found as well.
const GumboVector* ChildrenOf(const GumboNode& node) {
  if (node.type == GUMBO_NODE_DOCUMENT) {
    return &node.v.document.children;
  }
  if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE) {
    return &node.v.element.children;
  }
  return nullptr;
}

}  // namespace

GumboParse::GumboParse(std::string utf8,
                       bool scripting,
                       GumboTag context,
                       GumboNamespaceEnum context_namespace)
    : original_(std::move(utf8)),
      source_(original_),
      options_(kGumboDefaultOptions) {
  // Errors are not read: recording them costs time and memory.
  options_.max_errors = 0;
  // Must come before the first Parse, so that blocks are allocated and freed through the same
  // list.
  allocations_.UseFor(&options_);
  options_.fragment_context = context;
  options_.fragment_namespace = context_namespace;
  output_ = Parse();
  if (!scripting || !ContainsIgnoringCase(original_, "noscript")) {
    return;
  }
  size_t from = 0;
  bool in_head = false;
  while (const GumboNode* noscript = FirstNoscript(from, &in_head)) {
    const GumboElement& element = noscript->v.element;
    // Offsets are copied out now because Destroy below frees the tree |element| belongs to. For
    // "<noscript>a</noscript>" at 0, the tag is 10 long, so the text begins at 10 and ends at 11.
    size_t start = element.start_pos.offset;
    size_t text_begin = start + element.original_tag.length;
    size_t end_tag = FindEndTag(original_, text_begin, "noscript");
    // An unclosed noscript runs to the end of the source.
    size_t text_end = end_tag == std::string::npos ? original_.size() : end_tag;
    const std::string_view substitute = in_head ? "noframes" : "noembed ";
    // Skips the '<'. The space ending "noembed " fills the eighth place and simply separates the
    // name from what follows.
    source_.replace(start + 1, kNameLength, substitute);
    if (end_tag != std::string::npos) {
      // Skips the "</".
      source_.replace(end_tag + 2, kNameLength, substitute);
    }
    // The substitute's own end tag inside the text must not end it there;
    // the text is read from the original anyway.
    std::string_view name = in_head ? "noframes" : "noembed";
    for (size_t at = FindEndTag(source_, text_begin, name);
         at != std::string::npos && at < text_end;
         at = FindEndTag(source_, at + 1, name)) {
      // Changes the last letter of the name, so "</noembed>" becomes "</noembex>" and no longer
      // closes the element; the length stays the same.
      source_[at + 1 + name.size()] = 'x';
    }
    raw_noscripts_.push_back({start, text_begin, text_end});
    // Moves past this element's text, so each round starts further on and the loop ends.
    from = text_end;
    Destroy();
    output_ = Parse();
  }
}

GumboParse::~GumboParse() {
  Destroy();
}

GumboOutput* GumboParse::Parse() {
  return gumbo_parse_with_options(&options_, source_.data(), source_.size());
}

// Gumbo's own teardown goes first, as it walks blocks that ReleaseAll would free. Clearing output_
// makes a second call do nothing.
void GumboParse::Destroy() {
  if (output_) {
    gumbo_destroy_output(&options_, output_);
    output_ = nullptr;
    allocations_.ReleaseAll();
  }
}

const GumboNode* GumboParse::FirstNoscript(size_t from, bool* in_head) const {
  const GumboNode* first = nullptr;
  // Visiting order does not matter, since the smallest start offset is picked below. An explicit
  // stack keeps deep nesting off the call stack.
  std::vector<const GumboNode*> pending = {output_->document};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    const GumboVector* children = ChildrenOf(*node);
    if (!children) {
      continue;
    }
    for (unsigned i = 0; i < children->length; ++i) {
      pending.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    if (node->type != GUMBO_NODE_ELEMENT) {
      continue;
    }
    const GumboElement& element = node->v.element;
    // Leaves out noscripts in foreign content, ones without a source tag, and ones before |from|.
    if (element.tag != GUMBO_TAG_NOSCRIPT ||
        element.tag_namespace != GUMBO_NAMESPACE_HTML ||
        element.original_tag.length == 0 || element.start_pos.offset < from) {
      continue;
    }
    if (!first ||
        element.start_pos.offset < first->v.element.start_pos.offset) {
      first = node;
    }
  }
  if (first) {
    const GumboNode* parent = first->parent;
    *in_head = parent && parent->type == GUMBO_NODE_ELEMENT &&
               parent->v.element.tag == GUMBO_TAG_HEAD &&
               parent->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
  }
  return first;
}

std::optional<std::u16string> GumboParse::RawNoscriptText(
    const GumboElement& element) const {
  if (raw_noscripts_.empty() ||
      (element.tag != GUMBO_TAG_NOFRAMES && element.tag != GUMBO_TAG_NOEMBED) ||
      element.tag_namespace != GUMBO_NAMESPACE_HTML) {
    return std::nullopt;
  }
  for (const RawNoscript& raw : raw_noscripts_) {
    // A noframes or noembed the page wrote itself matches no recorded offset and so gives nullopt.
    if (raw.start_tag != element.start_pos.offset) {
      continue;
    }
    // As the input stream gives raw text: CR and CRLF as LF, NUL as
    // U+FFFD.
    std::string text;
    text.reserve(raw.text_end - raw.text_begin);
    for (size_t i = raw.text_begin; i < raw.text_end; ++i) {
      char c = original_[i];
      if (c == '\r') {
        text += '\n';
        // Skips the LF of a CRLF pair, so "a\r\nb" gives "a\nb" with one line break.
        if (i + 1 < raw.text_end && original_[i + 1] == '\n') {
          ++i;
        }
      } else if (c == '\0') {
        text += "\xEF\xBF\xBD";
      } else {
        text += c;
      }
    }
    return UTF8ToUTF16(text);
  }
  return std::nullopt;
}

}  // namespace velto::renderer::dom
