// One frame of a browser: its document, URL and script context.
#ifndef PLATFORM_INCLUDE_CEF_FRAME_H_
#define PLATFORM_INCLUDE_CEF_FRAME_H_

#include "include/cef_base.h"
#include "include/cef_request.h"

class CefBrowser;
class CefV8Context;

class CefFrame : public virtual CefBase {
 public:
  virtual bool IsValid() = 0;
  virtual void ViewSource() = 0;
  virtual void LoadRequest(CefRefPtr<CefRequest> request) = 0;
  virtual void LoadURL(const CefString& url) = 0;
  // Replaces the document with |string_val| under |url|; ignored when either
  // is empty.
  virtual void LoadString(const CefString& string_val,
                          const CefString& url) = 0;
  virtual void ExecuteJavaScript(const CefString& code,
                                 const CefString& script_url,
                                 int start_line) = 0;
  virtual bool IsMain() = 0;
  virtual bool IsFocused() = 0;
  virtual CefString GetName() = 0;
  virtual int64 GetIdentifier() = 0;
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  virtual CefString GetURL() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Renderer process only.
  virtual CefRefPtr<CefV8Context> GetV8Context() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_FRAME_H_
