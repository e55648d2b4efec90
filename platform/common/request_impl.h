// CefRequest: a URL, a method and a header map in wire order.
#ifndef PLATFORM_COMMON_REQUEST_IMPL_H_
#define PLATFORM_COMMON_REQUEST_IMPL_H_

#include "include/cef_request.h"

namespace velto {

class RequestImpl : public CefRequest {
 public:
  RequestImpl() = default;
  RequestImpl(const CefString& url,
              const CefString& method,
              ResourceType resource_type,
              TransitionType transition_type);

  // Navigations hand out requests the handler may look at but not change.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }

  // CefRequest methods:
  bool IsReadOnly() override;
  CefString GetURL() override;
  void SetURL(const CefString& url) override;
  CefString GetMethod() override;
  void SetMethod(const CefString& method) override;
  void GetHeaderMap(HeaderMap& headerMap) override;
  void SetHeaderMap(const HeaderMap& headerMap) override;
  int GetFlags() override;
  void SetFlags(int flags) override;
  CefString GetFirstPartyForCookies() override;
  void SetFirstPartyForCookies(const CefString& url) override;
  ResourceType GetResourceType() override;
  TransitionType GetTransitionType() override;
  uint64_t GetIdentifier() override;

 private:
  CefString url_;
  CefString method_ = "GET";
  HeaderMap headers_;
  int flags_ = 0;
  CefString first_party_;
  ResourceType resource_type_ = RT_SUB_RESOURCE;
  TransitionType transition_type_ = TT_EXPLICIT;
  uint64_t identifier_ = 0;
  bool read_only_ = false;

  IMPLEMENT_REFCOUNTING(RequestImpl);
};

}  // namespace velto

#endif  // PLATFORM_COMMON_REQUEST_IMPL_H_
