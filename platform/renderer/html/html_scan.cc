// HtmlDocument::Scan: tags and their attributes read in one pass, with the
// raw-text elements (script, style, title, textarea) skipped whole.
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "platform/common/ascii.h"
#include "platform/common/string_util.h"
#include "platform/renderer/html/html_document.h"
#include "platform/renderer/html/html_text.h"

namespace velto::renderer {
namespace {

using Attributes = std::map<std::string, std::string>;

// Tells a start tag from a plain '<' in text, as in "a < b".
bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void AppendCodePoint(uint32_t code_point, std::string* out) {
  // HTML reads these references as U+FFFD, and AppendUTF8 takes only
  // scalar values.
  if (code_point == 0 || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF))
    code_point = 0xFFFD;
  AppendUTF8(static_cast<char32_t>(code_point), out);
}

// Numeric references and the few named ones that titles and URLs use.
std::string DecodeEntities(std::string_view text) {
  // The transparent std::less<> lets find() take a string_view without building a string. Names
  // match by exact case, so "&AMP;" stays as written.
  static const std::map<std::string, uint32_t, std::less<>> kNamed = {
      {"amp", '&'},       {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
      {"apos", '\''},     {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},
      {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013},
  };
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    // The semicolon may lie far ahead, making |name| a long stretch of text that matches nothing.
    // With no semicolon |name| is empty, which matches nothing either.
    const size_t semicolon = text.find(';', amp);
    std::string_view name = semicolon == std::string_view::npos
                                ? std::string_view()
                                : text.substr(amp + 1, semicolon - amp - 1);
    std::optional<uint32_t> code_point;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits(name.substr(hex ? 2 : 1));
      // At most eight digits keeps the value within 0xFFFFFFFF, so it fits uint32_t, and with the
      // character check std::stoul cannot throw. "&#x41;" gives the digits "41" in base 16, which
      // is 65, 'A'.
      if (!digits.empty() && digits.size() <= 8 &&
          digits.find_first_not_of(hex ? "0123456789abcdefABCDEF"
                                       : "0123456789") == std::string::npos)
        code_point =
            static_cast<uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10));
    } else if (auto it = kNamed.find(name); it != kNamed.end()) {
      code_point = it->second;
    }
    // Only the '&' is consumed, so a reference inside the rejected stretch is still found: in "&x
    // &lt;" the name "x &lt" fails, the scan resumes at "x", and the result is "&x <".
    if (!code_point) {
      out += '&';
      i = amp + 1;
      continue;
    }
    AppendCodePoint(*code_point, &out);
    // Decoded output is not read again, so "&amp;lt;" becomes "&lt;" and not "<".
    i = semicolon + 1;
  }
  return out;
}

// The pointer refers into the map and is valid only as long as the map is.
const std::string* Find(const Attributes& attributes, const char* name) {
  auto it = attributes.find(name);
  return it == attributes.end() ? nullptr : &it->second;
}

std::optional<std::string_view> Value(const Attributes& attributes,
                                      const char* name) {
  if (const std::string* value = Find(attributes, name))
    return *value;
  return std::nullopt;
}

bool IsMissingOrBlank(const std::string* value) {
  return !value || IsBlank(*value);
}

bool IsJavaScript(const Attributes& attributes) {
  return IsClassicScript(Value(attributes, "type"),
                         Value(attributes, "language"));
}

bool HasRelToken(const Attributes& attributes, std::string_view token) {
  const std::string* rel = Find(attributes, "rel");
  return rel && HasToken(*rel, token);
}

class Scanner {
 public:
  // Only a view is kept: the markup must outlive the scanner and the views Text() returns.
  explicit Scanner(std::string_view html) : html_(html) {}

