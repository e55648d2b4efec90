// A view of the Views framework.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_VIEW_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_VIEW_H_

#include "include/cef_base.h"

class CefBrowserView;
class CefPanel;
class CefWindow;

class CefView : public virtual CefBase {
 public:
  virtual CefRefPtr<CefBrowserView> AsBrowserView() = 0;
  virtual CefRefPtr<CefPanel> AsPanel() = 0;
  virtual bool IsValid() = 0;
  virtual bool IsAttached() = 0;
  virtual int GetID() = 0;
  // The window that holds the view; empty when none does.
  virtual CefRefPtr<CefWindow> GetWindow() = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_VIEW_H_
