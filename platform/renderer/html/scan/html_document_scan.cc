// The scan reader (VELTO_HTML_READER=scan), for builds without gumbo, which
// Debian builds only for Linux.
#include "platform/renderer/html/html_document.h"

namespace velto::renderer {

// static
HtmlDocument HtmlDocument::Parse(std::string_view utf8_html) {
  return Scan(utf8_html);
}

}  // namespace velto::renderer
