// A renderer's process message as velto-host prints it: one compact JSON
// line, {"browser":B,"name":N,"args":[...]}.
#ifndef TOOLS_VELTO_HOST_MESSAGE_LINE_H_
#define TOOLS_VELTO_HOST_MESSAGE_LINE_H_

#include <string>
#include <vector>

#include "include/cef_process_message.h"

namespace velto::host {

// Appends the line of |message| from browser |browser|, and its newline, to
// |out|: what a JSON library's compact dump prints, built without one, as
// this runs for every message. Unless |strings| is null, the string values
// go there too, converted once for both.
void AppendMessageLine(int browser,
                       const CefRefPtr<CefProcessMessage>& message,
                       std::string* out,
                       std::vector<std::string>* strings);

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_MESSAGE_LINE_H_
