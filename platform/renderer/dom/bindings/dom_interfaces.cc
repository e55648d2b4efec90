/*
 * Gathers the DOM's script interfaces into one list. The fixed table comes first and the
 * interfaces from HtmlElementInterfaceObjects() are appended to it on the first call; later calls
 * return a view of the same list.
 */
#include "platform/renderer/dom/bindings/dom_interfaces.h"

#include <iterator>
#include <vector>

#include "platform/renderer/dom/bindings/character_data_binding.h"
#include "platform/renderer/dom/bindings/collection_binding.h"
#include "platform/renderer/dom/bindings/css_style_declaration_binding.h"
#include "platform/renderer/dom/bindings/document_binding.h"
#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/dom_string_map_binding.h"
#include "platform/renderer/dom/bindings/element_binding.h"
#include "platform/renderer/dom/bindings/event_binding.h"
#include "platform/renderer/dom/bindings/event_target_binding.h"
#include "platform/renderer/dom/bindings/html_element_interfaces.h"
#include "platform/renderer/dom/bindings/node_binding.h"
#include "platform/renderer/dom/bindings/ui_event_binding.h"

namespace velto::renderer::dom {

namespace {

// Parents stand before the interfaces that name them: Node before Element, Element before
// HTMLElement, HTMLElement before HTMLTemplateElement. Keep that order when adding a line.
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
    &kCssStyleDeclarationInterface,
};

}  // namespace

// The vector is built once, by the initialiser of a local static, which C++ runs a single time
// even with several threads. It is not freed, so the returned span stays valid until the process
// ends.
std::span<const ScriptInterface* const> DomInterfaces() {
  static const auto* const interfaces = [] {
    auto* all = new std::vector<const ScriptInterface*>(
        std::begin(kDomInterfaces), std::end(kDomInterfaces));
    std::span<const ScriptInterface* const> html =
        HtmlElementInterfaceObjects();
    all->insert(all->end(), html.begin(), html.end());
    return all;
  }();
  return *interfaces;
}

}  // namespace velto::renderer::dom
