// A frame in a renderer process: its current document (its tree, its load
// and its script context), its child frames, its navigations, and what page
// script reaches through it.
#ifndef PLATFORM_RENDERER_RENDER_FRAME_H_
#define PLATFORM_RENDERER_RENDER_FRAME_H_

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "include/cef_frame.h"
#include "include/internal/cef_ptr.h"
#include "platform/common/control_codec.h"
#include "platform/common/control_messages.h"
#include "platform/common/origin.h"
#include "platform/common/trace_span.h"
#include "platform/common/weak_ptr.h"
#include "platform/renderer/document_loader.h"
#include "platform/renderer/encoding/text_encoding.h"
#include "platform/renderer/frame_tree_observer.h"
#include "platform/renderer/page_host.h"

namespace velto::renderer {

class DocumentScript;
class RenderBrowser;

class RenderFrame : public CefFrame,
                    public PageHost,
                    private DocumentLoader::Client,
                    private FrameTreeObserver::Client {
 public:
  // |browser| and |parent| are not owned; the browser detaches its frames
  // when it goes.
  RenderFrame(RenderBrowser* browser,
              RenderFrame* parent,
              int64 id,
              std::u16string name);
  ~RenderFrame() override;

  // A navigation the browser process asks for: BeginNavigation(), except
  // that chrome://crash crashes this process.
  void StartNavigation(const std::u16string& url,
                       cef_navigation_type_t type,
                       int history_index);
  // Runs the page's leave-page handler; false when the page asked to stay and
  // the browser process's answer was to stay.
  bool MayLeave(bool is_reload);
  // Releases the document, and the frames inside it, with their contexts.
  void ReleaseDocument();
  void Detach();
  bool HasDocument() const { return script_ != nullptr; }

  // CefFrame methods:
  bool IsValid() override;
  void ViewSource() override;
  void LoadRequest(CefRefPtr<CefRequest> request) override;
  void LoadURL(const CefString& url) override;
  void LoadString(const CefString& string_val, const CefString& url) override;
  void ExecuteJavaScript(const CefString& code,
                         const CefString& script_url,
                         int start_line) override;
  bool IsMain() override;
  bool IsFocused() override;
  CefString GetName() override;
  int64 GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override;

  // PageHost methods:
  std::u16string GetDocumentUrl() override;
  const Origin& GetOrigin() override;
  bool ScriptEnabled() override;
  dom::Document* GetDocument() override;
  std::u16string GetTitle() override;
  void SetTitle(const std::u16string& title) override;
  void Navigate(const std::u16string& url, cef_navigation_type_t type) override;
  void GoHistory(int offset) override;
  void OpenPopup(const std::u16string& url) override;
  void CloseWindow() override;
  DialogResult RunDialog(cef_jsdialog_type_t type,
                         const std::u16string& message,
                         const std::u16string& default_prompt) override;
  void AddConsoleMessage(ConsoleLevel level,
                         const std::u16string& message,
                         const std::u16string& source,
                         int line) override;
  std::u16string GetCookies() override;
  void SetCookie(const std::u16string& line) override;
  std::shared_ptr<CachedStorageArea> OpenStorage(bool session,
                                                 std::string* refusal) override;
  int BrowserId() override;
  FetchResult Fetch(const FetchRequest& request) override;
  void FetchAsync(const FetchRequest& request,
                  std::function<void(FetchResult)> done) override;
  void ReportException(CefRefPtr<CefV8Exception> exception,
                       CefRefPtr<CefV8StackTrace> stack_trace) override;
  TaskLoop& Loop() override;

 private:
  struct ChildFrame {
    CefRefPtr<dom::Element> iframe;
    CefRefPtr<RenderFrame> frame;
    // Made before the document's load ended, which waits for its own.
    bool delays_load = false;
  };
  // What the commit of the current document was, for its load's end.
  struct Committed {
    cef_navigation_type_t type = NAVIGATION_OTHER;
    int history_index = -1;
    int http_status = 0;
  };

  // DocumentLoader::Client methods:
  void DocumentCommitted() override;
  void EvaluateScript(const std::u16string& text,
                      const std::u16string& url,
                      int line) override;
  void FetchScript(
      const std::u16string& url,
      TextEncoding fallback,
      std::function<void(std::optional<std::u16string>)> done) override;
  void DocumentLoaded() override;

  // FrameTreeObserver::Client methods:
  void CreateChildFrame(dom::Element& iframe,
                        const std::u16string& url,
                        const std::u16string& name) override;
  void ReleaseChildFrame(dom::Element& iframe) override;
  void FetchSubresource(const std::u16string& url,
                        cef_resource_type_t type) override;
  void TitleChanged(const std::u16string& title) override;

  // Asks the render-process handler, then loads and commits |url|.
  // |history_index| names the browser's history entry a back or forward
  // navigation goes to, else -1.
  void BeginNavigation(const std::u16string& url,
                       cef_navigation_type_t type,
                       int history_index);
  // Asks the render-process handler about loading |url|, and logs it.
  bool IsNavigationCancelled(const std::u16string& url,
                             cef_navigation_type_t type,
                             bool is_redirect);
  // Tells the browser whether the load waiting at redirect |redirect_id|
  // follows it; the load's next result.
  FetchResult AnswerRedirect(int redirect_id, bool follow);
  // What the browser said of a load of |type| for the console: a frame
  // refused before its first document tells its parent's.
  void ReportFetchConsoleMessages(cef_resource_type_t type,
                                  const FetchResult& result);
  // Replaces the document with the one |bytes| hold under |url|, decoded
  // as a browser decodes them (|transport_encoding| is the charset the
  // response's Content-Type gave), and runs its load as far as it goes.
  void Commit(const std::string& bytes,
              std::optional<TextEncoding> transport_encoding,
              const std::u16string& url,
              const char* source,
              cef_navigation_type_t type,
              int history_index,
              int http_status);
  void RunScript(const std::u16string& code,
                 const std::u16string& url,
                 int line);
  void ReportLoadError(int code,
                       const std::u16string& text,
                       const std::u16string& url);
  // Sends one of control_messages.h's messages about this frame's browser.
  template <typename Message>
  void SendToBrowser(const Message& message) {
    SendControl(Message::kName, control::EncodeArgs(message));
  }
  void SendControl(const std::u16string& name, std::vector<ipc::Value> args);
  int browser_id() const;
  // Releases |child| with its document.
  void ReleaseChild(const CefRefPtr<RenderFrame>& child);
  // The load ends once the document has loaded and so have the frames
  // that delay it, as their loads delay a browser's load event; then the
  // handlers hear of it, and so does the parent.
  void EndLoadIfDone();
  // |child|'s load ended or failed.
  void ChildLoadEnded(RenderFrame* child);

  RenderBrowser* browser_;
  RenderFrame* parent_;
  const int64 id_;
  const std::u16string name_;
  std::u16string url_;
  Origin origin_;
  // The URLs of the document's scripts that came from another origin: what
  // they throw is reported as "Script error.", with no source or line.
  std::set<std::u16string> muted_scripts_;
  // Set while an error's window error event is dispatched.
  bool reporting_exception_ = false;
  Committed committed_;
  // From the commit's start until the browser hears of it.
  TraceSpan commit_span_;
  // The committed document's tree; held from the commit until the document
  // goes.
  CefRefPtr<dom::Document> document_;
  std::unique_ptr<FrameTreeObserver> tree_observer_;
  std::unique_ptr<DocumentLoader> loader_;
  std::unique_ptr<DocumentScript> script_;
  // One for each iframe in the document.
  std::vector<ChildFrame> children_;
  // The current document's loader is done; its load has ended.
  bool document_loaded_ = false;
  bool load_ended_ = false;
  // Posted work holds a pointer of this; a new document (or none) ends them
  // all, so work meant for a document that has gone does nothing.
  WeakPtrFactory<RenderFrame> document_weak_factory_{this};

  IMPLEMENT_REFCOUNTING(RenderFrame);
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_RENDER_FRAME_H_
