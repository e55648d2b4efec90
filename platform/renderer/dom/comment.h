// A Comment node.
#ifndef PLATFORM_RENDERER_DOM_COMMENT_H_
#define PLATFORM_RENDERER_DOM_COMMENT_H_

#include <string>

#include "platform/renderer/dom/character_data.h"

namespace velto::renderer::dom {

class Comment : public CharacterData {
 public:
  static CefRefPtr<Comment> Create(Document& document, std::u16string data) {
    return CefRefPtr<Comment>(new Comment(&document, std::move(data)));
  }

  // Node methods:
  std::u16string NodeName() const override { return u"#comment"; }

 private:
  Comment(Document* document, std::u16string data)
      : CharacterData(document, Type::kComment, std::move(data)) {}
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_COMMENT_H_
