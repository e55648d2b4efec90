// A view that holds other views.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_PANEL_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_PANEL_H_

#include "include/views/cef_view.h"

class CefPanel : public CefView {
 public:
  virtual CefRefPtr<CefWindow> AsWindow() = 0;
  virtual size_t GetChildViewCount() = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_PANEL_H_
