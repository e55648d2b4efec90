#include "platform/renderer/dom/selectors/selector_list.h"

namespace velto::renderer {

// Out of line, where SelectorList is complete.
PseudoClassSelector::PseudoClassSelector() = default;
PseudoClassSelector::PseudoClassSelector(PseudoClassSelector&&) noexcept =
    default;
PseudoClassSelector& PseudoClassSelector::operator=(
    PseudoClassSelector&&) noexcept = default;
PseudoClassSelector::~PseudoClassSelector() = default;

}  // namespace velto::renderer
