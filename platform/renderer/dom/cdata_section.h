// A CDATASection: only XML documents make them.
#ifndef PLATFORM_RENDERER_DOM_CDATA_SECTION_H_
#define PLATFORM_RENDERER_DOM_CDATA_SECTION_H_

#include <string>

#include "platform/renderer/dom/text.h"

namespace velto::renderer::dom {

class CdataSection : public Text {
 public:
  static CefRefPtr<CdataSection> Create(Document& document,
                                        std::u16string data) {
    return CefRefPtr<CdataSection>(
        new CdataSection(&document, std::move(data)));
  }

  // Node methods:
  std::u16string NodeName() const override { return u"#cdata-section"; }

 private:
  CdataSection(Document* document, std::u16string data)
      : Text(document, Type::kCdataSection, std::move(data)) {}
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_CDATA_SECTION_H_
