// Answers a request for credentials.
#ifndef PLATFORM_INCLUDE_CEF_AUTH_CALLBACK_H_
#define PLATFORM_INCLUDE_CEF_AUTH_CALLBACK_H_

#include "include/cef_base.h"

// Reference-counted, so the answer can come after the call that asked: Continue supplies
// credentials, Cancel gives none.
class CefAuthCallback : public virtual CefBase {
 public:
  virtual void Continue(const CefString& username,
                        const CefString& password) = 0;
  virtual void Cancel() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_AUTH_CALLBACK_H_