  // Calls |on_tag| with each start tag's lower-case name, its attributes,
  // its offset and the offset just past it; |on_tag| returns where scanning
  // goes on.
  template <typename OnTag>
  void Run(OnTag on_tag) {
    size_t i = 0;
    while ((i = html_.find('<', i)) != std::string_view::npos) {
      // A comment is skipped whole, so tags inside it are not reported; an unclosed one takes the
      // rest of the input.
      if (html_.substr(i, 4) == "<!--") {
        const size_t end = html_.find("-->", i + 4);
        i = end == std::string_view::npos ? html_.size() : end + 3;
        continue;
      }
      // Doctypes, processing instructions and end tags carry nothing that is collected. With no
      // tree to close, an end tag is just skipped to its '>'.
      if (i + 1 < html_.size() &&
          (html_[i + 1] == '!' || html_[i + 1] == '?' || html_[i + 1] == '/')) {
        const size_t end = html_.find('>', i + 1);
        i = end == std::string_view::npos ? html_.size() : end + 1;
        continue;
      }
      if (i + 1 >= html_.size() || !IsAsciiLetter(html_[i + 1])) {
        ++i;
        continue;
      }
      size_t pos = i + 1;
      std::string name = ReadName(&pos);
      Attributes attributes = ReadAttributes(&pos);
      // |pos| is now past the tag. The callback must return an offset beyond |i|, or the same tag
      // would be found again without end.
      i = on_tag(name, attributes, i, pos);
    }
  }

  // The offset of the "</name" that ends a raw-text element starting at
  // |from|, or the end of the input.
  size_t FindEndTag(std::string_view name, size_t from) const {
    size_t at = from;
    while ((at = html_.find("</", at)) != std::string_view::npos) {
      // The name must be followed by whitespace, '>', '/' or the end of input, so "</scripts>"
      // does not end a script. Both tests of |after| against the size come before html_[after] is
      // read.
      const size_t after = at + 2 + name.size();
      if (after <= html_.size() &&
          EqualsIgnoringAsciiCase(html_.substr(at + 2, name.size()), name) &&
          (after == html_.size() || IsAsciiWhitespace(html_[after]) ||
           html_[after] == '>' || html_[after] == '/'))
        return at;
      at += 2;
    }
    return html_.size();
  }

  // Past the '>' that closes a tag at or after |from|.
  size_t SkipTag(size_t from) const {
    const size_t end = html_.find('>', from);
    return end == std::string_view::npos ? html_.size() : end + 1;
  }

  // Asked in increasing order, so each call counts only what is new; an
  // earlier offset recounts from the start.
  int LineAt(size_t offset) {
    if (offset < counted_to_) {
      counted_to_ = 0;
      line_ = 1;
    }
    line_ += static_cast<int>(
        std::count(html_.begin() + counted_to_, html_.begin() + offset, '\n'));
    counted_to_ = offset;
    return line_;
  }

  // |end| must not be less than |begin|, or the unsigned length would wrap. FindEndTag() keeps to
  // this by never returning less than its |from|.
  std::string_view Text(size_t begin, size_t end) const {
    return html_.substr(begin, end - begin);
  }

 private:
  // Stopping at '/' makes "<br/>" read as "br". The name is lower-cased because Scan() compares it
  // with lower-case literals.
  std::string ReadName(size_t* pos) const {
    std::string name;
    while (*pos < html_.size() && !IsAsciiWhitespace(html_[*pos]) &&
           html_[*pos] != '>' && html_[*pos] != '/')
      name += html_[(*pos)++];
    return ToLowerAscii(name);
  }

  Attributes ReadAttributes(size_t* pos) const {
    Attributes attributes;
    // An alias of the caller's offset, which ends up just past the tag's '>' or at the end of
    // input.
    size_t& i = *pos;
    while (i < html_.size()) {
      while (i < html_.size() &&
             (IsAsciiWhitespace(html_[i]) || html_[i] == '/'))
        ++i;
      if (i >= html_.size() || html_[i] == '>') {
        i = std::min(i + 1, html_.size());
        break;
      }
      // Each round moves forward: if the name comes out empty the current character is '=', which
      // is consumed below.
      std::string name;
      while (i < html_.size() && !IsAsciiWhitespace(html_[i]) &&
             html_[i] != '>' && html_[i] != '=' &&
             (html_[i] != '/' || name.empty()))
        name += html_[i++];
      // Whitespace is allowed around '='. In "<script defer src=a.js>" the character after the gap
      // is 's', so defer gets an empty value and src is read in the next round.
      while (i < html_.size() && IsAsciiWhitespace(html_[i]))
        ++i;
      std::string value;
      if (i < html_.size() && html_[i] == '=') {
        ++i;
        while (i < html_.size() && IsAsciiWhitespace(html_[i]))
          ++i;
        if (i < html_.size() && (html_[i] == '"' || html_[i] == '\'')) {
          // A quoted value may contain '>' and newlines. Without a closing quote it runs to the
          // end of input, and std::min keeps the offset in range.
          const char quote = html_[i++];
          const size_t end = html_.find(quote, i);
          const size_t stop =
              end == std::string_view::npos ? html_.size() : end;
          value = std::string(html_.substr(i, stop - i));
          i = std::min(stop + 1, html_.size());
        } else {
          // A slash belongs to an unquoted value, so "href=/a/b>" gives "/a/b".
          while (i < html_.size() && !IsAsciiWhitespace(html_[i]) &&
                 html_[i] != '>')
            value += html_[i++];
        }
      }
      // The first of two equal names counts, as in a browser.
      attributes.emplace(ToLowerAscii(name), DecodeEntities(value));
    }
    return attributes;
  }

