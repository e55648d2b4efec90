// The Windows build has no gumbo (Debian builds it only for Linux), so its
// documents are read by the plain scan.
#include "platform/renderer/html_document.h"

namespace velto::renderer {

// static
HtmlDocument HtmlDocument::Parse(std::string_view utf8_html) {
  return Scan(utf8_html);
}

}  // namespace velto::renderer
