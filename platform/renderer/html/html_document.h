// What the renderer needs of a parsed HTML document: its title and, in
// document order, the scripts to run, the frames to load and the resources to
// fetch.
#ifndef PLATFORM_RENDERER_HTML_HTML_DOCUMENT_H_
#define PLATFORM_RENDERER_HTML_HTML_DOCUMENT_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/renderer/encoding/text_encoding.h"

namespace velto::renderer {

struct HtmlItem {
  enum class Kind { kScript, kIframe, kImage, kStylesheet };

  Kind kind = Kind::kScript;
  // The src or href attribute as written. For a script, only when has_src;
  // for an iframe, "about:blank" when it is missing or blank.
  std::u16string url;
  // A script with a src attribute runs that resource (even an empty one,
  // which fails) and never its inline text.
  bool has_src = false;
  // An inline script's text.
  std::u16string source;
  // 1-based line of the inline text's first character, else of the element.
  int line = 0;
  // An iframe's name attribute.
  std::u16string name;
};

class HtmlDocument {
 public:
  // Never fails: malformed HTML is recovered from as a browser does (by
  // gumbo). |encoding| is what the text was decoded from (DecodeHtml).
  static HtmlDocument Parse(std::string_view utf8_html,
                            TextEncoding encoding = TextEncoding::kUtf8);

  // What the document's bytes were read as: its document.characterSet.
  TextEncoding encoding() const { return encoding_; }

  // Text of the first <title>, whitespace collapsed and trimmed.
  const std::u16string& title() const { return title_; }
  bool has_title() const { return has_title_; }
  // The first <base href>, which relative URLs of the document resolve
  // against.
  const std::u16string& base_href() const { return base_href_; }
  bool has_base_href() const { return has_base_href_; }
  const std::vector<HtmlItem>& items() const { return items_; }

 private:
  std::u16string title_;
  bool has_title_ = false;
  std::u16string base_href_;
  bool has_base_href_ = false;
  std::vector<HtmlItem> items_;
  TextEncoding encoding_ = TextEncoding::kUtf8;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_HTML_HTML_DOCUMENT_H_
