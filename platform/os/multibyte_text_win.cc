#include "platform/os/multibyte_text.h"

#include <windows.h>

#include <climits>

namespace velto::os {
namespace {

UINT CodePage(MultiByteEncoding encoding) {
  switch (encoding) {
    case MultiByteEncoding::kGb18030: {
      // Wine has no 54936; its 936 (GBK) reads every two-byte character,
      // and the four-byte ones outside GBK then fail.
      static const UINT gb18030 = IsValidCodePage(54936) ? 54936 : 936;
      return gb18030;
    }
    case MultiByteEncoding::kBig5:
      return 950;
    case MultiByteEncoding::kShiftJis:
      return 932;
    case MultiByteEncoding::kEucKr:
      return 949;
  }
  return 0;
}

}  // namespace

bool DecodeMultiByte(MultiByteEncoding encoding,
                     std::string_view bytes,
                     std::u16string* out) {
  if (bytes.empty())
    return true;
  if (bytes.size() > INT_MAX)
    return false;
  // Without MB_ERR_INVALID_CHARS, Windows turns a bad sequence into '?' and
  // may swallow the byte after it.
  const UINT code_page = CodePage(encoding);
  const int size = static_cast<int>(bytes.size());
  const int units = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS,
                                        bytes.data(), size, nullptr, 0);
  if (units <= 0)
    return false;
  const size_t old_size = out->size();
  out->resize(old_size + static_cast<size_t>(units));
  const int written = MultiByteToWideChar(
      code_page, MB_ERR_INVALID_CHARS, bytes.data(), size,
      reinterpret_cast<wchar_t*>(out->data() + old_size), units);
  if (written != units) {
    out->resize(old_size);
    return false;
  }
  return true;
}

}  // namespace velto::os
