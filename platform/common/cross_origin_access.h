// Whether script of one document may reach a property of another's Window
// or Location: everything when they are same-origin (as the browser's
// settings count it), across origins only what the HTML Standard's
// CrossOriginProperties list (a Window's window, self, location, close,
// closed, focus, blur, frames, length, top, opener, parent and postMessage,
// and its child frames by index or name; a Location's href, to set, and
// replace), each only to read, to set, or both, as it lists them.
#ifndef PLATFORM_COMMON_CROSS_ORIGIN_ACCESS_H_
#define PLATFORM_COMMON_CROSS_ORIGIN_ACCESS_H_

#include <string>
#include <string_view>

#include "platform/common/origin.h"

namespace velto {

enum class CrossOriginObject { kWindow, kLocation };

enum class PropertyAccess {
  // Reading the property, a method's function included: calling one is
  // reading it first.
  kGet,
  kSet,
};

enum class CrossOriginAnswer {
  kAllowed,
  // "then" and the well-known symbols read as undefined rather than throw,
  // so that a cross-origin window may be awaited, printed or tested with
  // instanceof.
  kUndefined,
  // A SecurityError: CrossOriginAccessError() says what.
  kDenied,
};

// The CefBrowserSettings that change what counts as one origin.
struct OriginAccessSettings {
  // web_security disabled: every document reaches every other.
  bool web_security = true;
  // file_access_from_file_urls: file pages reach one another.
  bool file_access_from_file_urls = false;
  // universal_access_from_file_urls: file pages reach every document.
  bool universal_access_from_file_urls = false;
};

// Whether script of |accessor| may reach |target|'s documents whole.
bool IsSameOriginForAccess(const Origin& accessor,
                           const Origin& target,
                           const OriginAccessSettings& settings);

// Whether script of |accessor| may |access| |property| of a |object| whose
// document is of |target|. |property| is the name as script gives it; the
// well-known symbols are "@@toStringTag", "@@hasInstance" and
// "@@isConcatSpreadable". |names_child_frame| says that |property| is the
// index or the name of one of the Window's child frames.
CrossOriginAnswer MayAccessProperty(const Origin& accessor,
                                    const Origin& target,
                                    CrossOriginObject object,
                                    std::string_view property,
                                    PropertyAccess access,
                                    bool names_child_frame,
                                    const OriginAccessSettings& settings);

// The SecurityError's message, in Chromium's words.
std::string CrossOriginAccessError(const Origin& accessor);

}  // namespace velto

#endif  // PLATFORM_COMMON_CROSS_ORIGIN_ACCESS_H_
