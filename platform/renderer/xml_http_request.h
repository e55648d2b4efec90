// One XMLHttpRequest object of a document: its request, its response and
// the events it fires at the page.
#ifndef PLATFORM_RENDERER_XML_HTTP_REQUEST_H_
#define PLATFORM_RENDERER_XML_HTTP_REQUEST_H_

#include <v8.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/renderer/page_host.h"

namespace velto::renderer {

class WindowApi;

class XmlHttpRequest : public std::enable_shared_from_this<XmlHttpRequest> {
 public:
  // Puts the XMLHttpRequest constructor on |global|; its objects belong to
  // the WindowApi with |api_id|.
  static void Install(v8::Local<v8::Context> context,
                      v8::Local<v8::Object> global,
                      int api_id);

  XmlHttpRequest(v8::Isolate* isolate,
                 int api_id,
                 int id,
                 v8::Local<v8::Object> self);
  XmlHttpRequest(const XmlHttpRequest&) = delete;
  XmlHttpRequest& operator=(const XmlHttpRequest&) = delete;
  ~XmlHttpRequest();

  int id() const { return id_; }

 private:
  using Method =
      void (XmlHttpRequest::*)(WindowApi* api,
                               const v8::FunctionCallbackInfo<v8::Value>& info);

  template <Method kMethod>
  static void Thunk(const v8::FunctionCallbackInfo<v8::Value>& info);
  static void Construct(const v8::FunctionCallbackInfo<v8::Value>& info);
  static void OnCollected(const v8::WeakCallbackInfo<XmlHttpRequest>& info);

  void Open(WindowApi* api, const v8::FunctionCallbackInfo<v8::Value>& info);
  void SetRequestHeader(WindowApi* api,
                        const v8::FunctionCallbackInfo<v8::Value>& info);
  void Send(WindowApi* api, const v8::FunctionCallbackInfo<v8::Value>& info);
  void Abort(WindowApi* api, const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetResponseHeader(WindowApi* api,
                         const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetAllResponseHeaders(WindowApi* api,
                             const v8::FunctionCallbackInfo<v8::Value>& info);
  void AddEventListener(WindowApi* api,
                        const v8::FunctionCallbackInfo<v8::Value>& info);
  void RemoveEventListener(WindowApi* api,
                           const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetReadyState(WindowApi* api,
                     const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetStatus(WindowApi* api,
                 const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetStatusText(WindowApi* api,
                     const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetResponseText(WindowApi* api,
                       const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetResponse(WindowApi* api,
                   const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetResponseUrl(WindowApi* api,
                      const v8::FunctionCallbackInfo<v8::Value>& info);

  // Applies the response and fires the events that follow it.
  void Finish(FetchResult result, bool async);
  // Fires |type| at the handler and listeners. False when the document has
  // gone or the request was reopened or aborted meanwhile.
  bool Fire(const char* type, int generation);
  bool IsCurrent(int generation) const;
  // Listeners for |type|, created when |create|; empty when there are none.
  v8::Local<v8::Array> Listeners(v8::Local<v8::Context> context,
                                 v8::Local<v8::Object> self,
                                 v8::Local<v8::String> type,
                                 bool create);
  // An object in flight stays alive even when the page drops it.
  void KeepAlive(bool keep);
  bool HasResponse() const { return ready_state_ >= 2 && !failed_; }

  v8::Isolate* const isolate_;
  const int api_id_;
  const int id_;
  v8::Global<v8::Object> self_;
  int ready_state_ = 0;
  std::u16string method_;
  std::u16string url_;
  bool async_ = true;
  HeaderList request_headers_;
  bool send_flag_ = false;
  bool failed_ = false;
  FetchResult response_;
  // Bumped by open() and abort(), so callbacks of an earlier send are dropped.
  int generation_ = 0;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_XML_HTTP_REQUEST_H_
