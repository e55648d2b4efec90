/*
 * Copies both names and the line number into members, so a frame can outlast the call or error it
 * describes.
 */
#include "platform/renderer/duktape/duktape_stack_frame.h"

namespace velto::renderer {

DuktapeStackFrame::DuktapeStackFrame(const CefString& script_name,
                                     const CefString& function_name,
                                     int line_number)
    : script_name_(script_name),
      function_name_(function_name),
      line_number_(line_number) {}

}  // namespace velto::renderer
