// A ProcessingInstruction: a target and its data.
#ifndef PLATFORM_RENDERER_DOM_PROCESSING_INSTRUCTION_H_
#define PLATFORM_RENDERER_DOM_PROCESSING_INSTRUCTION_H_

#include <string>

#include "platform/renderer/dom/character_data.h"

namespace velto::renderer::dom {

// Adds a target to the data that CharacterData holds. The target also serves as the node name.
class ProcessingInstruction : public CharacterData {
 public:
  // The constructor is private, so instances come from here, already held by a CefRefPtr. Both
  // strings are taken by value and moved in, so a caller that moves its own avoids a copy.
  static CefRefPtr<ProcessingInstruction> Create(Document& document,
                                                 std::u16string target,
                                                 std::u16string data) {
    return CefRefPtr<ProcessingInstruction>(new ProcessingInstruction(
        &document, std::move(target), std::move(data)));
  }

  const std::u16string& target() const { return target_; }

  // Node methods:
  std::u16string NodeName() const override { return target_; }

 private:
  ProcessingInstruction(Document* document,
                        std::u16string target,
                        std::u16string data)
      : CharacterData(document, Type::kProcessingInstruction, std::move(data)),
        target_(std::move(target)) {}

  // Fixed for the node's life; a different target takes a new node.
  const std::u16string target_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_PROCESSING_INSTRUCTION_H_
