// The event handler IDL attributes of HTML's GlobalEventHandlers,
// WindowEventHandlers and DocumentAndElementEventHandlers as attribute
// tables (joined into HTMLElement's and Document's with Concat), the names
// a content attribute makes a handler of, and body and frameset's handlers
// that are the window's (`<body onload>` is window.onload).
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_EVENT_HANDLER_ATTRIBUTES_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_EVENT_HANDLER_ATTRIBUTES_H_

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "include/cef_v8.h"
#include "platform/renderer/script_interface.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer {
class EventTarget;
}

namespace velto::renderer::dom {

class Element;

inline constexpr const char* kGlobalEventHandlerNames[] = {
    "onabort",          "onanimationend",   "onanimationiteration",
    "onanimationstart", "onauxclick",       "onblur",
    "oncancel",         "oncanplay",        "oncanplaythrough",
    "onchange",         "onclick",          "onclose",
    "oncontextmenu",    "oncuechange",      "ondblclick",
    "ondrag",           "ondragend",        "ondragenter",
    "ondragleave",      "ondragover",       "ondragstart",
    "ondrop",           "ondurationchange", "onemptied",
    "onended",          "onerror",          "onfocus",
    "oninput",          "oninvalid",        "onkeydown",
    "onkeypress",       "onkeyup",          "onload",
    "onloadeddata",     "onloadedmetadata", "onloadstart",
    "onmousedown",      "onmouseenter",     "onmouseleave",
    "onmousemove",      "onmouseout",       "onmouseover",
    "onmouseup",        "onmousewheel",     "onpause",
    "onplay",           "onplaying",        "onpointercancel",
    "onpointerdown",    "onpointerenter",   "onpointerleave",
    "onpointermove",    "onpointerout",     "onpointerover",
    "onpointerup",      "onprogress",       "onratechange",
    "onreset",          "onresize",         "onscroll",
    "onseeked",         "onseeking",        "onselect",
    "onstalled",        "onsubmit",         "onsuspend",
    "ontimeupdate",     "ontoggle",         "ontransitionend",
    "onvolumechange",   "onwaiting",        "onwheel",
};
// onbeforeunload stays the window's data property, which the leave-page
// path reads.
inline constexpr const char* kWindowEventHandlerNames[] = {
    "onafterprint", "onbeforeprint",
    "onhashchange", "onlanguagechange",
    "onmessage",    "onmessageerror",
    "onoffline",    "ononline",
    "onpagehide",   "onpageshow",
    "onpopstate",   "onrejectionhandled",
    "onstorage",    "onunhandledrejection",
    "onunload",
};
inline constexpr const char* kDocumentAndElementEventHandlerNames[] = {
    "oncopy", "oncut", "onpaste"};
inline constexpr const char* kDocumentOwnEventHandlerNames[] = {
    "onreadystatechange", "onvisibilitychange"};

// The IDL attribute |name| of |receiver| (an EventTarget).
CefRefPtr<CefV8Value> GetEventHandlerAttribute(ScriptWrappable* receiver,
                                               const char* name);
void SetEventHandlerAttribute(ScriptWrappable* receiver,
                              const char* name,
                              const CefRefPtr<CefV8Value>& value);

template <const auto& kNames, size_t I>
CefRefPtr<CefV8Value> GetNamedEventHandler(ScriptWrappable* receiver) {
  return GetEventHandlerAttribute(receiver, kNames[I]);
}
template <const auto& kNames, size_t I>
void SetNamedEventHandler(ScriptWrappable* receiver,
                          const CefRefPtr<CefV8Value>& value) {
  SetEventHandlerAttribute(receiver, kNames[I], value);
}
template <const auto& kNames, size_t... I>
constexpr std::array<ScriptAttribute, sizeof...(I)> MakeEventHandlerAttributes(
    std::index_sequence<I...> /*indices*/) {
  return {{ScriptAttribute{kNames[I], &GetNamedEventHandler<kNames, I>,
                           &SetNamedEventHandler<kNames, I>}...}};
}
template <const auto& kNames>
constexpr auto EventHandlerAttributes() {
  return MakeEventHandlerAttributes<kNames>(
      std::make_index_sequence<std::size(kNames)>());
}

inline constexpr auto kGlobalEventHandlerAttributes =
    EventHandlerAttributes<kGlobalEventHandlerNames>();
inline constexpr auto kDocumentAndElementEventHandlerAttributes =
    EventHandlerAttributes<kDocumentAndElementEventHandlerNames>();
inline constexpr auto kDocumentOwnEventHandlerAttributes =
    EventHandlerAttributes<kDocumentOwnEventHandlerNames>();

// Whether |name| is a handler that a content attribute on |element| sets,
// and on which target: the element, or its window for body's and
// frameset's window handlers (null when it has none).
bool IsEventHandlerContentAttribute(const Element& element,
                                    const std::u16string& name);
EventTarget* EventHandlerTargetFor(Element& element,
                                   const std::u16string& name);
// The window's: GlobalEventHandlers and WindowEventHandlers.
bool IsWindowEventHandlerName(const std::u16string& name);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_EVENT_HANDLER_ATTRIBUTES_H_
