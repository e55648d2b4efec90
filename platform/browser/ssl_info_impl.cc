/*
 * Takes a certificate's status and names at construction, moving the strings in, and hands them
 * out through the CefSSLInfo getters, which make a new CefString for each name.
 */
#include "platform/browser/ssl_info_impl.h"

#include <utility>

namespace velto::browser {

SSLInfoImpl::SSLInfoImpl(cef_errorcode_t cert_status,
                         std::u16string subject_name,
                         std::u16string issuer_name)
    : cert_status_(cert_status),
      subject_name_(std::move(subject_name)),
      issuer_name_(std::move(issuer_name)) {}

cef_errorcode_t SSLInfoImpl::GetCertStatus() {
  return cert_status_;
}

CefString SSLInfoImpl::GetSubjectName() {
  return subject_name_;
}

CefString SSLInfoImpl::GetIssuerName() {
  return issuer_name_;
}

}  // namespace velto::browser
