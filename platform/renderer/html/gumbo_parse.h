// One gumbo parse of a document or a fragment, read as a browser with
// scripting on reads it. Gumbo always parses as if scripting were off, so
// when scripting is on each <noscript> (outside foreign content) is parsed
// again as raw text: its name is swapped in the source for one of the same
// length that the tree builder handles as scripting-on treats noscript at
// that place (noframes in head, noembed elsewhere: both raw text, the
// first kept in head), and the element that comes of it is read back as a
// noscript whose one Text child is the source up to its end tag. Each
// noscript costs one more parse; markup without the word costs none.
#ifndef PLATFORM_RENDERER_HTML_GUMBO_PARSE_H_
#define PLATFORM_RENDERER_HTML_GUMBO_PARSE_H_

#include <gumbo.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/renderer/html/gumbo_allocations.h"

namespace velto::renderer::dom {

class GumboParse {
 public:
  // |context| is GUMBO_TAG_LAST for a document.
  GumboParse(std::string utf8,
             bool scripting,
             GumboTag context = GUMBO_TAG_LAST,
             GumboNamespaceEnum context_namespace = GUMBO_NAMESPACE_HTML);
  ~GumboParse();
  GumboParse(const GumboParse&) = delete;
  GumboParse& operator=(const GumboParse&) = delete;

  const GumboOutput& output() const { return *output_; }
  // The text of |element| when it is a noscript read as raw text: the
  // element to build as a noscript with that one child instead of its own.
  std::optional<std::u16string> RawNoscriptText(
      const GumboElement& element) const;

 private:
  struct RawNoscript {
    size_t start_tag;
    size_t text_begin;
    size_t text_end;
  };

  GumboOutput* Parse();
  void Destroy();
  // The first noscript in source order from |from| that scripting-on reads
  // as raw text, with whether it sits in head.
  const GumboNode* FirstNoscript(size_t from, bool* in_head) const;

  const std::string original_;
  // What gumbo parsed: |original_| with the noscripts renamed.
  std::string source_;
  GumboAllocations allocations_;
  GumboOptions options_;
  GumboOutput* output_ = nullptr;
  std::vector<RawNoscript> raw_noscripts_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_HTML_GUMBO_PARSE_H_
