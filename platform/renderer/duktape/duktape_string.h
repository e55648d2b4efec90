// Text between CefString (UTF-16) and Duktape, which keeps each UTF-16 unit
// as its own UTF-8-style sequence (CESU-8), lone surrogates included.
#ifndef PLATFORM_RENDERER_DUKTAPE_DUKTAPE_STRING_H_
#define PLATFORM_RENDERER_DUKTAPE_DUKTAPE_STRING_H_

#include <cstddef>
#include <string>

#include "include/internal/cef_string.h"

namespace velto::renderer {

// Every unit becomes one sequence of 1 to 3 bytes, so a pair stays two
// characters for script, as in any engine with UTF-16 strings.
std::string ToCesu8(const std::u16string& text);
std::string ToCesu8(const CefString& text);

// The inverse; a 4-byte sequence (which Duktape makes for characters past
// the BMP in a few built-ins) becomes its pair, and bytes that decode to
// nothing become U+FFFD each.
std::u16string FromCesu8(const char* data, size_t length);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DUKTAPE_DUKTAPE_STRING_H_
