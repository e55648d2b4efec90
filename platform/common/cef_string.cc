// cef_string_t helpers and the CefString wrapper.
#include "include/internal/cef_string.h"

#include <cstring>
#include <ostream>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/common/string_util.h"

namespace {

// Pairs with the new[] in CopyBuffer and AssignUTF8, and goes into |dtor| beside each such buffer.
void FreeBuffer(char16* str) {
  delete[] str;
}

// A NUL-terminated heap copy of |src|.
char16* CopyBuffer(const char16* src, size_t len) {
  // The extra unit holds the terminator, so a length of 0 still gives a real buffer and |src| may
  // then be null.
  auto* buf = new char16[len + 1];
  if (len)
    std::memcpy(buf, src, len * sizeof(char16));
  buf[len] = 0;
  return buf;
}

// Widens |text| into |out| while it is ASCII; false at the first byte that
// is not (|out| then holds a part).
bool WidenASCII(std::string_view text, char16* out) {
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step: the message names and most arguments are a step
  // or two long.
  const __m128i zero = _mm_setzero_si128();
  // A 20-byte text takes one step here and leaves its last 4 bytes to the loop below.
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // The mask collects the top bit of each byte, which is set just for values above 0x7F.
    if (_mm_movemask_epi8(bytes) != 0)
      return false;
    // Interleaving with zero bytes turns each byte into one 16-bit unit: the low eight go here,
    // the high eight to |out| + i + 8.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8),
                     _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < text.size(); ++i) {
    // Where plain char is signed, a byte such as 0xC3 would be negative and slip under the 0x7F
    // test without this cast.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c > 0x7F)
      return false;
    out[i] = c;
  }
  return true;
}

size_t Length16(const char16* s) {
  size_t n = 0;
  if (s)
    while (s[n])
      ++n;
  return n;
}

}  // namespace

extern "C" {

void cef_string_clear(cef_string_t* str) {
  if (!str)
    return;
  // A buffer without a dtor is inline or borrowed, so it is let go but not freed. The fields are
  // zeroed below, which makes a second clear harmless.
  if (str->str && str->dtor)
    str->dtor(str->str);
  str->str = nullptr;
  str->length = 0;
  str->dtor = nullptr;
}

// A null |src| counts as empty whatever |src_len| says: |output| still gets an allocated,
// terminated buffer and the result is 1. Only a null |output| gives 0.
int cef_string_set(const char16* src, size_t src_len, cef_string_t* output) {
  if (!output)
    return 0;
  // Copy first so that |src| may point into |output|.
  char16* buf = CopyBuffer(src_len ? src : nullptr, src ? src_len : 0);
  cef_string_clear(output);
  output->str = buf;
  output->length = src ? src_len : 0;
  output->dtor = &FreeBuffer;
  return 1;
}

}  // extern "C"

CefString::CefString() = default;

CefString::CefString(const CefString& other) {
  Assign(std::u16string_view(other.c_str(), other.length()));
}

CefString& CefString::operator=(const CefString& other) {
  if (this != &other) {
    Assign(std::u16string_view(other.c_str(), other.length()));
  }
  return *this;
}

CefString::CefString(CefString&& other) noexcept {
  if (other.owner()) {
    TakeOwned(other);
  } else if (other.string_) {
    // |other| writes through to a struct it does not own: copy its text.
    Assign(std::u16string_view(other.c_str(), other.length()));
  }
}

CefString& CefString::operator=(CefString&& other) noexcept {
  if (this == &other)
    return *this;
  // Taking the buffer points string_ at own_, so it is done only when this string wraps no outside
  // struct. Otherwise that struct would keep its old text.
  if (other.owner() && (owner() || !string_)) {
    TakeOwned(other);
  } else {
    // Writing through to a wrapped struct, or taking text from one.
    Assign(std::u16string_view(other.c_str(), other.length()));
  }
  return *this;
}

CefString::~CefString() {
  // A wrapped struct is not cleared here; its text stays with whoever supplied the struct.
  if (owner())
    cef_string_clear(&own_);
}

CefString::CefString(const char* utf8) {
  if (utf8)
    AssignUTF8(utf8);
}
CefString::CefString(const std::string& utf8) {
  AssignUTF8(utf8);
}
CefString::CefString(const char16* utf16) {
  if (utf16)
    Assign(std::u16string_view(utf16, Length16(utf16)));
}
CefString::CefString(const std::u16string& s) {
  Assign(s);
}
CefString::CefString(const wchar_t* wide) {
  if (wide)
    FromWString(std::wstring(wide));
}
CefString::CefString(const std::wstring& wide) {
  FromWString(wide);
}

// Nothing is copied: later writes go through Writable() into |str|, which must outlive this
// object. With a null |str| the first write falls back to own_.
CefString::CefString(cef_string_t* str) : string_(str) {}

// A const struct cannot be written through, so its text is copied and the two are independent from
// then on.
CefString::CefString(const cef_string_t* str) {
  if (str && str->str)
    Assign(std::u16string_view(str->str, str->length));
}

