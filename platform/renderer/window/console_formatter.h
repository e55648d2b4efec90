// How a console call's arguments read as the one line of text a console
// message carries to the browser.
#ifndef PLATFORM_RENDERER_WINDOW_CONSOLE_FORMATTER_H_
#define PLATFORM_RENDERER_WINDOW_CONSOLE_FORMATTER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "include/cef_v8.h"

namespace velto::renderer {

class WindowCore;

// A first argument that is a string is a format: %s takes the next argument
// as String() gives it, %d and %i as parseInt() reads it, %f as
// parseFloat() does, %o and %O in the short form below, %c takes one and
// writes nothing (the page's CSS), and %% is a percent sign; a directive
// with no argument left stays as written. The arguments that remain follow,
// each after a space, in the short form Chromium writes for its embedder:
// strings as they are; arrays as their elements joined by commas (null and
// undefined empty, an array inside itself empty); functions, dates, errors,
// regular expressions and boxed primitives as String() gives them; other
// objects by their class, "[object Object]", without asking a toString() of
// the page's; the rest as String() gives them.
class ConsoleFormatter {
 public:
  explicit ConsoleFormatter(WindowCore* core);
  ConsoleFormatter(const ConsoleFormatter&) = delete;
  ConsoleFormatter& operator=(const ConsoleFormatter&) = delete;
  ~ConsoleFormatter();

  // Inside the document's context, before its scripts: parseInt and
  // parseFloat are kept as they are then, whatever the page does to them.
  void Install(CefRefPtr<CefV8Value> global);
  void Shutdown();

  // |arguments| from |first| on, as the line reads.
  std::u16string Format(const CefV8ValueList& arguments, size_t first = 0);
  // The same without directives: every one in the short form.
  std::u16string Join(const CefV8ValueList& arguments, size_t first = 0);

 private:
  // Arrays being written, outermost first, and the items left to write.
  struct Walk {
    std::vector<CefRefPtr<CefV8Value>> arrays;
    size_t items_left;
  };

  void AppendShortForm(const CefRefPtr<CefV8Value>& value,
                       Walk* walk,
                       std::u16string* out);
  void AppendArray(const CefRefPtr<CefV8Value>& array,
                   Walk* walk,
                   std::u16string* out);
  std::u16string ShortForm(const CefRefPtr<CefV8Value>& value);
  // |parse|(|value|) written as script writes the number; NaN when the
  // page's toString() throws on the way.
  std::u16string ParsedNumber(const CefRefPtr<CefV8Value>& parse,
                              const CefV8ValueList& arguments);
  // Substitutes the directives of |format| from |arguments|, starting at
  // *|next|, which ends past the last one taken.
  std::u16string Substitute(const std::u16string& format,
                            const CefV8ValueList& arguments,
                            size_t* next);

  WindowCore* const core_;
  CefRefPtr<CefV8Value> parse_int_;
  CefRefPtr<CefV8Value> parse_float_;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_CONSOLE_FORMATTER_H_
