// One XMLHttpRequest object of a document: its request, its response and
// the events it fires at the page. The script object holds it, out of the
// page's reach, behind a hidden function whose handler it is; it goes when
// that object is collected or the context is disposed.
#ifndef PLATFORM_RENDERER_WINDOW_XML_HTTP_REQUEST_H_
#define PLATFORM_RENDERER_WINDOW_XML_HTTP_REQUEST_H_

#include <string>

#include "include/cef_v8.h"
#include "platform/common/weak_ptr.h"
#include "platform/renderer/page_host.h"

namespace velto::renderer {

class WindowCore;

class XmlHttpRequest : public CefV8Handler {
 public:
  // What script reads as readyState and as the constants UNSENT..DONE.
  enum class ReadyState {
    kUnsent = 0,
    kOpened = 1,
    kHeadersReceived = 2,
    kLoading = 3,
    kDone = 4,
  };

  // A method or getter of XMLHttpRequest.prototype, with `this` as |self|.
  using Method = CefRefPtr<CefV8Value> (XmlHttpRequest::*)(
      CefRefPtr<CefV8Value> self,
      const CefV8ValueList& arguments);

  // Makes |self|, the object of a `new XMLHttpRequest()`, one; |json_parse|
  // is the context's own JSON.parse.
  static void Attach(WeakPtr<WindowCore> core,
                     CefRefPtr<CefV8Value> json_parse,
                     CefRefPtr<CefV8Value> self);
  // The request behind |object|, or null when it is no XMLHttpRequest.
  static CefRefPtr<XmlHttpRequest> From(CefRefPtr<CefV8Value> object);

  XmlHttpRequest(const XmlHttpRequest&) = delete;
  XmlHttpRequest& operator=(const XmlHttpRequest&) = delete;

  CefRefPtr<CefV8Value> Open(CefRefPtr<CefV8Value> self,
                             const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> SetRequestHeader(CefRefPtr<CefV8Value> self,
                                         const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> Send(CefRefPtr<CefV8Value> self,
                             const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> Abort(CefRefPtr<CefV8Value> self,
                              const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> GetResponseHeader(CefRefPtr<CefV8Value> self,
                                          const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> GetAllResponseHeaders(CefRefPtr<CefV8Value> self,
                                              const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> AddEventListener(CefRefPtr<CefV8Value> self,
                                         const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> RemoveEventListener(CefRefPtr<CefV8Value> self,
                                            const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> GetReadyState(CefRefPtr<CefV8Value> self,
                                      const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> GetStatus(CefRefPtr<CefV8Value> self,
                                  const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> GetStatusText(CefRefPtr<CefV8Value> self,
                                      const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> GetResponseText(CefRefPtr<CefV8Value> self,
                                        const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> GetResponse(CefRefPtr<CefV8Value> self,
                                    const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> GetResponseUrl(CefRefPtr<CefV8Value> self,
                                       const CefV8ValueList& arguments);

  // CefV8Handler methods:
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

 private:
  // Stands for one send: open() and abort() invalidate it, so what an
  // earlier send delivers or fires is dropped.
  using SendToken = WeakPtr<XmlHttpRequest>;

  XmlHttpRequest(WeakPtr<WindowCore> core, CefRefPtr<CefV8Value> json_parse);
  ~XmlHttpRequest() override;

  // Applies the response to |self| and fires the events that follow it.
  void Finish(CefRefPtr<CefV8Value> self, FetchResult result, bool async);
  // Fires |type| at the handler and listeners of |self|. False when the
  // document has gone or |send| was invalidated meanwhile.
  bool Fire(CefRefPtr<CefV8Value> self,
            const char* type,
            const SendToken& send);
  bool IsCurrent(const SendToken& send) const;
  // Every earlier send ends here; the token of the next.
  SendToken NewSend();
  // The listeners of |type| on |self|, made when |create|; null if none.
  static CefRefPtr<CefV8Value> Listeners(CefRefPtr<CefV8Value> self,
                                         const CefString& type,
                                         bool create);

  bool HasResponse() const {
    return ready_state_ >= ReadyState::kHeadersReceived && !failed_;
  }

  const WeakPtr<WindowCore> core_;
  const CefRefPtr<CefV8Value> json_parse_;
  // The script object while a send is in flight: the page may drop it, and
  // it must live to fire its events.
  CefRefPtr<CefV8Value> in_flight_;
  ReadyState ready_state_ = ReadyState::kUnsent;
  std::u16string method_;
  std::u16string url_;
  bool async_ = true;
  HeaderList request_headers_;
  bool send_flag_ = false;
  bool failed_ = false;
  FetchResult response_;
  WeakPtrFactory<XmlHttpRequest> send_factory_{this};

  IMPLEMENT_REFCOUNTING(XmlHttpRequest);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_XML_HTTP_REQUEST_H_
