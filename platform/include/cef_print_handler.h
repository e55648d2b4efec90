// Printing on Linux; never asked for here.
#ifndef PLATFORM_INCLUDE_CEF_PRINT_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_PRINT_HANDLER_H_

#include "include/cef_base.h"

class CefPrintHandler : public virtual CefBase {
 public:
  virtual void OnPrintReset() {}
};

#endif  // PLATFORM_INCLUDE_CEF_PRINT_HANDLER_H_
