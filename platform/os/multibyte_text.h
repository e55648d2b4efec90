// The East Asian multi-byte encodings, converted by the OS's own tables
// (iconv on Linux, MultiByteToWideChar on Windows); one implementation file
// per OS. renderer/encoding/ splits the bytes into characters and decides
// what an error becomes; this only converts well-formed runs.
#ifndef PLATFORM_OS_MULTIBYTE_TEXT_H_
#define PLATFORM_OS_MULTIBYTE_TEXT_H_

#include <string>
#include <string_view>

namespace velto::os {

enum class MultiByteEncoding {
  // Also what a GBK page decodes with: GBK's decoder is gb18030's.
  kGb18030,
  kBig5,
  // As the web means it: Microsoft's code page 932.
  kShiftJis,
  // As the web means it: Microsoft's code page 949 (Unified Hangul Code).
  kEucKr,
};

// Appends |bytes|, read in |encoding|, to |out| as UTF-16. False, with
// |out| as it was, when some byte sequence is one the OS does not map (or
// the OS cannot convert |encoding| at all).
bool DecodeMultiByte(MultiByteEncoding encoding,
                     std::string_view bytes,
                     std::u16string* out);

}  // namespace velto::os

#endif  // PLATFORM_OS_MULTIBYTE_TEXT_H_
