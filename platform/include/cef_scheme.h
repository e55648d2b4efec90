// Registration of custom schemes.
#ifndef PLATFORM_INCLUDE_CEF_SCHEME_H_
#define PLATFORM_INCLUDE_CEF_SCHEME_H_

#include "include/cef_base.h"

// Takes one call per custom scheme. The three flags are adjacent bools, so swapping two of them
// still compiles; keep to the declared order.
class CefSchemeRegistrar : public virtual CefBase {
 public:
  virtual bool AddCustomScheme(const CefString& scheme_name,
                               bool is_standard,
                               bool is_local,
                               bool is_display_isolated) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_SCHEME_H_
