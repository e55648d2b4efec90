// CefResponse: a status, its text, a MIME type and the response headers.
#ifndef PLATFORM_BROWSER_RESPONSE_IMPL_H_
#define PLATFORM_BROWSER_RESPONSE_IMPL_H_

#include "include/cef_response.h"

namespace velto::browser {

class ResponseImpl : public CefResponse {
 public:
  ResponseImpl() = default;

  // Handlers that only get to look at a response see it read-only.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }

  // CefResponse methods:
  bool IsReadOnly() override;
  int GetStatus() override;
  void SetStatus(int status) override;
  CefString GetStatusText() override;
  void SetStatusText(const CefString& statusText) override;
  CefString GetMimeType() override;
  void SetMimeType(const CefString& mimeType) override;
  // The first header of that name, compared without case.
  CefString GetHeader(const CefString& name) override;
  void GetHeaderMap(HeaderMap& headerMap) override;
  void SetHeaderMap(const HeaderMap& headerMap) override;

 private:
  bool read_only_ = false;
  int status_ = 0;
  CefString status_text_;
  CefString mime_type_;
  HeaderMap headers_;

  IMPLEMENT_REFCOUNTING(ResponseImpl);
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_RESPONSE_IMPL_H_
