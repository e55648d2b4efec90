/*
 * Chooses an encoding for HTML bytes and decodes them with it. DecodeHtml prefers the transport's
 * encoding, then one declared in the markup, then UTF-8. To find a declaration, Prescanner moves a
 * single cursor, pos_, over the leading bytes and reads tags through GetAttribute, which stops on
 * the closing '>' and leaves it to the caller to step over. Once the bytes end inside a tag,
 * ran_out_ stays set and the scan gives no answer, even if a charset was already read from that
 * tag.
 */
#include "platform/renderer/html/html_encoding.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/common/ascii.h"

namespace velto::renderer {
namespace {

bool IsSpace(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

// "Extracting a character encoding from a meta element", from a content
// attribute such as "text/html; charset=gbk".
std::optional<TextEncoding> EncodingFromMetaContent(std::string_view content) {
  size_t position = 0;
  while (true) {
    size_t found = std::string_view::npos;
    // In "text/html; charset=gbk" the word is found at 11, the '=' is at 18, and the label runs
    // from 19 to 22.
    for (size_t i = position; i + 7 <= content.size(); ++i) {
      if (EqualsIgnoringAsciiCase(content.substr(i, 7), "charset")) {
        found = i;
        break;
      }
    }
    if (found == std::string_view::npos)
      return std::nullopt;
    position = found + 7;
    while (position < content.size() && IsSpace(content[position]))
      ++position;
    // The word without '=' is not a declaration, so the search goes on from here: "charset
    // charset=gbk" still gives the label gbk.
    if (position >= content.size() || content[position] != '=')
      continue;
    ++position;
    while (position < content.size() && IsSpace(content[position]))
      ++position;
    if (position >= content.size())
      return std::nullopt;
    const char first = content[position];
    if (first == '"' || first == '\'') {
      // An opening quote without its partner gives no encoding, rather than a label guessed from
      // the rest.
      const size_t close = content.find(first, position + 1);
      if (close == std::string_view::npos)
        return std::nullopt;
      return EncodingForLabel(
          content.substr(position + 1, close - position - 1));
    }
    // An unquoted label ends at whitespace or ';', so parameters after it are not taken in.
    size_t end = position;
    while (end < content.size() && !IsSpace(content[end]) &&
           content[end] != ';')
      ++end;
    return EncodingForLabel(content.substr(position, end - position));
  }
}

// The HTML Standard's "prescan a byte stream to determine its encoding",
// over the bytes it is given.
class Prescanner {
 public:
  // Holds a view only, so the bytes must outlive the scanner. The cursor is not reset, so one
  // object serves one Run.
  explicit Prescanner(std::string_view bytes) : in_(bytes) {}

  std::optional<TextEncoding> Run() {
    while (pos_ < in_.size()) {
      if (At("<!--")) {
        // The dashes of "-->" may be those of "<!--" itself.
        const size_t end = in_.find("-->", pos_ + 2);
        // An unclosed comment hides everything after it, so no later declaration can count.
        if (end == std::string_view::npos)
          return std::nullopt;
        pos_ = end + 3;
      } else if (AtMeta()) {
        // Leaves the cursor on the space or slash after "<meta", where GetAttribute can start.
        pos_ += 5;
        const std::optional<TextEncoding> found = ReadMeta();
        if (found || ran_out_)
          return found;
        // ReadMeta stopped on the tag's '>' without a usable encoding; step over it and look at
        // later tags.
        ++pos_;
      } else if (AtTag()) {
        while (pos_ < in_.size() && !IsSpace(in_[pos_]) && in_[pos_] != '>')
          ++pos_;
        // Attributes are read and thrown away so that a '>' or a "<meta" inside a quoted value is
        // not taken for markup.
        while (GetAttribute()) {
        }
        if (ran_out_ || pos_ >= in_.size())
          return std::nullopt;
        ++pos_;
      } else if (At("<!") || At("</") || At("<?")) {
        // Reached after the comment and tag tests, so this covers doctypes, processing
        // instructions and end tags with no letter after the slash.
        const size_t end = in_.find('>', pos_ + 1);
        if (end == std::string_view::npos)
          return std::nullopt;
        pos_ = end + 1;
      } else {
        ++pos_;
      }
    }
    return std::nullopt;
  }

 private:
  struct Attribute {
    std::string name;
    std::string value;
  };

  bool At(std::string_view text) const {
    // Near the end substr returns fewer characters, so the comparison fails instead of reading
    // past the bytes.
    return in_.substr(pos_, text.size()) == text;
  }

  bool AtMeta() const {
    // A byte must follow the name, which keeps "<metadata" out. A bare "<meta>" has no attributes
    // and is left to AtTag.
    return pos_ + 5 < in_.size() &&
           EqualsIgnoringAsciiCase(in_.substr(pos_, 5), "<meta") &&
           (IsSpace(in_[pos_ + 5]) || in_[pos_ + 5] == '/');
  }

  // A start or end tag.
  bool AtTag() const {
    if (pos_ + 1 >= in_.size() || in_[pos_] != '<')
      return false;
    if (IsLetter(in_[pos_ + 1]))
      return true;
    return in_[pos_ + 1] == '/' && pos_ + 2 < in_.size() &&
           IsLetter(in_[pos_ + 2]);
  }

  // The attributes of the <meta> whose name ends at |pos_|.
  std::optional<TextEncoding> ReadMeta() {
    enum class Charset { kNull, kFailure, kFound };
    std::vector<std::string> names;
    bool got_pragma = false;
    // Has three states: unset when no encoding was declared, true when it came from content and
    // needs http-equiv, false when it came from a charset attribute.
    std::optional<bool> need_pragma;
    Charset charset_state = Charset::kNull;
    TextEncoding charset = TextEncoding::kUtf8;
    while (std::optional<Attribute> attribute = GetAttribute()) {
      // The first attribute of a name wins; repeats are ignored.
      if (std::find(names.begin(), names.end(), attribute->name) != names.end())
        continue;
      names.push_back(attribute->name);
      if (attribute->name == "http-equiv") {
        got_pragma = got_pragma || attribute->value == "content-type";
      } else if (attribute->name == "content") {
        const std::optional<TextEncoding> found =
            EncodingFromMetaContent(attribute->value);
        // content never overrides a charset attribute seen earlier, not even one with an unknown
        // label.
        if (found && charset_state == Charset::kNull) {
          charset_state = Charset::kFound;
          charset = *found;
          need_pragma = true;
        }
      } else if (attribute->name == "charset") {
        const std::optional<TextEncoding> found =
            EncodingForLabel(attribute->value);
        // A charset attribute overrides an earlier content value, and an unknown label here voids
        // the whole tag.
        charset_state = found ? Charset::kFound : Charset::kFailure;
        if (found)
          charset = *found;
        need_pragma = false;
      }
    }
    if (ran_out_ || !need_pragma || (*need_pragma && !got_pragma) ||
        charset_state != Charset::kFound)
      return std::nullopt;
    // The tag was just read as single ASCII bytes, so the text cannot really be UTF-16.
    if (charset == TextEncoding::kUtf16Le || charset == TextEncoding::kUtf16Be)
      return TextEncoding::kUtf8;
    return charset;
  }

  // "Get an attribute": nullopt at the tag's '>', or when the bytes run
  // out, which ends the prescan.
  std::optional<Attribute> GetAttribute() {
    while (pos_ < in_.size() && (IsSpace(in_[pos_]) || in_[pos_] == '/'))
      ++pos_;
    if (RanOut() || in_[pos_] == '>')
      return std::nullopt;
    Attribute attribute;
    while (true) {
      if (RanOut())
        return std::nullopt;
      const char c = in_[pos_];
      // A leading '=' is not a separator but the first character of the name.
      if (c == '=' && !attribute.name.empty()) {
        ++pos_;
        return ReadValue(std::move(attribute));
      }
      if (IsSpace(c))
        break;
      if (c == '/' || c == '>')
        return attribute;
      attribute.name += Lower(c);
      ++pos_;
    }
    while (pos_ < in_.size() && IsSpace(in_[pos_]))
      ++pos_;
    if (RanOut())
      return std::nullopt;
    // No value follows: the cursor already stands on the next attribute, or on '/' or '>', and the
    // value stays empty.
    if (in_[pos_] != '=')
      return attribute;
    ++pos_;
    return ReadValue(std::move(attribute));
  }

  std::optional<Attribute> ReadValue(Attribute attribute) {
    while (pos_ < in_.size() && IsSpace(in_[pos_]))
      ++pos_;
    if (RanOut())
      return std::nullopt;
    const char first = in_[pos_];
    if (first == '"' || first == '\'') {
      while (true) {
        // Moves first, so the opening quote is skipped on the first round. Inside quotes a '>' is
        // part of the value.
        ++pos_;
        if (RanOut())
          return std::nullopt;
        if (in_[pos_] == first) {
          ++pos_;
          return attribute;
        }
        attribute.value += Lower(in_[pos_]);
      }
    }
    // "<meta charset=>" gives an empty value; the '>' is left so that the next GetAttribute ends
    // the tag.
    if (first == '>')
      return attribute;
    while (true) {
      if (RanOut())
        return std::nullopt;
      const char c = in_[pos_];
      // A '/' does not end an unquoted value, so charset=utf-8/ gives "utf-8/".
      if (IsSpace(c) || c == '>')
        return attribute;
      attribute.value += Lower(c);
      ++pos_;
    }
  }

  // Not a plain test: it also records the shortage that Run and ReadMeta check later.
  bool RanOut() {
    if (pos_ < in_.size())
      return false;
    ran_out_ = true;
    return true;
  }

  std::string_view in_;
  size_t pos_ = 0;
  bool ran_out_ = false;
};

}  // namespace

std::optional<TextEncoding> PrescanForEncoding(std::string_view bytes) {
  // substr shortens the length for smaller input. A tag cut off by the limit counts as running
  // out.
  return Prescanner(bytes.substr(0, kPrescanLength)).Run();
}

DecodedText DecodeHtml(std::string_view bytes,
                       std::optional<TextEncoding> transport_encoding) {
  // A BOM, which DecodeText reads, wins over both.
  TextEncoding fallback = TextEncoding::kUtf8;
  // With a transport encoding the markup is not scanned at all, so a differing meta has no effect.
  if (transport_encoding) {
    fallback = *transport_encoding;
  } else if (std::optional<TextEncoding> declared = PrescanForEncoding(bytes)) {
    fallback = *declared;
  }
  return DecodeText(bytes, fallback);
}

}  // namespace velto::renderer
