// HtmlDocument::Scan: tags and their attributes read in one pass, with the
// raw-text elements (script, style, title, textarea) skipped whole.
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>

#include "platform/common/ascii.h"
#include "platform/common/string_util.h"
#include "platform/renderer/html_document.h"

namespace velto::renderer {
namespace {

using Attributes = std::map<std::string, std::string>;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns a view into |text|, so the caller must keep the underlying string alive.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// A space is owed only once something has been written and is paid only before the next character,
// so the result neither starts nor ends with whitespace.
std::string CollapseWhitespace(std::string_view text) {
  std::string out;
  bool pending_space = false;
  for (char c : text) {
    if (IsSpace(c)) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space)
      out += ' ';
    pending_space = false;
    out += c;
  }
  return out;
}

// Zero, surrogates and values above 0x10FFFF become U+FFFD, so the UTF-16 built below is always
// well formed. Above 0xFFFF a pair is needed: 0xD7C0 is 0xD800 less the 0x40 that 0x10000 >> 10
// contributes. For 0x1F600 the high half is 0xD7C0 + 0x7D = 0xD83D and the low half is 0xDC00 |
// 0x200 = 0xDE00.
void AppendCodePoint(uint32_t code_point, std::string* out) {
  if (code_point == 0 || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF))
    code_point = 0xFFFD;
  *out += UTF16ToUTF8(
      code_point > 0xFFFF
          ? std::u16string{static_cast<char16_t>(0xD7C0 + (code_point >> 10)),
                           static_cast<char16_t>(0xDC00 | (code_point & 0x3FF))}
          : std::u16string(1, static_cast<char16_t>(code_point)));
}

// Numeric references and the few named ones that titles and URLs use.
std::string DecodeEntities(std::string_view text) {
  // std::less<> lets the lookup take a string_view without building a string. Names are
  // case-sensitive and are given without '&' and ';'.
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
    // A reference must end in a semicolon; without one the name is empty, matches nothing, and the
    // '&' is kept as text.
    const size_t semicolon = text.find(';', amp);
    std::string_view name = semicolon == std::string_view::npos
                                ? std::string_view()
                                : text.substr(amp + 1, semicolon - amp - 1);
    std::optional<uint32_t> code_point;
    // Needs at least one character after '#', so name[1] can be read. "#65" gives decimal digits
    // "65" and "#x41" gives hex digits "41"; both are 'A'.
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits(name.substr(hex ? 2 : 1));
      // Eight digits at most keep the value within 32 bits (FFFFFFFF at the largest), and the
      // character check leaves std::stoul nothing to throw on. Longer or malformed numbers stay as
      // text.
      if (!digits.empty() && digits.size() <= 8 &&
          digits.find_first_not_of(hex ? "0123456789abcdefABCDEF"
                                       : "0123456789") == std::string::npos)
        code_point =
            static_cast<uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10));
    } else if (auto it = kNamed.find(name); it != kNamed.end()) {
      code_point = it->second;
    }
    // Only the '&' is copied, not everything up to the semicolon, as a real reference may follow
    // within it. In "a=1&b=2&amp;c" the first name is "b=2&amp", which is unknown; scanning
    // resumes at "b" and the second '&' decodes, giving "a=1&b=2&c".
    if (!code_point) {
      out += '&';
      i = amp + 1;
      continue;
    }
    AppendCodePoint(*code_point, &out);
    // Decoded output is not read again, so "&amp;lt;" ends as "&lt;" and not as '<'.
    i = semicolon + 1;
  }
  return out;
}

