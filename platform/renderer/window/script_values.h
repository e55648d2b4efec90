// The page's values as the window API's handlers take them: an argument by
// place, and String(), Boolean(), Number() and ToInt32 as script converts
// them; and an error thrown back at the page.
#ifndef PLATFORM_RENDERER_WINDOW_SCRIPT_VALUES_H_
#define PLATFORM_RENDERER_WINDOW_SCRIPT_VALUES_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "include/cef_v8.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer {

// |arguments|[|index|], or undefined past the end, as script reads it.
CefRefPtr<CefV8Value> Argument(const CefV8ValueList& arguments, size_t index);

// String(|value|). False when the page's toString() threw; what it threw
// is then thrown at the page when the running handler returns. So for
// ToNumber.
bool ToText(const CefRefPtr<CefV8Value>& value, std::u16string* text);
bool ToBoolean(const CefRefPtr<CefV8Value>& value);
bool ToNumber(const CefRefPtr<CefV8Value>& value, double* number);
// ToInt32: NaN and the infinities are 0, the rest wraps modulo 2^32.
int32_t ToInt32(double number);

// Throws a new error of |type| at the page when the running handler
// returns, named |name| unless that is empty (as a DOMException names
// itself).
void ThrowError(ScriptErrorType type,
                const std::u16string& message,
                const CefString& name = CefString());

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_SCRIPT_VALUES_H_
