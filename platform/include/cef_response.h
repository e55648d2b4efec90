// A resource response: status, MIME type and headers.
#ifndef PLATFORM_INCLUDE_CEF_RESPONSE_H_
#define PLATFORM_INCLUDE_CEF_RESPONSE_H_

#include <map>

#include "include/cef_base.h"

// Holds the status line, MIME type and headers of an answer, each with a getter and a setter.
// Check IsReadOnly before changing one.
class CefResponse : public virtual CefBase {
 public:
  using HeaderMap = std::multimap<CefString, CefString>;

  static CefRefPtr<CefResponse> Create();

  virtual bool IsReadOnly() = 0;
  virtual int GetStatus() = 0;
  virtual void SetStatus(int status) = 0;
  virtual CefString GetStatusText() = 0;
  virtual void SetStatusText(const CefString& statusText) = 0;
  virtual CefString GetMimeType() = 0;
  virtual void SetMimeType(const CefString& mimeType) = 0;
  // Returns one string even though the map can hold several entries of that name; with two
  // Set-Cookie entries, use GetHeaderMap to see both.
  virtual CefString GetHeader(const CefString& name) = 0;
  virtual void GetHeaderMap(HeaderMap& headerMap) = 0;
  virtual void SetHeaderMap(const HeaderMap& headerMap) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_RESPONSE_H_