// Classic scripts only, as Parse() decides.
bool IsJavaScript(const Attributes& attributes) {
  static constexpr std::array<std::string_view, 16> kTypes = {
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
  std::string type;
  if (auto it = attributes.find("type"); it != attributes.end())
    type = it->second;
  else if (auto lang = attributes.find("language");
           lang != attributes.end() && !lang->second.empty())
    type = "text/" + lang->second;
  // Trim() returns a view into |type|, so it is copied into a new string before |type| is
  // assigned.
  type = ToLowerAscii(std::string(Trim(type)));
  return type.empty() ||
         std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

// |token| must be lower case, as only the attribute is folded. Tokens are compared whole, in any
// position.
bool HasRelToken(const Attributes& attributes, std::string_view token) {
  auto it = attributes.find("rel");
  if (it == attributes.end())
    return false;
  const std::string rel = ToLowerAscii(it->second);
  size_t i = 0;
  while (i < rel.size()) {
    while (i < rel.size() && IsSpace(rel[i]))
      ++i;
    size_t end = i;
    while (end < rel.size() && !IsSpace(rel[end]))
      ++end;
    if (end > i && std::string_view(rel).substr(i, end - i) == token)
      return true;
    i = end;
  }
  return false;
}

// Walks the input by offsets into one view, without building a tree. The view is not owned, so the
// HTML must outlive the scanner and any Text() result. Offsets handed out never exceed the input's
// size, which lets substr() and LineAt() take them unchecked.
class Scanner {
 public:
  explicit Scanner(std::string_view html) : html_(html) {}

  // Calls |on_tag| with each start tag's lower-case name, its attributes,
  // its offset and the offset just past it; |on_tag| returns where scanning
  // goes on.
  template <typename OnTag>
  void Run(OnTag on_tag) {
    size_t i = 0;
    while ((i = html_.find('<', i)) != std::string_view::npos) {
      // Comments come before the other "<!" forms because they end at "-->", not at the first '>';
      // tags inside them must not be reported. An unclosed comment takes the rest of the input.
      if (html_.substr(i, 4) == "<!--") {
        const size_t end = html_.find("-->", i + 4);
        i = end == std::string_view::npos ? html_.size() : end + 3;
        continue;
      }
      // Doctypes, processing instructions and end tags carry nothing that is reported, so they are
      // passed over up to the next '>'.
      if (i + 1 < html_.size() &&
          (html_[i + 1] == '!' || html_[i + 1] == '?' || html_[i + 1] == '/')) {
        const size_t end = html_.find('>', i + 1);
        i = end == std::string_view::npos ? html_.size() : end + 1;
        continue;
      }
      // A '<' that no letter follows is plain text, as in "a < b".
      if (i + 1 >= html_.size() || !IsAsciiLetter(html_[i + 1])) {
        ++i;
        continue;
      }
      // Both readers advance |pos|: first past the name, then past the closing '>'. The callback's
      // result becomes the next offset and must lie beyond |i|, or the same tag would be read
      // again.
      size_t pos = i + 1;
      std::string name = ReadName(&pos);
      Attributes attributes = ReadAttributes(&pos);
      i = on_tag(name, attributes, i, pos);
    }
  }

  // The offset of the "</name" that ends a raw-text element starting at
  // |from|, or the end of the input.
  size_t FindEndTag(std::string_view name, size_t from) const {
    size_t at = from;
    while ((at = html_.find("</", at)) != std::string_view::npos) {
      // Checked against the size before comparing, so a tag cut off by the end of the input is not
      // matched on a shorter piece.
      const size_t after = at + 2 + name.size();
      if (after <= html_.size() &&
          EqualsIgnoringAsciiCase(html_.substr(at + 2, name.size()), name) &&
          (after == html_.size() || IsSpace(html_[after]) ||
           html_[after] == '>' || html_[after] == '/'))
        return at;
      // The name must be followed by a space, '>', '/' or the end of the input, so "</scripts>"
      // does not end a script. On a mismatch only the "</" is passed.
      at += 2;
    }
    return html_.size();
  }

  // Past the '>' that closes a tag at or after |from|.
  size_t SkipTag(size_t from) const {
    const size_t end = html_.find('>', from);
    return end == std::string_view::npos ? html_.size() : end + 1;
  }

  // Lines start at 1, and only '\n' counts. Each call counts from the start of the input, and
  // |offset| must not exceed its size.
  int LineAt(size_t offset) const {
    return 1 + static_cast<int>(
                   std::count(html_.begin(), html_.begin() + offset, '\n'));
  }

  std::string_view Text(size_t begin, size_t end) const {
    return html_.substr(begin, end - begin);
  }

 private:
  // Stops before '/', so "<br/>" gives "br" and leaves the slash for ReadAttributes() to skip.
  std::string ReadName(size_t* pos) const {
    std::string name;
    while (*pos < html_.size() && !IsSpace(html_[*pos]) && html_[*pos] != '>' &&
           html_[*pos] != '/')
      name += html_[(*pos)++];
    return ToLowerAscii(name);
  }

  // Leaves |pos| just past the tag's '>' or at the end of the input. An attribute without a value
  // is stored as an empty string, so Find() still reports it as present. Values are decoded; names
  // are only lower-cased.
  Attributes ReadAttributes(size_t* pos) const {
    Attributes attributes;
    size_t& i = *pos;
    while (i < html_.size()) {
      while (i < html_.size() && (IsSpace(html_[i]) || html_[i] == '/'))
        ++i;
      // The clamp matters when the input ends inside a tag: i + 1 would then lie beyond the end.
      if (i >= html_.size() || html_[i] == '>') {
        i = std::min(i + 1, html_.size());
        break;
      }
      // Each round moves on: either the name takes a character, or a stray '=' is consumed below.
      std::string name;
      while (i < html_.size() && !IsSpace(html_[i]) && html_[i] != '>' &&
             html_[i] != '=' && (html_[i] != '/' || name.empty()))
        name += html_[i++];
      while (i < html_.size() && IsSpace(html_[i]))
        ++i;
      std::string value;
      if (i < html_.size() && html_[i] == '=') {
        ++i;
        while (i < html_.size() && IsSpace(html_[i]))
          ++i;
        if (i < html_.size() && (html_[i] == '"' || html_[i] == '\'')) {
          // Within quotes only the same quote ends the value, so '>' and spaces belong to it:
          // src="a>b.png" stays whole. A missing closing quote takes the rest of the input.
          const char quote = html_[i++];
          const size_t end = html_.find(quote, i);
          const size_t stop =
              end == std::string_view::npos ? html_.size() : end;
          value = std::string(html_.substr(i, stop - i));
          i = std::min(stop + 1, html_.size());
        } else {
          // An unquoted value runs to a space or '>', and a '/' is part of it, as in src=js/a.js.
          while (i < html_.size() && !IsSpace(html_[i]) && html_[i] != '>')
            value += html_[i++];
        }
      }
      // The first of two equal names counts, as in a browser.
      attributes.emplace(ToLowerAscii(name), DecodeEntities(value));
    }
    return attributes;
  }

  std::string_view html_;
};

// The pointer refers into the map and is good only while |attributes| lives, which Run() ensures
// for the length of the callback.
const std::string* Find(const Attributes& attributes, const char* name) {
  auto it = attributes.find(name);
  return it == attributes.end() ? nullptr : &it->second;
}

bool IsBlank(const std::string* value) {
  return !value || Trim(*value).empty();
}

}  // namespace

// static
HtmlDocument HtmlDocument::Scan(std::string_view utf8_html) {
  HtmlDocument document;
  Scanner scanner(utf8_html);
  scanner.Run([&](const std::string& tag, const Attributes& attributes,
                  size_t start, size_t after) -> size_t {
    const int line = scanner.LineAt(start);
    // Covers items that need only a URL and the tag's line; scripts are built by hand below
    // because they also carry source text and their own line.
    auto add = [&](HtmlItem::Kind kind, std::string url) {
      HtmlItem item;
      item.kind = kind;
      item.line = line;
      item.url = UTF8ToUTF16(url);
      document.items_.push_back(std::move(item));
    };
    // The contents of these elements are jumped over: scanning goes on past the first matching end
    // tag, so markup before it, such as "<img>" inside a script string, makes no items.
    if (tag == "script" || tag == "style" || tag == "title" ||
        tag == "textarea" || tag == "template" || tag == "xmp") {
      const size_t end = scanner.FindEndTag(tag, after);
      const std::string_view text = scanner.Text(after, end);
      if (tag == "title" && !document.has_title_) {
        document.has_title_ = true;
        // Decoding comes first, so a space written as &#32; is collapsed like a typed one. Script
        // text is stored undecoded, since references mean nothing there.
        document.title_ = UTF8ToUTF16(CollapseWhitespace(DecodeEntities(text)));
      } else if (tag == "script" && IsJavaScript(attributes)) {
        HtmlItem item;
        item.kind = HtmlItem::Kind::kScript;
        item.line = line;
        // An empty src still makes the script external, and its inline text is then ignored.
        if (const std::string* src = Find(attributes, "src")) {
          item.has_src = true;
          item.url = UTF8ToUTF16(*src);
        } else {
          item.source = UTF8ToUTF16(text);
          // Inline source is numbered from where the text begins, which differs from the tag's
          // line when attributes span several lines. An empty script keeps the tag's line.
          if (!text.empty())
            item.line = scanner.LineAt(after);
        }
        document.items_.push_back(std::move(item));
      }
      // |end| is the offset of "</", so this resumes after the end tag's '>', or at the end of the
      // input if there is none.
      return scanner.SkipTag(end);
    }
    if (tag == "base" && !document.has_base_href_) {
      // A base without href does not set the flag, so a later one can still supply the URL.
      if (const std::string* href = Find(attributes, "href")) {
        document.has_base_href_ = true;
        document.base_href_ = UTF8ToUTF16(*href);
      }
    } else if (tag == "iframe") {
      const std::string* src = Find(attributes, "src");
      // IsBlank() is true for null, so |src| is dereferenced only when it exists.
      add(HtmlItem::Kind::kIframe, IsBlank(src) ? "about:blank" : *src);
      // back() is the item that add() has just appended, so this has to follow it directly.
      if (const std::string* name = Find(attributes, "name"))
        document.items_.back().name = UTF8ToUTF16(*name);
    } else if (tag == "img") {
      // Images and style sheets with a missing or blank URL make no item at all.
      if (const std::string* src = Find(attributes, "src"); !IsBlank(src))
        add(HtmlItem::Kind::kImage, *src);
    } else if (tag == "link") {
      const std::string* href = Find(attributes, "href");
      if (HasRelToken(attributes, "stylesheet") &&
          !HasRelToken(attributes, "alternate") && !IsBlank(href))
        add(HtmlItem::Kind::kStylesheet, *href);
    }
    // Other tags have no special contents, so scanning continues inside the element.
    return after;
  });
  return document;
}

}  // namespace velto::renderer
