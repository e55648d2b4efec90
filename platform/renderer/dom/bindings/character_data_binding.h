// CharacterData (data, length and the data methods, with the ChildNode
// and NonDocumentTypeChildNode members), Text (new Text(), splitText,
// wholeText), CDATASection, Comment and ProcessingInstruction.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_CHARACTER_DATA_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_CHARACTER_DATA_BINDING_H_

#include "platform/renderer/script_interface.h"

namespace velto::renderer::dom {

extern const ScriptInterface kCharacterDataInterface;
extern const ScriptInterface kTextInterface;
extern const ScriptInterface kCdataSectionInterface;
extern const ScriptInterface kCommentInterface;
extern const ScriptInterface kProcessingInstructionInterface;

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_CHARACTER_DATA_BINDING_H_
