#include "platform/browser/navigation_history.h"

#include <cstdint>

namespace velto::browser {

void NavigationHistory::Commit(const std::u16string& url,
                               cef_navigation_type_t type,
                               int entry) {
  if (entry >= 0 && static_cast<size_t>(entry) < entries_.size()) {
    current_ = entry;
    entries_[current_] = url;
  } else if (type == NAVIGATION_RELOAD && current_ >= 0) {
    entries_[current_] = url;
  } else {
    // A new document drops whatever lay ahead of the current one.
    entries_.resize(current_ + 1);
    entries_.push_back(url);
    current_ = static_cast<int>(entries_.size()) - 1;
  }
}

bool NavigationHistory::CanGo(int offset) const {
  return Target(offset).has_value();
}

std::optional<int> NavigationHistory::Target(int offset) const {
  // A page picks |offset| (history.go): the sum must not overflow.
  const int64_t target = int64_t{current_} + offset;
  if (current_ < 0 || target < 0 ||
      target >= static_cast<int64_t>(entries_.size()))
    return std::nullopt;
  return static_cast<int>(target);
}

std::u16string NavigationHistory::CurrentUrl() const {
  return current_ >= 0 ? entries_[current_] : std::u16string();
}

}  // namespace velto::browser