void CefString::clear() {
  if (string_)
    cef_string_clear(string_);
}

std::string CefString::ToString() const {
  return velto::UTF16ToUTF8(std::u16string_view(c_str(), length()));
}

std::u16string CefString::ToString16() const {
  return std::u16string(c_str(), length());
}

std::wstring CefString::ToWString() const {
  return velto::UTF16ToWide(std::u16string_view(c_str(), length()));
}

bool CefString::FromString(const std::string& utf8) {
  AssignUTF8(utf8);
  return true;
}

bool CefString::FromString16(const std::u16string& utf16) {
  Assign(utf16);
  return true;
}

bool CefString::FromString(const char16* src, size_t src_len, bool copy) {
  if (copy || !src) {
    Assign(std::u16string_view(src ? src : u"", src ? src_len : 0));
    return true;
  }
  cef_string_t* str = Writable();
  // Clearing also leaves |dtor| null, and that keeps the borrowed |src| from being freed later.
  // The caller must keep |src| alive for as long as this string refers to it.
  cef_string_clear(str);
  str->str = const_cast<char16*>(src);
  str->length = src_len;
  return true;
}

bool CefString::FromWString(const std::wstring& wide) {
  Assign(velto::WideToUTF16(wide));
  return true;
}

bool CefString::FromASCII(const char* ascii) {
  // Collected apart from the string, so that a non-ASCII byte returns false with the old value
  // untouched. A null |ascii| sets the empty string.
  std::u16string text;
  if (ascii) {
    for (const char* p = ascii; *p; ++p) {
      if (static_cast<unsigned char>(*p) > 0x7F)
        return false;
      text.push_back(static_cast<char16>(*p));
    }
  }
  Assign(text);
  return true;
}

int CefString::compare(const CefString& other) const {
  const std::u16string_view a(c_str(), length());
  const std::u16string_view b(other.c_str(), other.length());
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void CefString::Assign(std::u16string_view text) {
  cef_string_t* str = Writable();
  // A wrapped struct gets a heap copy even for short text, since it may outlive this object and
  // the inline_ buffer inside it.
  if (str != &own_ || text.size() > kInlineUnits) {
    cef_string_set(text.data(), text.size(), str);
    return;
  }
  // |text| may be this string's own: move it before the heap copy goes.
  if (!text.empty())
    std::memmove(inline_, text.data(), text.size() * sizeof(char16));
  inline_[text.size()] = 0;
  // If own_ already points at inline_ there is nothing to free; otherwise the former heap buffer
  // goes now that its text has been moved.
  if (own_.str != inline_)
    cef_string_clear(&own_);
  own_.str = inline_;
  own_.length = text.size();
  own_.dtor = nullptr;
}

void CefString::AssignUTF8(std::string_view utf8) {
  cef_string_t* str = Writable();
  // ASCII gives one unit per byte, so the byte count decides whether the widened text fits inline.
  const bool in_place = str == &own_ && utf8.size() <= kInlineUnits;
  char16* buf = in_place ? inline_ : new char16[utf8.size() + 1];
  // ASCII, nearly all that comes through here, is widened as it is checked;
  // anything else is decoded.
  if (!WidenASCII(utf8, buf)) {
    if (!in_place)
      delete[] buf;
    // inline_ may hold a half-widened text at this point; Assign sets text, length and dtor
    // afresh, so none of it survives.
    Assign(velto::UTF8ToUTF16(utf8));
    return;
  }
  buf[utf8.size()] = 0;
  // When own_ already uses inline_, the new text is sitting in that buffer and there is no old one
  // to release.
  if (!in_place || own_.str != inline_)
    cef_string_clear(str);
  str->str = buf;
  str->length = utf8.size();
  // The dtor has to match the buffer's origin: none for inline_, FreeBuffer for new[].
  str->dtor = in_place ? nullptr : &FreeBuffer;
}

void CefString::TakeOwned(CefString& other) {
  if (owner())
    cef_string_clear(&own_);
  string_ = &own_;
  // Inline text cannot change hands by pointer, as the pointer would lead into |other|. It is
  // copied with its terminator, while a heap buffer is passed on with its dtor.
  if (other.own_.str == other.inline_) {
    std::memcpy(inline_, other.inline_,
                (other.own_.length + 1) * sizeof(char16));
    own_.str = inline_;
    own_.length = other.own_.length;
    own_.dtor = nullptr;
  } else {
    own_ = other.own_;
  }
  // Without this reset both strings would free the same heap buffer.
  other.own_ = cef_string_t{};
  other.string_ = nullptr;
}

cef_string_t* CefString::Writable() {
  // The first write to a string bound to nothing settles it on its own storage; a wrapped struct
  // stays the target.
  if (!string_)
    string_ = &own_;
  return string_;
}

std::ostream& operator<<(std::ostream& os, const CefString& str) {
  return os << str.ToString();
}