  std::string_view html_;
  // line_ is 1 plus the number of newlines before counted_to_; the two must change together.
  size_t counted_to_ = 0;
  int line_ = 1;
};

}  // namespace

// static
HtmlDocument HtmlDocument::Scan(std::string_view utf8_html) {
  HtmlDocument document;
  Scanner scanner(utf8_html);
  scanner.Run([&](const std::string& tag, const Attributes& attributes,
                  size_t start, size_t after) -> size_t {
    const int line = scanner.LineAt(start);
    auto add = [&](HtmlItem::Kind kind, const std::string& url) {
      HtmlItem item;
      item.kind = kind;
      item.line = line;
      item.url = UTF8ToUTF16(url);
      document.items_.push_back(std::move(item));
    };
    // The content of these elements is not scanned for tags, so an "<img>" in a script's string
    // adds no item. Only title and script have anything recorded.
    if (tag == "script" || tag == "style" || tag == "title" ||
        tag == "textarea" || tag == "template" || tag == "xmp") {
      const size_t end = scanner.FindEndTag(tag, after);
      const std::string_view text = scanner.Text(after, end);
      if (tag == "title" && !document.has_title_) {
        document.has_title_ = true;
        // References are decoded before collapsing, so whitespace written as "&#10;" collapses
        // too. Script text below is not decoded, as HTML reads it raw.
        document.title_ = UTF8ToUTF16(CollapseWhitespace(DecodeEntities(text)));
      } else if (tag == "script" && IsJavaScript(attributes)) {
        HtmlItem item;
        item.kind = HtmlItem::Kind::kScript;
        item.line = line;
        if (const std::string* src = Find(attributes, "src")) {
          item.has_src = true;
          item.url = UTF8ToUTF16(*src);
        } else {
          item.source = UTF8ToUTF16(text);
          if (!text.empty())
            item.line = scanner.LineAt(after);
        }
        document.items_.push_back(std::move(item));
      }
      // |end| is at the "</", so this resumes past the end tag. If there was none, |end| is the
      // input's size and the scan finishes.
      return scanner.SkipTag(end);
    }
    if (tag == "base" && !document.has_base_href_) {
      if (const std::string* href = Find(attributes, "href")) {
        document.has_base_href_ = true;
        document.base_href_ = UTF8ToUTF16(*href);
      }
    } else if (tag == "iframe") {
      const std::string* src = Find(attributes, "src");
      add(HtmlItem::Kind::kIframe,
          IsMissingOrBlank(src) ? "about:blank" : *src);
      // back() is the frame that add() has just appended.
      if (const std::string* name = Find(attributes, "name"))
        document.items_.back().name = UTF8ToUTF16(*name);
    } else if (tag == "img") {
      if (const std::string* src = Find(attributes, "src");
          !IsMissingOrBlank(src))
        add(HtmlItem::Kind::kImage, *src);
    } else if (tag == "link") {
      const std::string* href = Find(attributes, "href");
      // The blank check on href also guards the dereference below, since it is true for a null
      // pointer.
      if (HasRelToken(attributes, "stylesheet") &&
          !HasRelToken(attributes, "alternate") && !IsMissingOrBlank(href))
        add(HtmlItem::Kind::kStylesheet, *href);
    }
    return after;
  });
  return document;
}

}  // namespace velto::renderer
