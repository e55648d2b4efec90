/*
 * Translates between encoding labels and TextEncoding values. A Content-Type value is first taken
 * apart by CharsetParameter(), and the charset found there goes through EncodingForLabel(), the
 * same table lookup that serves a bare label. A failure at either stage comes out as nullopt,
 * leaving the choice of a default to the caller. Many labels share one encoding, so EncodingName()
 * does not give back the label that was looked up: "latin1" becomes "windows-1252".
 */
#include "platform/renderer/encoding/text_encoding.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "platform/common/ascii.h"

namespace velto::renderer {
namespace {

using Label = std::pair<std::string_view, TextEncoding>;

// The Encoding Standard's labels of the encodings decoded here.
constexpr auto kLabels = std::to_array<Label>({
    {"unicode-1-1-utf-8", TextEncoding::kUtf8},
    {"unicode11utf8", TextEncoding::kUtf8},
    {"unicode20utf8", TextEncoding::kUtf8},
    {"utf-8", TextEncoding::kUtf8},
    {"utf8", TextEncoding::kUtf8},
    {"x-unicode20utf8", TextEncoding::kUtf8},
    {"unicodefffe", TextEncoding::kUtf16Be},
    {"utf-16be", TextEncoding::kUtf16Be},
    {"csunicode", TextEncoding::kUtf16Le},
    {"iso-10646-ucs-2", TextEncoding::kUtf16Le},
    {"ucs-2", TextEncoding::kUtf16Le},
    {"unicode", TextEncoding::kUtf16Le},
    {"unicodefeff", TextEncoding::kUtf16Le},
    {"utf-16", TextEncoding::kUtf16Le},
    {"utf-16le", TextEncoding::kUtf16Le},
    {"chinese", TextEncoding::kGbk},
    {"csgb2312", TextEncoding::kGbk},
    {"csiso58gb231280", TextEncoding::kGbk},
    {"gb2312", TextEncoding::kGbk},
    {"gb_2312", TextEncoding::kGbk},
    {"gb_2312-80", TextEncoding::kGbk},
    {"gbk", TextEncoding::kGbk},
    {"iso-ir-58", TextEncoding::kGbk},
    {"x-gbk", TextEncoding::kGbk},
    {"gb18030", TextEncoding::kGb18030},
    {"big5", TextEncoding::kBig5},
    {"big5-hkscs", TextEncoding::kBig5},
    {"cn-big5", TextEncoding::kBig5},
    {"csbig5", TextEncoding::kBig5},
    {"x-x-big5", TextEncoding::kBig5},
    {"csshiftjis", TextEncoding::kShiftJis},
    {"ms932", TextEncoding::kShiftJis},
    {"ms_kanji", TextEncoding::kShiftJis},
    {"shift-jis", TextEncoding::kShiftJis},
    {"shift_jis", TextEncoding::kShiftJis},
    {"sjis", TextEncoding::kShiftJis},
    {"windows-31j", TextEncoding::kShiftJis},
    {"x-sjis", TextEncoding::kShiftJis},
    {"cseuckr", TextEncoding::kEucKr},
    {"csksc56011987", TextEncoding::kEucKr},
    {"euc-kr", TextEncoding::kEucKr},
    {"iso-ir-149", TextEncoding::kEucKr},
    {"korean", TextEncoding::kEucKr},
    {"ks_c_5601-1987", TextEncoding::kEucKr},
    {"ks_c_5601-1989", TextEncoding::kEucKr},
    {"ksc5601", TextEncoding::kEucKr},
    {"ksc_5601", TextEncoding::kEucKr},
    {"windows-949", TextEncoding::kEucKr},
    {"ansi_x3.4-1968", TextEncoding::kWindows1252},
    {"ascii", TextEncoding::kWindows1252},
    {"cp1252", TextEncoding::kWindows1252},
    {"cp819", TextEncoding::kWindows1252},
    {"csisolatin1", TextEncoding::kWindows1252},
    {"ibm819", TextEncoding::kWindows1252},
    {"iso-8859-1", TextEncoding::kWindows1252},
    {"iso-ir-100", TextEncoding::kWindows1252},
    {"iso8859-1", TextEncoding::kWindows1252},
    {"iso88591", TextEncoding::kWindows1252},
    {"iso_8859-1", TextEncoding::kWindows1252},
    {"iso_8859-1:1987", TextEncoding::kWindows1252},
    {"l1", TextEncoding::kWindows1252},
    {"latin1", TextEncoding::kWindows1252},
    {"us-ascii", TextEncoding::kWindows1252},
    {"windows-1252", TextEncoding::kWindows1252},
    {"x-cp1252", TextEncoding::kWindows1252},
});

// Form feed and vertical tab are not in this set, so they survive trimming and then make IsToken()
// fail.
bool IsHttpWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The delimiters the parser splits on, '/', ';', '=' and the double quote, are not token
// characters, and neither is whitespace.
bool IsTokenCharacter(char c) {
  return IsAsciiAlpha(c) || IsAsciiDigit(c) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The empty check is needed because all_of() is true of an empty range; it is what rejects "/html"
// and "text/".
bool IsToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return IsTokenCharacter(c);
  });
}

