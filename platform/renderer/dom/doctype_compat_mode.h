// The mode a doctype puts a document in: the HTML parser's quirks and
// limited-quirks lists of public and system identifiers.
#ifndef PLATFORM_RENDERER_DOM_DOCTYPE_COMPAT_MODE_H_
#define PLATFORM_RENDERER_DOM_DOCTYPE_COMPAT_MODE_H_

#include <string_view>

#include "platform/renderer/dom/document.h"

namespace velto::renderer::dom {

// |name| as the tokenizer gives it (lower case). An empty |system_id|
// counts as missing.
Document::CompatMode CompatModeForDoctype(std::u16string_view name,
                                          std::u16string_view public_id,
                                          std::u16string_view system_id);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_DOCTYPE_COMPAT_MODE_H_
