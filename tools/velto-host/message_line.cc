/*
 * Turns one CEF process message into a line of JSON. AppendMessageLine writes the fixed frame and
 * walks the argument list, and AppendValue picks the output form from an argument's type. The
 * helpers append straight to the caller's buffer, so what it already holds stays in front.
 */
#include "tools/velto-host/message_line.h"

#include <charconv>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "include/cef_values.h"

namespace velto::host {
namespace {

void AppendInt(int value, std::string* out) {
  // The longest 32-bit int, -2147483648, takes 11 characters, so the conversion cannot run out of
  // room and |ec| goes unchecked.
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof(digits), value);
  out->append(digits, end);
}

// |text| is well-formed UTF-8 (CefString makes ill-formed UTF-16 U+FFFD), so
// only quotes, backslashes and control characters need escapes.
void AppendQuoted(std::string_view text, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out->push_back('"');
  // Start of the bytes not yet copied. For a"b, the quote at index 1 flushes a and moves |plain|
  // to 2; b goes out after the loop.
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, since UTF-8 bytes from 0x80 up could be negative as char and pass for control
    // characters.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') {
      continue;
    }
    out->append(text.substr(plain, i - plain));
    plain = i + 1;
    out->push_back('\\');
    switch (c) {
      case '"':
      case '\\':
        out->push_back(static_cast<char>(c));
        break;
      case '\b':
        out->push_back('b');
        break;
      case '\f':
        out->push_back('f');
        break;
      case '\n':
        out->push_back('n');
        break;
      case '\r':
        out->push_back('r');
        break;
      case '\t':
        out->push_back('t');
        break;
      default:
        // Only values below 0x20 get here, so two hex digits suffice: 0x1f ends in u001f.
        out->append("u00");
        out->push_back(kHex[c >> 4]);
        out->push_back(kHex[c & 0xf]);
        break;
    }
  }
  out->append(text.substr(plain));
  out->push_back('"');
}

void AppendValue(const CefRefPtr<CefListValue>& list,
                 size_t index,
                 std::string* out,
                 std::vector<std::string>* strings) {
  switch (list->GetType(index)) {
    case VTYPE_STRING: {
      std::string text = list->GetString(index).ToString();
      AppendQuoted(text, out);
      // Moved only after AppendQuoted has read it. Other types add nothing, so positions in
      // |strings| can differ from argument indexes.
      if (strings) {
        strings->push_back(std::move(text));
      }
      return;
    }
    case VTYPE_INT:
      AppendInt(list->GetInt(index), out);
      return;
    case VTYPE_BOOL:
      out->append(list->GetBool(index) ? "true" : "false");
      return;
    case VTYPE_DOUBLE:
      // Shortest round-trip digits, and null for what JSON has no number
      // for: the library's rules, for a value no page call sends.
      out->append(nlohmann::json(list->GetDouble(index)).dump());
      return;
    default:
      // Null, and binary values, dictionaries and lists, which have no
      // accessor here.
      out->append("null");
      return;
  }
}

}  // namespace

void AppendMessageLine(int browser,
                       const CefRefPtr<CefProcessMessage>& message,
                       std::string* out,
                       std::vector<std::string>* strings) {
  out->append(R"({"browser":)");
  AppendInt(browser, out);
  out->append(R"(,"name":)");
  AppendQuoted(message->GetName().ToString(), out);
  out->append(R"(,"args":[)");
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  // A null list gives an empty args array.
  for (size_t i = 0; list && i < list->GetSize(); ++i) {
    if (i > 0) {
      out->push_back(',');
    }
    AppendValue(list, i, out, strings);
  }
  // Newlines inside strings were escaped, so this raw one alone ends the record.
  out->append("]}\n");
}

}  // namespace velto::host
