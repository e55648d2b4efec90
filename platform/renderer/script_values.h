// The page's values as natives take them (the window API's handlers, an
// interface's operations): an argument by place; String(), Boolean(),
// Number() and ToInt32 as script converts them; WebIDL's conversions of
// DOMString, USVString, long, unsigned long, double, nullable and optional
// arguments, dictionaries and callback interfaces; and an error thrown back
// at the page. A conversion that fails returns false, and what it threw is
// thrown at the page when the running native returns.
#ifndef PLATFORM_RENDERER_SCRIPT_VALUES_H_
#define PLATFORM_RENDERER_SCRIPT_VALUES_H_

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

// ToUint32: as ToInt32, read unsigned.
uint32_t ToUint32(double number);

// WebIDL's conversions.

// DOMString: String(|value|); with |null_to_empty|
// ([LegacyNullToEmptyString]) null is "".
bool ToDOMString(const CefRefPtr<CefV8Value>& value,
                 std::u16string* text,
                 bool null_to_empty = false);
// USVString: a DOMString whose lone surrogates become U+FFFD.
bool ToUSVString(const CefRefPtr<CefV8Value>& value, std::u16string* text);
// long and unsigned long: Number(), then wrapped modulo 2^32 (NaN and the
// infinities are 0).
bool ToLong(const CefRefPtr<CefV8Value>& value, int32_t* number);
bool ToUnsignedLong(const CefRefPtr<CefV8Value>& value, uint32_t* number);
// double: Number(), which must be finite (TypeError otherwise);
// unrestricted double is ToNumber() itself.
bool ToRestrictedDouble(const CefRefPtr<CefV8Value>& value, double* number);
// What a nullable type takes as null: null and undefined.
bool IsNullish(const CefRefPtr<CefV8Value>& value);
// Whether an optional argument was given: present and not undefined (an
// undefined one takes the default).
bool HasArgument(const CefV8ValueList& arguments, size_t index);

// A dictionary argument: undefined and null are one with every member
// missing (|dictionary| null); an object is read member by member; anything
// else is a TypeError.
bool ToDictionary(const CefRefPtr<CefV8Value>& value,
                  CefRefPtr<CefV8Value>* dictionary);
// A member of what ToDictionary() gave, read as script reads it (a getter
// may throw): undefined when missing.
bool GetDictionaryMember(const CefRefPtr<CefV8Value>& dictionary,
                         const CefString& name,
                         CefRefPtr<CefV8Value>* member);

// A callback interface argument (EventListener): a function, or an object
// whose |operation| (handleEvent) is looked up when it is called. With
// |nullable|, null and undefined give a null |callback|; any other
// non-object is a TypeError.
bool ToCallbackInterface(const CefRefPtr<CefV8Value>& value,
                         bool nullable,
                         CefRefPtr<CefV8Value>* callback);
// What calling |callback| runs: the callback itself with |this_value| as
// this when it is a function; else its |operation|, read now, with the
// callback as this. False when that threw or is not callable; |thrown|
// (may be null) then holds the error, for the caller to report as the
// page's own (this runs outside any native's call, from a dispatch).
bool ResolveCallbackInterface(const CefRefPtr<CefV8Value>& callback,
                              const CefString& operation,
                              const CefRefPtr<CefV8Value>& this_value,
                              CefRefPtr<CefV8Value>* function,
                              CefRefPtr<CefV8Value>* receiver,
                              CefRefPtr<CefV8Value>* thrown);

// Throws a new error of |type| at the page when the running handler
// returns, named |name| unless that is empty (as a DOMException names
// itself).
void ThrowError(ScriptErrorType type,
                const std::u16string& message,
                const CefString& name = CefString());

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_SCRIPT_VALUES_H_