std::string_view TrimHttpWhitespace(std::string_view text) {
  while (!text.empty() && IsHttpWhitespace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsHttpWhitespace(text.back()))
    text.remove_suffix(1);
  return text;
}

// From the opening quote at |*position|: the quoted text, unescaped, with
// |*position| past the closing quote (or at the end).
std::string CollectQuotedString(std::string_view text, size_t* position) {
  std::string value;
  // A reference, so that each step below also moves the caller's position.
  size_t& i = *position;
  // The first increment steps over the opening quote, which the caller has already seen at this
  // position.
  for (++i; i < text.size(); ++i) {
    if (text[i] == '"') {
      ++i;
      break;
    }
    // A backslash gives way to the character after it, so an escaped quote does not end the
    // string. A backslash that is the last character has nothing to escape and is kept.
    if (text[i] == '\\' && i + 1 < text.size())
      ++i;
    value += text[i];
  }
  return value;
}

// The charset parameter of a MIME type, parsed as the MIME Sniffing
// Standard does; nullopt for a type that does not parse.
std::optional<std::string> CharsetParameter(std::string_view mime_type) {
  mime_type = TrimHttpWhitespace(mime_type);
  const size_t slash = mime_type.find('/');
  if (slash == std::string_view::npos || !IsToken(mime_type.substr(0, slash)))
    return std::nullopt;
  // Without parameters this is npos. The count below is then still larger than what remains,
  // substr() clips it to the end, and the loop is never entered.
  size_t position = mime_type.find(';', slash);
  // Trimmed first, so that the space in "text/html ;charset=gbk" does not spoil the subtype.
  if (!IsToken(TrimHttpWhitespace(
          mime_type.substr(slash + 1, position - slash - 1))))
    return std::nullopt;
  std::optional<std::string> charset;
  // At the top of each round |position| is on a ';' or is npos, which ends the loop. Each path
  // that continues has to leave it that way.
  while (position < mime_type.size()) {
    ++position;
    while (position < mime_type.size() && IsHttpWhitespace(mime_type[position]))
      ++position;
    const size_t name_end = mime_type.find_first_of(";=", position);
    // Only the name is lowered here, so "Charset=GBK" is found; the value keeps its case until
    // EncodingForLabel() lowers it.
    const std::string name = ToLowerAscii(
        std::string(mime_type.substr(position, name_end - position)));
    position = name_end;
    // A last parameter without '=' has no value and is dropped.
    if (position >= mime_type.size())
      break;
    // A parameter without '=' is skipped, as "foo" is in "text/html;foo;charset=gbk". |position|
    // stays on the ';' for the next round to step over.
    if (mime_type[position] == ';')
      continue;
    ++position;
    std::string value;
    if (position < mime_type.size() && mime_type[position] == '"') {
      value = CollectQuotedString(mime_type, &position);
      // Whatever stands between the closing quote and the next ';' is ignored.
      position = mime_type.find(';', position);
    } else {
      const size_t value_end = mime_type.find(';', position);
      value = std::string(
          TrimHttpWhitespace(mime_type.substr(position, value_end - position)));
      position = value_end;
      // An empty unquoted value does not count, so "charset=;charset=gbk" gives "gbk". A quoted
      // empty one does not come this way: it is stored, and later charsets are then passed over.
      if (value.empty())
        continue;
    }
    // The first charset counts.
    if (name == "charset" && !charset)
      charset = std::move(value);
  }
  return charset;
}

}  // namespace

// The views are of string literals, so they stay valid for as long as the program runs.
std::string_view EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return "UTF-8";
    case TextEncoding::kUtf16Le:
      return "UTF-16LE";
    case TextEncoding::kUtf16Be:
      return "UTF-16BE";
    case TextEncoding::kGbk:
      return "GBK";
    case TextEncoding::kGb18030:
      return "gb18030";
    case TextEncoding::kBig5:
      return "Big5";
    case TextEncoding::kShiftJis:
      return "Shift_JIS";
    case TextEncoding::kEucKr:
      return "EUC-KR";
    case TextEncoding::kWindows1252:
      return "windows-1252";
  }
  // For a value no case names, the same fallback as DecodeWithoutByteOrderMark() has.
  return "UTF-8";
}

// The whole label has to match, once trimmed and lowered: " UTF8 " finds "utf8". Since the key is
// lower case, a table entry with a capital in it could never be found.
std::optional<TextEncoding> EncodingForLabel(std::string_view label) {
  const std::string key = ToLowerAscii(std::string(TrimAsciiWhitespace(label)));
  for (const auto& [name, encoding] : kLabels) {
    if (name == key)
      return encoding;
  }
  return std::nullopt;
}

// The result is nullopt alike for a type that does not parse, one without a charset and a charset
// that is not in the table; callers cannot tell these apart.
std::optional<TextEncoding> EncodingFromContentType(
    std::string_view content_type) {
  const std::optional<std::string> charset = CharsetParameter(content_type);
  return charset ? EncodingForLabel(*charset) : std::nullopt;
}

}  // namespace velto::renderer
