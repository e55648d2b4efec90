// A browser's request context; empty means the global one.
#ifndef PLATFORM_INCLUDE_CEF_REQUEST_CONTEXT_H_
#define PLATFORM_INCLUDE_CEF_REQUEST_CONTEXT_H_

#include "include/cef_base.h"

class CefRequestContext : public virtual CefBase {
 public:
  static CefRefPtr<CefRequestContext> GetGlobalContext();

  virtual bool IsSame(CefRefPtr<CefRequestContext> other) = 0;
  virtual bool IsGlobal() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_REQUEST_CONTEXT_H_
