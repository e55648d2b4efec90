// UTF-16 strings as they cross the API: the C struct and its C++ wrapper.
#ifndef PLATFORM_INCLUDE_INTERNAL_CEF_STRING_H_
#define PLATFORM_INCLUDE_INTERNAL_CEF_STRING_H_

#include <cstddef>
#include <string>
#include <string_view>

using char16 = char16_t;

extern "C" {
typedef struct _cef_string_utf16_t {
  char16* str;
  size_t length;
  void (*dtor)(char16* str);
} cef_string_utf16_t;
typedef cef_string_utf16_t cef_string_t;

// Frees the buffer of |str| with its own destructor and empties it.
void cef_string_clear(cef_string_t* str);
// Replaces |output| with a copy of |src|, which need not be terminated.
int cef_string_set(const char16* src, size_t src_len, cef_string_t* output);
}

// Either owns its text or writes through to a cef_string_t that a struct owns,
// so that `CefString(&settings.member) = value` fills a settings member.
class CefString {
 public:
  CefString();
  CefString(const CefString& other);
  CefString& operator=(const CefString& other);
  CefString(CefString&& other) noexcept;
  CefString& operator=(CefString&& other) noexcept;
  ~CefString();

  // Conversions from UTF-8, UTF-16 and wide text.
  CefString(const char* utf8);          // NOLINT(google-explicit-constructor)
  CefString(const std::string& utf8);   // NOLINT(google-explicit-constructor)
  CefString(const char16* utf16);       // NOLINT(google-explicit-constructor)
  CefString(const std::u16string& s);   // NOLINT(google-explicit-constructor)
  CefString(const wchar_t* wide);       // NOLINT(google-explicit-constructor)
  CefString(const std::wstring& wide);  // NOLINT(google-explicit-constructor)

  // Refers to |str| without owning it; writes go into |str|.
  explicit CefString(cef_string_t* str);
  // Copies |str|.
  explicit CefString(const cef_string_t* str);

  bool empty() const { return length() == 0; }
  size_t length() const { return string_ ? string_->length : 0; }
  size_t size() const { return length(); }
  const char16* c_str() const {
    return string_ && string_->str ? string_->str : kEmpty;
  }
  void clear();

  std::string ToString() const;
  std::u16string ToString16() const;
  std::wstring ToWString() const;
  bool FromString(const std::string& utf8);
  bool FromString16(const std::u16string& utf16);
  // |src_len| units at |src|, which need not be terminated; without |copy|
  // the string refers to |src|, which must then outlive it.
  bool FromString(const char16* src, size_t src_len, bool copy);
  bool FromWString(const std::wstring& wide);
  bool FromASCII(const char* ascii);

  int compare(const CefString& other) const;
  bool operator==(const CefString& other) const { return compare(other) == 0; }
  bool operator!=(const CefString& other) const { return compare(other) != 0; }
  bool operator<(const CefString& other) const { return compare(other) < 0; }

  operator std::string() const { return ToString(); }       // NOLINT
  operator std::u16string() const { return ToString16(); }  // NOLINT

  // The underlying struct, for code that hands it to C-style members.
  const cef_string_t* GetStruct() const { return string_; }

 private:
  // Owned text this short lives in |inline_| rather than on the heap.
  static constexpr size_t kInlineUnits = 23;
  static constexpr char16 kEmpty[1] = {0};

  void Assign(std::u16string_view text);
  // UTF-8 text; ASCII is widened straight into the buffer.
  void AssignUTF8(std::string_view utf8);
  // Takes |other|'s own text, leaving |other| empty; this owns its text or
  // is empty.
  void TakeOwned(CefString& other);
  cef_string_t* Writable();
  bool owner() const { return string_ == &own_; }

  // |string_| is null, or &own_ when this owns its text, or a struct
  // someone else owns. The owned struct and short text are kept in
  // the object: most strings then need no heap block at all.
  cef_string_t* string_ = nullptr;
  cef_string_t own_ = {};
  char16 inline_[kInlineUnits + 1];
};

std::ostream& operator<<(std::ostream& os, const CefString& str);

#endif  // PLATFORM_INCLUDE_INTERNAL_CEF_STRING_H_
