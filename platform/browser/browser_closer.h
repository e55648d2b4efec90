// The close of one browser: the page's leave-page handler is asked first
// (for a close that is not forced), a page that gives no answer in time is
// closed without one, and the client's DoClose and OnBeforeClose come
// before the browser lets go of its window, renderer and frames.
#ifndef PLATFORM_BROWSER_BROWSER_CLOSER_H_
#define PLATFORM_BROWSER_BROWSER_CLOSER_H_

namespace velto::browser {

class BrowserHostImpl;

class BrowserCloser {
 public:
  // |host| owns the closer. UI thread, as the rest.
  explicit BrowserCloser(BrowserHostImpl* host) : host_(host) {}
  BrowserCloser(const BrowserCloser&) = delete;
  BrowserCloser& operator=(const BrowserCloser&) = delete;

  void Close(bool force);
  bool closing() const { return closing_; }
  // The renderer answered whether its page may be left.
  void OnBeforeUnloadAnswered(bool proceed);
  // The page's leave-page dialog opened or closed.
  void OnLeavePageDialog(bool open);
  // True when the renderer's end was the answer a close waited for.
  bool OnRendererGone();

 private:
  // Ends close attempt |attempt| without the page's answer if the page
  // gives none in time.
  void WatchUnload(int attempt);
  void OnUnloadTimeout(int attempt);
  // The window goes, then OnBeforeClose, then the renderer.
  void Finish();

  BrowserHostImpl* const host_;
  bool closing_ = false;
  // Closing waits for the page's leave-page handler.
  bool awaiting_unload_ = false;
  // The close attempt being waited for, and whether the page is showing its
  // leave-page dialog meanwhile.
  int unload_attempt_ = 0;
  bool unload_dialog_open_ = false;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_BROWSER_CLOSER_H_
