#include "platform/os/multibyte_text.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cstdint>

namespace velto::os {
namespace {

static_assert(std::endian::native == std::endian::little,
              "iconv writes UTF-16LE, which must be the host's char16_t");

const char* IconvName(MultiByteEncoding encoding) {
  switch (encoding) {
    case MultiByteEncoding::kGb18030:
      return "GB18030";
    case MultiByteEncoding::kBig5:
      // The web's Big5 carries the Hong Kong extensions.
      return "BIG5-HKSCS";
    case MultiByteEncoding::kShiftJis:
      return "CP932";
    case MultiByteEncoding::kEucKr:
      return "CP949";
  }
  return "";
}

// Opening a converter loads its tables, so each thread keeps one per
// encoding.
class Converters {
 public:
  Converters() = default;
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;
  ~Converters() {
    for (iconv_t converter : converters_) {
      if (converter)
        iconv_close(converter);
    }
  }

  // Null when this system's iconv lacks |encoding|.
  iconv_t Get(MultiByteEncoding encoding) {
    const auto index = static_cast<size_t>(encoding);
    if (!converters_[index] && !missing_[index]) {
      iconv_t opened = iconv_open("UTF-16LE", IconvName(encoding));
      if (reinterpret_cast<intptr_t>(opened) == -1)
        missing_[index] = true;
      else
        converters_[index] = opened;
    }
    return converters_[index];
  }

 private:
  std::array<iconv_t, 4> converters_ = {};
  std::array<bool, 4> missing_ = {};
};

}  // namespace

bool DecodeMultiByte(MultiByteEncoding encoding,
                     std::string_view bytes,
                     std::u16string* out) {
  thread_local Converters converters;
  iconv_t converter = converters.Get(encoding);
  if (!converter)
    return false;
  // Each byte gives at most one UTF-16 unit: a two-byte character at most
  // two, a four-byte one a surrogate pair.
  const size_t old_size = out->size();
  out->resize(old_size + bytes.size());
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char* to = reinterpret_cast<char*>(out->data() + old_size);
  size_t to_left = bytes.size() * sizeof(char16_t);
  // A conversion left half-way (Big5-HKSCS keeps state) must not leak into
  // this one.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  const bool converted = iconv(converter, &in, &in_left, &to, &to_left) !=
                             static_cast<size_t>(-1) &&
                         iconv(converter, nullptr, nullptr, &to, &to_left) !=
                             static_cast<size_t>(-1);
  if (!converted || in_left != 0) {
    out->resize(old_size);
    return false;
  }
  out->resize(old_size + bytes.size() - to_left / sizeof(char16_t));
  return true;
}

}  // namespace velto::os
