// A top-level window of the Views framework.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_WINDOW_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_WINDOW_H_

#include "include/views/cef_panel.h"

// Derives from CefPanel, so a window is also a view and can be reached from one through AsPanel()
// and then AsWindow().
class CefWindow : public CefPanel {
 public:
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Close() = 0;
  virtual bool IsClosed() = 0;
  virtual void SetTitle(const CefString& title) = 0;
  virtual CefString GetTitle() = 0;
  virtual HWND GetWindowHandle() = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_WINDOW_H_
