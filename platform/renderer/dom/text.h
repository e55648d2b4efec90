// A Text node (and, through CdataSection, a CDATASection).
#ifndef PLATFORM_RENDERER_DOM_TEXT_H_
#define PLATFORM_RENDERER_DOM_TEXT_H_

#include <string>

#include "platform/renderer/dom/character_data.h"

namespace velto::renderer::dom {

class Text : public CharacterData {
 public:
  static CefRefPtr<Text> Create(Document& document, std::u16string data);

  // IndexSizeError when |offset| is past the end.
  DomResult<CefRefPtr<Text>> SplitText(size_t offset);
  // The data of the contiguous Text nodes around this one, in tree order.
  std::u16string WholeText() const;

  // Node methods:
  std::u16string NodeName() const override { return u"#text"; }

 protected:
  Text(Document* document, Type type, std::u16string data)
      : CharacterData(document, type, std::move(data)) {}
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_TEXT_H_
