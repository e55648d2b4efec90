// One XMLHttpRequest object of a document: its request, its response and
// the events it fires at the page.
#ifndef PLATFORM_RENDERER_V8_V8_XML_HTTP_REQUEST_H_
#define PLATFORM_RENDERER_V8_V8_XML_HTTP_REQUEST_H_

#include <v8.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/renderer/page_host.h"

namespace velto::renderer {

class V8WindowApi;

class V8XmlHttpRequest : public std::enable_shared_from_this<V8XmlHttpRequest> {
 public:
  // Puts the XMLHttpRequest constructor on |global|; its objects belong to
  // the V8WindowApi with |api_id|.
  static void Install(v8::Local<v8::Context> context,
                      v8::Local<v8::Object> global,
                      int api_id);

  V8XmlHttpRequest(v8::Isolate* isolate,
                   int api_id,
                   int id,
                   v8::Local<v8::Object> self);
  V8XmlHttpRequest(const V8XmlHttpRequest&) = delete;
  V8XmlHttpRequest& operator=(const V8XmlHttpRequest&) = delete;
  ~V8XmlHttpRequest();

  int id() const { return id_; }

 private:
  using Method = void (V8XmlHttpRequest::*)(
      V8WindowApi* api,
      const v8::FunctionCallbackInfo<v8::Value>& info);

  template <Method kMethod>
  static void Thunk(const v8::FunctionCallbackInfo<v8::Value>& info);
  static void Construct(const v8::FunctionCallbackInfo<v8::Value>& info);
  static void OnCollected(const v8::WeakCallbackInfo<V8XmlHttpRequest>& info);

  void Open(V8WindowApi* api, const v8::FunctionCallbackInfo<v8::Value>& info);
  void SetRequestHeader(V8WindowApi* api,
                        const v8::FunctionCallbackInfo<v8::Value>& info);
  void Send(V8WindowApi* api, const v8::FunctionCallbackInfo<v8::Value>& info);
  void Abort(V8WindowApi* api, const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetResponseHeader(V8WindowApi* api,
                         const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetAllResponseHeaders(V8WindowApi* api,
                             const v8::FunctionCallbackInfo<v8::Value>& info);
  void AddEventListener(V8WindowApi* api,
                        const v8::FunctionCallbackInfo<v8::Value>& info);
  void RemoveEventListener(V8WindowApi* api,
                           const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetReadyState(V8WindowApi* api,
                     const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetStatus(V8WindowApi* api,
                 const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetStatusText(V8WindowApi* api,
                     const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetResponseText(V8WindowApi* api,
                       const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetResponse(V8WindowApi* api,
                   const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetResponseUrl(V8WindowApi* api,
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
  // What script reads as readyState and as the constants UNSENT..DONE.
  enum class ReadyState {
    kUnsent = 0,
    kOpened = 1,
    kHeadersReceived = 2,
    kLoading = 3,
    kDone = 4,
  };

  bool HasResponse() const {
    return ready_state_ >= ReadyState::kHeadersReceived && !failed_;
  }

  v8::Isolate* const isolate_;
  const int api_id_;
  const int id_;
  v8::Global<v8::Object> self_;
  ReadyState ready_state_ = ReadyState::kUnsent;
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

#endif  // PLATFORM_RENDERER_V8_V8_XML_HTTP_REQUEST_H_
