#include "platform/renderer/data_url.h"

#include "platform/common/ascii.h"
#include "platform/common/base64.h"
#include "platform/common/string_util.h"

namespace velto::renderer {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Leaves a '%' that starts no escape as it stands, as browsers do.
std::string PercentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist: a trailing "%4" is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // "%2C" gives 2 * 16 + 12 = 44, a comma.
        out.push_back(static_cast<char>(high * 16 + low));
        // Together with the loop's own step this passes all three characters.
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

std::optional<std::string> DecodeDataUrl(const std::u16string& url,
                                         std::string* media_type) {
  const std::string text = UTF16ToUTF8(url);
  if (text.size() < 5)
    return std::nullopt;
  const std::string scheme = ToLowerAscii(text.substr(0, 5));
  if (scheme != "data:")
    return std::nullopt;
  const size_t comma = text.find(',', 5);
  if (comma == std::string::npos)
    return std::nullopt;
  std::string header = text.substr(5, comma - 5);
  std::string data = text.substr(comma + 1);
  const size_t fragment = data.find('#');
  if (fragment != std::string::npos)
    data.resize(fragment);

  bool base64 = false;
  const std::string lower = ToLowerAscii(header);
  if (lower.size() >= 7 && lower.compare(lower.size() - 7, 7, ";base64") == 0) {
    base64 = true;
    header.resize(header.size() - 7);
  }
  if (media_type) {
    *media_type = header;
    if (media_type->empty())
      *media_type = "text/plain";
  }
  const std::string decoded = PercentDecode(data);
  return base64 ? Base64Decode(decoded) : std::optional<std::string>(decoded);
}

}  // namespace velto::renderer
