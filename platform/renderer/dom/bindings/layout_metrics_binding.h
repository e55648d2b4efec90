// The layout metrics of Element and HTMLElement, all zeros: nothing is
// laid out, so every box is empty and at the origin (jQuery's :visible
// therefore finds nothing visible). Joined into the element tables with
// Concat.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_LAYOUT_METRICS_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_LAYOUT_METRICS_BINDING_H_

#include <array>

#include "include/cef_v8.h"
#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

CefRefPtr<CefV8Value> ZeroMetric(ScriptWrappable* self);
// Scrolling moves nothing: there is nothing to scroll.
void IgnoreScroll(ScriptWrappable* self, const CefRefPtr<CefV8Value>& value);
CefRefPtr<CefV8Value> NullMetric(ScriptWrappable* self);
// A DOMRect-shaped object of zeros.
CefRefPtr<CefV8Value> EmptyRect(ScriptWrappable* self,
                                const CefV8ValueList& arguments);
CefRefPtr<CefV8Value> NoRects(ScriptWrappable* self,
                              const CefV8ValueList& arguments);
CefRefPtr<CefV8Value> NoScroll(ScriptWrappable* self,
                               const CefV8ValueList& arguments);

inline constexpr std::array<ScriptAttribute, 8> kElementLayoutAttributes = {{
    {"clientTop", &ZeroMetric},
    {"clientLeft", &ZeroMetric},
    {"clientWidth", &ZeroMetric},
    {"clientHeight", &ZeroMetric},
    {"scrollTop", &ZeroMetric, &IgnoreScroll},
    {"scrollLeft", &ZeroMetric, &IgnoreScroll},
    {"scrollWidth", &ZeroMetric},
    {"scrollHeight", &ZeroMetric},
}};

inline constexpr std::array<ScriptOperation, 5> kElementLayoutOperations = {{
    {"getBoundingClientRect", 0, &EmptyRect},
    {"getClientRects", 0, &NoRects},
    {"scrollIntoView", 0, &NoScroll},
    {"scrollTo", 0, &NoScroll},
    {"scrollBy", 0, &NoScroll},
}};

inline constexpr std::array<ScriptAttribute, 5> kHtmlElementLayoutAttributes = {
    {
        {"offsetParent", &NullMetric},
        {"offsetTop", &ZeroMetric},
        {"offsetLeft", &ZeroMetric},
        {"offsetWidth", &ZeroMetric},
        {"offsetHeight", &ZeroMetric},
    }};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_LAYOUT_METRICS_BINDING_H_
