// CefSSLInfo: the certificate a TLS failure was about.
#ifndef PLATFORM_BROWSER_SSL_INFO_IMPL_H_
#define PLATFORM_BROWSER_SSL_INFO_IMPL_H_

#include <string>

#include "include/cef_ssl_info.h"

namespace velto::browser {

// Reference-counted and without setters, so holders that share one object keep seeing the same
// values.
class SSLInfoImpl : public CefSSLInfo {
 public:
  SSLInfoImpl(cef_errorcode_t cert_status,
              std::u16string subject_name,
              std::u16string issuer_name);

  // CefSSLInfo methods:
  cef_errorcode_t GetCertStatus() override;
  CefString GetSubjectName() override;
  CefString GetIssuerName() override;

 private:
  const cef_errorcode_t cert_status_;
  // Kept as UTF-16, the form CefString takes without conversion. A caller that changes the string
  // it was given does not alter this member.
  const std::u16string subject_name_;
  const std::u16string issuer_name_;

  IMPLEMENT_REFCOUNTING(SSLInfoImpl);
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_SSL_INFO_IMPL_H_
