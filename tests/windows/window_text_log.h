// Every text the windows of one thread of another process take, at
// creation and by WM_SETTEXT, in order: recorded in that process by a hook
// (window_text_hook.cc) rather than read back by polling, which can miss a
// text that does not stay long.
#ifndef TESTS_WINDOWS_WINDOW_TEXT_LOG_H_
#define TESTS_WINDOWS_WINDOW_TEXT_LOG_H_

#include <windows.h>

#include <string>
#include <vector>

namespace velto::test {

class WindowTextLog {
 public:
  // Records into the file |path|; processes started while this lives find
  // it through their environment.
  explicit WindowTextLog(std::wstring path);
  WindowTextLog(const WindowTextLog&) = delete;
  WindowTextLog& operator=(const WindowTextLog&) = delete;
  ~WindowTextLog();

  // Hooks thread |thread_id|, best before it runs; false when the hook DLL
  // beside this program cannot be loaded or the hook cannot be set.
  bool Hook(DWORD thread_id);
  // The texts |hwnd| took, in order; complete once the hooked thread has
  // ended.
  std::vector<std::string> TextsOf(HWND hwnd) const;

 private:
  const std::wstring path_;
  HMODULE hook_module_ = nullptr;
  HHOOK hook_ = nullptr;
};

}  // namespace velto::test

#endif  // TESTS_WINDOWS_WINDOW_TEXT_LOG_H_
