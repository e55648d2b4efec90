// Number() and ToInt32 of the page's values, as script converts them, for
// the window API's numeric arguments (delays, timer ids, history offsets).
#ifndef PLATFORM_RENDERER_WINDOW_SCRIPT_NUMBER_H_
#define PLATFORM_RENDERER_WINDOW_SCRIPT_NUMBER_H_

#include <cstdint>

#include "include/cef_v8.h"

namespace velto::renderer {

// Number(|value|). False when the page's toString() threw; what it threw
// is then thrown at the page when the running handler returns.
bool ToNumber(CefRefPtr<CefV8Value> value, double* number);
// ToInt32: NaN and the infinities are 0, the rest wraps modulo 2^32.
int32_t ToInt32(double number);

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_SCRIPT_NUMBER_H_
