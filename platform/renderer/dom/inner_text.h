// innerText without layout. Read: an element that is not connected, or is
// hidden by the default style (display: none: script, style, head,
// template, [hidden], ...) or inside one, gives its descendant text, as the
// standard says for an element not being rendered. Otherwise the rendered
// text collection runs over the default display of each element (block,
// list-item, table-row, table-cell, inline; p with two line breaks), br
// gives a line break, whitespace collapses as white-space: normal does
// outside pre, listing, xmp, plaintext and textarea, and replaced
// elements (img, input, textarea, select's own text...) give nothing.
// What a style sheet or a style attribute would change is not seen.
// Set: the standard's steps (Text nodes with a br for each line break).
#ifndef PLATFORM_RENDERER_DOM_INNER_TEXT_H_
#define PLATFORM_RENDERER_DOM_INNER_TEXT_H_

#include <string>
#include <string_view>

namespace velto::renderer::dom {

class Element;

std::u16string GetInnerText(const Element& element);
void SetInnerTextSteps(Element& element, std::u16string_view text);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_INNER_TEXT_H_
