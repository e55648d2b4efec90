// The certificate behind a TLS failure.
#ifndef PLATFORM_INCLUDE_CEF_SSL_INFO_H_
#define PLATFORM_INCLUDE_CEF_SSL_INFO_H_

#include "include/cef_base.h"

class CefSSLInfo : public virtual CefBase {
 public:
  virtual cef_errorcode_t GetCertStatus() = 0;
  virtual CefString GetSubjectName() = 0;
  virtual CefString GetIssuerName() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_SSL_INFO_H_
