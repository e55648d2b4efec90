// The documents a browser's main frame has shown, and which one it shows.
#ifndef PLATFORM_BROWSER_NAVIGATION_HISTORY_H_
#define PLATFORM_BROWSER_NAVIGATION_HISTORY_H_

#include <optional>
#include <string>
#include <vector>

#include "include/internal/cef_types.h"

namespace velto::browser {

class NavigationHistory {
 public:
  // A main-frame document was committed. |entry| is the entry a back or
  // forward navigation went to, else -1.
  void Commit(const std::u16string& url, cef_navigation_type_t type, int entry);

  bool CanGo(int offset) const;
  // The index |offset| entries away from the current one, if there is one.
  std::optional<int> Target(int offset) const;
  const std::u16string& url(int entry) const { return entries_[entry]; }
  // Empty before the first commit.
  std::u16string CurrentUrl() const;

 private:
  std::vector<std::u16string> entries_;
  int current_ = -1;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_NAVIGATION_HISTORY_H_
