// Supplies localized strings and resources; the platform asks for none.
#ifndef PLATFORM_INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_

#include "include/cef_base.h"

class CefResourceBundleHandler : public virtual CefBase {
 public:
  virtual bool GetLocalizedString(int /*string_id*/, CefString& /*string*/) {
    return false;
  }
};

#endif  // PLATFORM_INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_
