// The V8 window API of one document: window, document, location, history,
// dialogs, console, timers and XMLHttpRequest, over its PageHost. Written
// against V8 until one over the seam serves every engine.
#ifndef PLATFORM_RENDERER_V8_V8_WINDOW_API_H_
#define PLATFORM_RENDERER_V8_V8_WINDOW_API_H_

#include <v8.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "platform/renderer/page_host.h"
#include "platform/renderer/v8/v8_context_impl.h"
#include "platform/renderer/window_api.h"

namespace velto::renderer {

class V8XmlHttpRequest;

class V8WindowApi : public WindowApi {
 public:
  V8WindowApi(CefRefPtr<V8ContextImpl> context, PageHost* host);
  ~V8WindowApi() override;

  // WindowApi methods:
  void Install() override;
  std::optional<std::u16string> RunBeforeUnload() override;
  void Shutdown() override;

  // The live API with |id|, or null once it has shut down. Script functions
  // and posted tasks hold ids, never pointers, so they outlive us safely.
  static V8WindowApi* FromId(int id);
  int id() const { return id_; }
  PageHost* host() const { return host_; }
  v8::Isolate* isolate() const { return isolate_; }
  v8::Local<v8::Context> GetV8Context();

  // Calls page code and reports what it throws; false when it threw.
  // |result| may be null.
  bool CallPageFunction(v8::Local<v8::Function> function,
                        v8::Local<v8::Value> receiver,
                        std::vector<v8::Local<v8::Value>> arguments,
                        v8::Local<v8::Value>* result);

  // XMLHttpRequest objects of this document, by id.
  void AddRequest(std::shared_ptr<V8XmlHttpRequest> request);
  std::shared_ptr<V8XmlHttpRequest> FindRequest(int request_id);
  void ForgetRequest(int request_id);
  int NextRequestId() { return ++last_request_id_; }

 private:
  struct Timer {
    v8::Global<v8::Function> function;
    std::u16string code;
    std::vector<v8::Global<v8::Value>> arguments;
    int delay_ms = 0;
    bool repeat = false;
    int nesting_level = 0;
  };
  // Everything that holds V8 handles, so it can be let go at once.
  struct Handles {
    std::map<int, Timer> timers;
    std::map<int, std::shared_ptr<V8XmlHttpRequest>> requests;
    v8::Global<v8::Object> location;
  };

  template <
      void (V8WindowApi::*kMethod)(const v8::FunctionCallbackInfo<v8::Value>&)>
  static void Thunk(const v8::FunctionCallbackInfo<v8::Value>& info);

  void SetFunction(v8::Local<v8::Object> object,
                   const char* name,
                   v8::FunctionCallback callback,
                   int length);
  void SetAccessor(v8::Local<v8::Object> object,
                   const char* name,
                   v8::FunctionCallback getter,
                   v8::FunctionCallback setter);

  // A URL of the page, resolved against the document; throws when it is not
  // a URL.
  bool ResolveOrThrow(v8::Local<v8::Value> value, std::u16string* url);
  void NavigateTo(v8::Local<v8::Value> url);

  void GetDocumentTitle(const v8::FunctionCallbackInfo<v8::Value>& info);
  void SetDocumentTitle(const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetUrl(const v8::FunctionCallbackInfo<v8::Value>& info);
  void GetLocation(const v8::FunctionCallbackInfo<v8::Value>& info);
  void SetLocation(const v8::FunctionCallbackInfo<v8::Value>& info);
  void LocationReload(const v8::FunctionCallbackInfo<v8::Value>& info);
  void HistoryBack(const v8::FunctionCallbackInfo<v8::Value>& info);
  void HistoryForward(const v8::FunctionCallbackInfo<v8::Value>& info);
  void HistoryGo(const v8::FunctionCallbackInfo<v8::Value>& info);
  void Open(const v8::FunctionCallbackInfo<v8::Value>& info);
  void Close(const v8::FunctionCallbackInfo<v8::Value>& info);
  void Alert(const v8::FunctionCallbackInfo<v8::Value>& info);
  void Confirm(const v8::FunctionCallbackInfo<v8::Value>& info);
  void Prompt(const v8::FunctionCallbackInfo<v8::Value>& info);
  void ConsoleLog(const v8::FunctionCallbackInfo<v8::Value>& info);
  void ConsoleError(const v8::FunctionCallbackInfo<v8::Value>& info);
  void SetTimeout(const v8::FunctionCallbackInfo<v8::Value>& info);
  void SetInterval(const v8::FunctionCallbackInfo<v8::Value>& info);
  void ClearTimer(const v8::FunctionCallbackInfo<v8::Value>& info);

  void Console(ConsoleLevel level,
               const v8::FunctionCallbackInfo<v8::Value>& info);
  void StartTimer(const v8::FunctionCallbackInfo<v8::Value>& info, bool repeat);
  void PostTimer(int timer_id, int delay_ms);
  void FireTimer(int timer_id);

  const int id_;
  CefRefPtr<V8ContextImpl> context_;
  PageHost* host_;
  v8::Isolate* isolate_;
  std::unique_ptr<Handles> handles_;
  int last_timer_id_ = 0;
  int last_request_id_ = 0;
  // Nesting of the timer callback that runs now; 0 outside timers.
  int timer_nesting_level_ = 0;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_V8_V8_WINDOW_API_H_
