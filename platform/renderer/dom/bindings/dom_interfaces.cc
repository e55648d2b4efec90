#include "platform/renderer/dom/bindings/dom_interfaces.h"

#include "platform/renderer/dom/bindings/character_data_binding.h"
#include "platform/renderer/dom/bindings/collection_binding.h"
#include "platform/renderer/dom/bindings/document_binding.h"
#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/dom_string_map_binding.h"
#include "platform/renderer/dom/bindings/element_binding.h"
#include "platform/renderer/dom/bindings/event_binding.h"
#include "platform/renderer/dom/bindings/event_target_binding.h"
#include "platform/renderer/dom/bindings/node_binding.h"
#include "platform/renderer/dom/bindings/ui_event_binding.h"

namespace velto::renderer::dom {

namespace {

const ScriptInterface* const kDomInterfaces[] = {
    &kDomExceptionInterface,
    &kEventTargetInterface,
    &kEventInterface,
    &kCustomEventInterface,
    &kErrorEventInterface,
    &kBeforeUnloadEventInterface,
    &kUiEventInterface,
    &kMouseEventInterface,
    &kKeyboardEventInterface,
    &kFocusEventInterface,
    &kNodeInterface,
    &kDocumentInterface,
    &kDocumentFragmentInterface,
    &kDocumentTypeInterface,
    &kDomImplementationInterface,
    &kElementInterface,
    &kHtmlElementInterface,
    &kHtmlTemplateElementInterface,
    &kAttrInterface,
    &kNamedNodeMapInterface,
    &kCharacterDataInterface,
    &kTextInterface,
    &kCdataSectionInterface,
    &kCommentInterface,
    &kProcessingInstructionInterface,
    &kNodeListInterface,
    &kHtmlCollectionInterface,
    &kDomTokenListInterface,
    &kDomStringMapInterface,
};

}  // namespace

std::span<const ScriptInterface* const> DomInterfaces() {
  return kDomInterfaces;
}

}  // namespace velto::renderer::dom
