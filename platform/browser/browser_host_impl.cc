/*
 * Runs one browser: its window, renderer process, frames, history and the callbacks to its client.
 * Commands leave as control messages through SendToRenderer, and what the renderer sends comes in
 * through router_; commits, load events and console messages become client callbacks here. The
 * browser keeps its own record of each frame's document, and cookie and storage requests are
 * answered from that record. A renderer that dies leaves the browser open, and the next navigation
 * starts another. Closing is handed to closer_, and once closed_ is set most work is refused.
 */
#include "platform/browser/browser_host_impl.h"

#include <chrono>
#include <optional>
#include <utility>

#include "include/cef_task.h"
#include "platform/browser/browser_context.h"
#include "platform/browser/context_menu_runner.h"
#include "platform/browser/cookies/set_cookie_line.h"
#include "platform/common/console_level.h"
#include "platform/common/control_codec.h"
#include "platform/common/control_messages.h"
#include "platform/common/frame_ids.h"
#include "platform/common/named_threads.h"
#include "platform/common/send_process_message.h"
#include "platform/common/string_util.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/os/termination_status.h"
#include "platform/win32/window_table.h"

namespace velto::browser {
namespace {

// Net error codes are negative and within the enum's range; anything else
// from a renderer is a failure without a name.
cef_errorcode_t ErrorCodeFromWire(int32_t code) {
  constexpr int32_t kLowestCode = -512;
  // For example, -105 and -512 pass unchanged, while 0, 7 and -513 become ERR_FAILED.
  return code < 0 && code >= kLowestCode ? static_cast<cef_errorcode_t>(code)
                                         : ERR_FAILED;
}

bool OnUiThread() {
  return CefCurrentlyOn(TID_UI);
}

void PostToUi(std::function<void()> task) {
  // With no UI loop registered the task is dropped without running.
  if (auto loop = NamedThreadLoop(TID_UI))
    loop->PostTask(std::move(task));
}

// CEF 3 has no status for a renderer that exited with 0: while its browser
// still needs it, that is an abnormal end too.
cef_termination_status_t CefTerminationStatus(os::TerminationStatus status) {
  switch (status) {
    case os::TerminationStatus::kKilled:
      return TS_PROCESS_WAS_KILLED;
    case os::TerminationStatus::kCrashed:
      return TS_PROCESS_CRASHED;
    case os::TerminationStatus::kNormal:
    case os::TerminationStatus::kAbnormal:
      break;
  }
  return TS_ABNORMAL_TERMINATION;
}

}  // namespace

// The main frame exists from the start, under an id derived from the browser's, so it can be
// addressed before the renderer has committed anything. No process starts until StartRenderer().
BrowserHostImpl::BrowserHostImpl(int id,
                                 HWND hwnd,
                                 CefRefPtr<CefClient> client,
                                 const CefString& url,
                                 const CefBrowserSettings& settings,
                                 bool is_popup)
    : id_(id),
      hwnd_(hwnd),
      client_(std::move(client)),
      url_(url.ToString16()),
      settings_(settings),
      is_popup_(is_popup),
      router_(this),
      closer_(this),
      main_frame_(new BrowserFrame(this, MainFrameId(id), true, url_)) {
  frames_[main_frame_->GetIdentifier()] = main_frame_;
}

void BrowserHostImpl::StartRenderer() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  LaunchRenderer(/*load=*/true);
}

// With |load| the new renderer loads url_ as part of its creation. A restart from NavigateFrame()
// passes false, because that method sends its own navigation right after and url_ would otherwise
// load as well.
void BrowserHostImpl::LaunchRenderer(bool load) {
  BrowserContext* context = BrowserContext::Get();
  if (!context)
    return;
  // Cleared before the launch, so that a following navigation goes to this renderer and does not
  // start yet another.
  renderer_gone_ = false;
  // Loads still waiting here were asked for by the previous renderer.
  router_.CancelWaitingLoads();
  if (renderer_) {
    // A dead renderer's host may be what called in here (its client
    // navigates from OnRenderProcessTerminated): it goes after this task.
    std::shared_ptr<RendererHost> dead(std::move(renderer_));
    // A shared pointer, because PostToUi() takes a std::function, whose callable must be copyable;
    // a lambda owning a unique_ptr is not. The empty task only carries the host to its end.
    PostToUi([dead] {});
  }
  // The callbacks hold a plain |this|: the browser owns the host, and a counted reference here
  // would form a cycle that keeps both alive.
  renderer_ = std::make_unique<RendererHost>(
      context->shared_ui_loop(),
      [this](ipc::Message& message) { router_.OnMessage(message); },
      [this](int exit_code) { OnRendererGone(exit_code); },
      context->renderer_exit_observer());
  const std::string path =
      CefString(&context->settings().browser_subprocess_path).ToString();
  // After a failed launch no document is expected and no create message is sent.
  if (!renderer_->Launch(path, context->app()))
    return;
  if (load)
    main_frame_->document().ExpectBrowserNavigation(url_);
  // Script is off only when the setting says STATE_DISABLED; the default state counts as enabled.
  renderer_->Send(control::ToControl(
      id_, control::BrowserCreate{
               .url = url_,
               .popup = is_popup_,
               .load = load,
               .script_enabled = settings_.javascript != STATE_DISABLED}));
}

void BrowserHostImpl::NotifyCreated() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // This runs as a task after CreateBrowser(), and the browser may have closed in between. Its
  // client then gets no OnAfterCreated.
  if (closed_)
    return;
  CefRefPtr<CefLifeSpanHandler> handler =
      client_ ? client_->GetLifeSpanHandler() : nullptr;
  if (handler)
    handler->OnAfterCreated(this);
}

// The way out used by ~BrowserContext. It does not go through closer_, so the page is not asked
// whether it may be left, and the context's map is not touched, since the context has already
// emptied it.
void BrowserHostImpl::DestroyForShutdown() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  if (closed_)
    return;
  // Comes before the renderer is dropped, so that OnRendererGone() takes its end as part of the
  // closing and does not report it to the client.
  MarkClosed();
  renderer_.reset();
  ForgetDocument();
  win32::WindowTable::Get().Destroy(hwnd_);
  for (auto& [id, frame] : frames_)
    frame->Detach();
}

// False when there is no renderer or when the host could not send the message.
bool BrowserHostImpl::SendToRenderer(const ipc::Message& message) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  return renderer_ && renderer_->Send(message);
}

void BrowserHostImpl::OnFrameCommitted(const control::FrameCommit& commit) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  CefRefPtr<BrowserFrame> frame = FrameFor(commit.frame_id);
  frame->set_url(commit.url);
  // A sub-frame's commit is given the main frame's document to be judged against; the main frame
  // has none above it and passes null.
  frame->document().Commit(
      commit.url, frame == main_frame_ ? nullptr : &main_frame_->document());
  // A sub-frame's commit ends here: the history, the address and the title follow the main frame
  // alone.
  if (!commit.main)
    return;
  // The sub-frames went with the document they were in; kept, they would
  // pile up with every reload.
  for (auto it = frames_.begin(); it != frames_.end();) {
    if (it->second == main_frame_) {
      ++it;
      continue;
    }
    // Detached before it is erased, because the client may still hold the frame and would
    // otherwise reach the browser through it. erase() gives the next valid position for the walk.
    it->second->Detach();
    it = frames_.erase(it);
  }

  // A number the enum cannot hold would be undefined; a renderer may send
  // anything.
  const int32_t type = commit.navigation_type;
  // A value of -1, for instance, is below the first type and is recorded as NAVIGATION_OTHER.
  const cef_navigation_type_t navigation_type =
      type >= NAVIGATION_LINK_CLICKED && type <= NAVIGATION_OTHER
          ? static_cast<cef_navigation_type_t>(type)
          : NAVIGATION_OTHER;
  // The history and url_ are brought up to date before the client is called, so a handler that
  // asks CanGoBack() or reloads from OnAddressChange sees the new document.
  history_.Commit(commit.url, navigation_type, commit.history_index);
  url_ = commit.url;
  has_document_ = true;
  CefRefPtr<CefDisplayHandler> display =
      client_ ? client_->GetDisplayHandler() : nullptr;
  if (display)
    display->OnAddressChange(this, frame, commit.url);
  // A document without a title goes by its URL.
  ShowTitle(commit.has_title ? commit.title : commit.url);
}

void BrowserHostImpl::OnLoadStart(const control::LoadStart& start) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  CefRefPtr<BrowserFrame> frame = FrameFor(start.frame_id);
  // For the main frame the loading state encloses the load: the client sees the state turn true,
  // then OnLoadStart, later OnLoadEnd or OnLoadError, and then the state turn false. Sub-frames do
  // not change it.
  if (frame->IsMain())
    NotifyLoadingState(true);
  if (CefRefPtr<CefLoadHandler> handler =
          client_ ? client_->GetLoadHandler() : nullptr)
    handler->OnLoadStart(this, frame);
}

void BrowserHostImpl::OnLoadEnd(const control::LoadEnd& end) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  CefRefPtr<BrowserFrame> frame = FrameFor(end.frame_id);
  Trace({{"event", trace_events::kLoadEnd},
         {"browser", id_},
         {"frame", end.frame_id},
         {"main", frame->IsMain()},
         {"http_status", end.http_status}});
  if (CefRefPtr<CefLoadHandler> handler =
          client_ ? client_->GetLoadHandler() : nullptr)
    handler->OnLoadEnd(this, frame, end.http_status);
  if (frame->IsMain())
    NotifyLoadingState(false);
}

void BrowserHostImpl::OnLoadError(const control::LoadError& error) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  CefRefPtr<BrowserFrame> frame = FrameFor(error.frame_id);
  // The trace keeps the code as the renderer sent it, while the client gets the one
  // ErrorCodeFromWire() makes of it.
  Trace(trace_events::LoadErrorEvent("browser", id_, error.frame_id, error.code,
                                     UTF16ToUTF8(error.text),
                                     UTF16ToUTF8(error.url)));
  if (CefRefPtr<CefLoadHandler> handler =
          client_ ? client_->GetLoadHandler() : nullptr)
    handler->OnLoadError(this, frame, ErrorCodeFromWire(error.code), error.text,
                         error.url);
  if (frame->IsMain())
    NotifyLoadingState(false);
}

void BrowserHostImpl::NotifyLoadingState(bool loading) {
  // Stored before the callback, so that IsLoading() agrees with what the client is being told.
  loading_ = loading;
  CefRefPtr<CefLoadHandler> handler =
      client_ ? client_->GetLoadHandler() : nullptr;
  if (handler)
    handler->OnLoadingStateChange(this, loading, CanGoBack(), CanGoForward());
}

// Used when the renderer is gone or the browser closes. The client gets no OnLoadingStateChange
// from here.
void BrowserHostImpl::ForgetDocument() {
  loading_ = false;
  has_document_ = false;
}

void BrowserHostImpl::OnConsoleMessage(const control::Console& console) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // A level our renderer never sends: the message does not decode.
  const std::optional<ConsoleLevel> level = ConsoleLevelFromName(console.level);
  if (!level)
    return;
  CefRefPtr<CefDisplayHandler> display =
      client_ ? client_->GetDisplayHandler() : nullptr;
  // A client that returns true has dealt with the message. With no display handler, or when it
  // returns false, the message goes to the trace.
  const bool handled =
      display &&
      display->OnConsoleMessage(this, ConsoleLevelSeverity(*level),
                                console.message, console.source, console.line);
  if (!handled)
    Trace({{"event", trace_events::kDisplayConsole},
           {"browser", id_},
           {"level", UTF16ToUTF8(console.level)},
           {"message", UTF16ToUTF8(console.message)},
           {"source", UTF16ToUTF8(console.source)},
           {"line", console.line}});
}

void BrowserHostImpl::OpenPopup(int64 opener_frame_id,
                                const std::u16string& url) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  BrowserContext* context = BrowserContext::Get();
  if (!context || closed_)
    return;
  // Script opens windows on its own only where the setting allows it: the
  // popup blocker stops the rest before the client hears of them (script
  // has no user gesture to show yet).
  if (settings_.javascript_open_windows == STATE_DISABLED) {
    Trace({{"event", trace_events::kPopup},
           {"browser", id_},
           {"url", UTF16ToUTF8(url)},
           {"blocked", true}});
    return;
  }
  CefWindowInfo window_info;
  window_info.SetAsPopup(nullptr, CefString());
  // Copies, because OnBeforePopup may replace the client and change the settings and window for
  // the popup; this browser's own stay as they are.
  CefRefPtr<CefClient> client = client_;
  CefBrowserSettings settings = settings_;
  CefPopupFeatures features;
  bool no_javascript_access = false;
  CefRefPtr<CefLifeSpanHandler> handler =
      client_ ? client_->GetLifeSpanHandler() : nullptr;
  // Without a life span handler nothing can cancel, so the popup opens. In the trace, "blocked"
  // marks a popup stopped by the setting and "cancelled" tells the client's decision.
  const bool cancelled =
      handler && handler->OnBeforePopup(this, FrameFor(opener_frame_id), url,
                                        CefString(), WOD_NEW_FOREGROUND_TAB,
                                        false, features, window_info, client,
                                        settings, &no_javascript_access);
  Trace({{"event", trace_events::kPopup},
         {"browser", id_},
         {"url", UTF16ToUTF8(url)},
         {"cancelled", cancelled}});
  if (!cancelled)
    context->CreateBrowser(window_info, client, url, settings, true);
}

void BrowserHostImpl::ShowContextMenu(int x, int y, int choose) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  if (!closed_)
    RunContextMenu(this, x, y, choose);
}

void BrowserHostImpl::ShowTitle(const std::u16string& title) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  CefRefPtr<CefDisplayHandler> display =
      client_ ? client_->GetDisplayHandler() : nullptr;
  if (display)
    display->OnTitleChange(this, title);
}

// Never returns null. Nothing announces a sub-frame beforehand, so an id not seen before gets a
// new BrowserFrame with an empty URL. Methods that must not bring a frame into being search
// frames_ themselves.
CefRefPtr<BrowserFrame> BrowserHostImpl::FrameFor(int64 id) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  auto it = frames_.find(id);
  if (it != frames_.end())
    return it->second;
  CefRefPtr<BrowserFrame> frame(new BrowserFrame(this, id, false, u""));
  frames_[id] = frame;
  return frame;
}

void BrowserHostImpl::NavigateFrame(int64 frame_id,
                                    const std::u16string& url,
                                    cef_navigation_type_t type,
                                    int history_index) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // As in Chromium, the navigation after a renderer died starts another.
  if (renderer_gone_ && !closer_.closing() && !closed_) {
    Trace({{"event", trace_events::kRendererRestart}, {"browser", id_}});
    LaunchRenderer(/*load=*/false);
  }
  // The expectation is set before the message goes, as the renderer's commit will be checked
  // against it. |history_index| names the entry a back or forward step aims at and is -1 for other
  // navigations.
  FrameFor(frame_id)->document().ExpectBrowserNavigation(url);
  SendToRenderer(
      control::FrameNavigate{.frame_id = static_cast<int32_t>(frame_id),
                             .url = url,
                             .navigation_type = static_cast<int32_t>(type),
                             .history_index = history_index});
}

void BrowserHostImpl::Navigate(const CefString& url,
                               cef_navigation_type_t type) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  NavigateFrame(main_frame_->GetIdentifier(), url.ToString16(), type, -1);
}

void BrowserHostImpl::GoHistory(int offset) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // An offset of 0 means a reload, as history.go(0) does in a page.
  if (offset == 0) {
    Reload();
    return;
  }
  const std::optional<int> target = history_.Target(offset);
  // A step the history cannot make has no target, and the call does nothing.
  if (!target)
    return;
  // The entry's index goes along with its URL. The history itself is told of the move in
  // OnFrameCommitted(), once the renderer has committed the page.
  NavigateFrame(main_frame_->GetIdentifier(), history_.url(*target),
                NAVIGATION_BACK_FORWARD, *target);
}

void BrowserHostImpl::OnRendererGone(int exit_code) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // The end of a renderer that the closing itself brought about is not news.
  if (closed_)
    return;
  // Set before the client is told, so that a navigation made from OnRenderProcessTerminated
  // already starts a new renderer.
  renderer_gone_ = true;
  ForgetDocument();
  // Finishing a close can make the context drop its reference to this browser; this one keeps the
  // object alive until the method returns.
  CefRefPtr<BrowserHostImpl> self(this);
  router_.CancelWaitingLoads();
  // A close that was waiting for the page's answer takes the renderer's end as that answer, and
  // the client is then not told of a terminated renderer.
  if (closer_.OnRendererGone())
    return;
  const cef_termination_status_t status =
      CefTerminationStatus(os::TerminationStatusFromExit(exit_code));
  Trace({{"event", trace_events::kRendererTerminated},
         {"browser", id_},
         {"status", static_cast<int>(status)},
         {"code", exit_code}});
  CefRefPtr<CefRequestHandler> handler =
      client_ ? client_->GetRequestHandler() : nullptr;
  if (handler)
    handler->OnRenderProcessTerminated(this, status);
}

CookieAccess BrowserHostImpl::ScriptCookieAccess(BrowserFrame& frame) {
  CookieAccess access;
  // Script is not HTTP: HttpOnly cookies are kept from it.
  access.http = false;
  // The frame is compared with the main frame's document. A frame from one site inside another
  // site's page does not get the strict context, so cookies limited to their own site stay out of
  // its reach.
  if (main_frame_->document().origin().IsSameSiteWith(
          frame.document().origin()))
    access.same_site = SameSiteContext::kStrict;
  return access;
}

std::u16string BrowserHostImpl::DocumentCookies(int64 frame_id) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // Searched without FrameFor(), so that asking for the cookies of an unknown frame does not
  // create it. Such a frame, and one whose document has no cookie URL, gets an empty string.
  auto it = frames_.find(frame_id);
  BrowserContext* context = BrowserContext::Get();
  if (it == frames_.end() || !context ||
      it->second->document().cookie_url().empty())
    return std::u16string();
  BrowserFrame* frame = it->second.get();
  // The URL comes from the browser's own record of the document; the request names only the frame.
  return UTF8ToUTF16(context->cookie_jar()->CookieHeader(
      UTF16ToUTF8(frame->document().cookie_url()), ScriptCookieAccess(*frame)));
}

void BrowserHostImpl::SetDocumentCookie(int64 frame_id,
                                        const std::u16string& line) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  auto it = frames_.find(frame_id);
  BrowserContext* context = BrowserContext::Get();
  if (it == frames_.end() || !context ||
      it->second->document().cookie_url().empty())
    return;
  BrowserFrame* frame = it->second.get();
  const std::string url = UTF16ToUTF8(frame->document().cookie_url());
  const std::string text = UTF16ToUTF8(line);
  // The access is worked out the same way as in DocumentCookies(), so reading and writing follow
  // the same rules.
  const CookieSetStatus status =
      context->cookie_jar()->SetFromLine(url, text, ScriptCookieAccess(*frame));
  // Traced whatever the outcome, with the jar's status. Of the cookie itself the name goes in, not
  // the whole line.
  Trace({{"event", trace_events::kCookieSet},
         {"browser", id_},
         {"frame", frame_id},
         {"url", url},
         {"name", SetCookieLineName(text)},
         {"script", true},
         {"status", CookieSetStatusName(status)}});
}

namespace {

// An answer that carries only the reason for refusing.
control::StorageOpened RefusedStorage(const char* refusal) {
  control::StorageOpened opened;
  opened.refusal = refusal;
  return opened;
}

}  // namespace

control::StorageOpened BrowserHostImpl::OpenStorage(int64 frame_id,
                                                    int32_t type) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  auto it = frames_.find(frame_id);
  BrowserContext* context = BrowserContext::Get();
  // Locked for the whole call, so the channel handed to the storage cannot go away meanwhile. It
  // is null when there is no renderer.
  std::shared_ptr<ipc::Channel> channel = renderer_channel().lock();
  // |type| arrives as a plain number, so anything but 0 and 1 is refused before the cast below.
  if (it == frames_.end() || !context || !channel ||
      (type != 0 && type != 1))
    return RefusedStorage("opaque");
  const StorageType storage_type = static_cast<StorageType>(type);
  // The setting governs localStorage alone; sessionStorage still opens when it is disabled.
  if (storage_type == StorageType::kLocal &&
      settings_.local_storage == STATE_DISABLED)
    return RefusedStorage("disabled");
  // The origin is the one recorded for the frame's document. id_ tells the browsers' session
  // storages apart, and RemoveBrowser() drops them by the same id.
  return context->dom_storage().Open(
      storage_type, it->second->document().origin(), id_, channel);
}

CefRefPtr<CefBrowserHost> BrowserHostImpl::GetHost() {
  return this;
}

bool BrowserHostImpl::CanGoBack() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  return history_.CanGo(-1);
}

void BrowserHostImpl::GoBack() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  GoHistory(-1);
}

bool BrowserHostImpl::CanGoForward() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  return history_.CanGo(1);
}

void BrowserHostImpl::GoForward() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  GoHistory(1);
}

bool BrowserHostImpl::IsLoading() {
  return loading_;
}

void BrowserHostImpl::Reload() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // Before the first commit the history has no current URL, and the URL the browser was created
  // with is loaded again.
  const std::u16string url =
      history_.CurrentUrl().empty() ? url_ : history_.CurrentUrl();
  NavigateFrame(main_frame_->GetIdentifier(), url, NAVIGATION_RELOAD, -1);
}

void BrowserHostImpl::ReloadIgnoreCache() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  Reload();
}

void BrowserHostImpl::StopLoad() {}

int BrowserHostImpl::GetIdentifier() {
  return id_;
}

bool BrowserHostImpl::IsSame(CefRefPtr<CefBrowser> that) {
  // The host pointers are compared as well as the ids. Both sides must have the type
  // CefBrowserHost*, because the bases of one object can lie at different addresses.
  return that && that->GetIdentifier() == id_ &&
         that->GetHost().get() == static_cast<CefBrowserHost*>(this);
}

bool BrowserHostImpl::IsPopup() {
  return is_popup_;
}

bool BrowserHostImpl::HasDocument() {
  return has_document_;
}

CefRefPtr<CefFrame> BrowserHostImpl::GetMainFrame() {
  return main_frame_;
}

CefRefPtr<CefFrame> BrowserHostImpl::GetFocusedFrame() {
  return main_frame_;
}

CefRefPtr<CefFrame> BrowserHostImpl::GetFrame(int64 identifier) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // Unlike FrameFor(), an unknown id gives null and adds nothing to the map.
  auto it = frames_.find(identifier);
  return it == frames_.end() ? nullptr : it->second;
}

CefRefPtr<CefFrame> BrowserHostImpl::GetFrame(const CefString& name) {
  // Frames report an empty name, so the empty name stands for the main frame and any other finds
  // nothing.
  return name.empty() ? main_frame_ : nullptr;
}

size_t BrowserHostImpl::GetFrameCount() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  return frames_.size();
}

void BrowserHostImpl::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  identifiers.clear();
  for (const auto& [id, frame] : frames_)
    identifiers.push_back(id);
}

void BrowserHostImpl::GetFrameNames(std::vector<CefString>& names) {
  names = {CefString()};
}

bool BrowserHostImpl::SendProcessMessage(CefProcessId target_process,
                                         CefRefPtr<CefProcessMessage> message) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // The renderer is the only target; a message to another process, a null message or a closed
  // browser gives false.
  if (target_process != PID_RENDERER || !message || closed_)
    return false;
  if (!renderer_)
    return false;
  // The shared pointer from lock() is a temporary that lives to the end of this full expression,
  // so the channel stays alive during the call.
  return velto::SendProcessMessage(
      *message, id_, renderer_->channel().lock().get(),
      [this](const std::u16string& error) {
        // Told where the page's console messages go, so it is not lost
        // unseen.
        OnConsoleMessage(control::Console{
            .level = u"error", .message = error, .source = u"", .line = 0});
      });
}

CefRefPtr<CefBrowser> BrowserHostImpl::GetBrowser() {
  return this;
}

void BrowserHostImpl::CloseBrowser(bool force_close) {
  // Can be called on other threads: the call is then repeated as a UI task, whose reference keeps
  // the browser alive until it runs.
  if (!OnUiThread()) {
    CefRefPtr<BrowserHostImpl> self(this);
    PostToUi([self, force_close] { self->CloseBrowser(force_close); });
    return;
  }
  closer_.Close(force_close);
}

// From here on popups, context menus, process messages and renderer restarts are refused, and a
// renderer's end is ignored. The window and the renderer are still there; DestroyWindow() and
// ReleaseAfterClose() see to them.
void BrowserHostImpl::MarkClosed() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  closed_ = true;
  router_.CancelWaitingLoads();
}

void BrowserHostImpl::DestroyWindow() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  win32::WindowTable::Get().Destroy(hwnd_);
}

void BrowserHostImpl::ReleaseAfterClose() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  if (renderer_) {
    // The message needs the host, so it is sent before the host is dropped.
    renderer_->Send(control::ToControl(id_, control::BrowserDestroy{}));
    renderer_.reset();
  }
  ForgetDocument();
  for (auto& [id, frame] : frames_)
    frame->Detach();
  // Kept as the last step, because the context may hold the last reference to this browser. During
  // shutdown Get() is already null and the step is skipped.
  if (BrowserContext* context = BrowserContext::Get())
    context->RemoveBrowser(id_);
}

bool BrowserHostImpl::renderer_running() const {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  return renderer_ && renderer_->running();
}

// Weak, so that a holder does not keep the channel of a dead renderer alive. Without a renderer
// the pointer is empty and lock() gives null.
std::weak_ptr<ipc::Channel> BrowserHostImpl::renderer_channel() const {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  return renderer_ ? renderer_->channel() : std::weak_ptr<ipc::Channel>();
}

void BrowserHostImpl::TerminateRenderer(PlatformKill reason) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  if (renderer_)
    renderer_->Terminate(std::chrono::milliseconds(0), reason);
}

void BrowserHostImpl::SetFocus(bool /*focus*/) {}

HWND BrowserHostImpl::GetWindowHandle() {
  return hwnd_;
}

HWND BrowserHostImpl::GetOpenerWindowHandle() {
  return nullptr;
}

CefRefPtr<CefClient> BrowserHostImpl::GetClient() {
  return client_;
}

CefRefPtr<CefRequestContext> BrowserHostImpl::GetRequestContext() {
  return nullptr;
}

void BrowserHostImpl::WasResized() {}

}  // namespace velto::browser

// static
bool CefBrowserHost::CreateBrowser(
    const CefWindowInfo& windowInfo,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings,
    CefRefPtr<CefRequestContext> /*request_context*/) {
  using velto::browser::BrowserContext;
  // False before Initialize() and after Shutdown(), when there is no context to create a browser
  // in.
  BrowserContext* context = BrowserContext::Get();
  if (!context)
    return false;
  if (CefCurrentlyOn(TID_UI)) {
    // On the UI thread the browser is made at once. True says that the request was taken; a window
    // that could not be created shows up only in the trace.
    context->CreateBrowser(windowInfo, client, url, settings, false);
    return true;
  }
  // From another thread the arguments are copied into the task, and the result tells whether it
  // could be queued.
  return context->ui_loop().PostTask([windowInfo, client, url, settings] {
    // Looked up again, as the context may have been shut down before the task runs.
    if (BrowserContext* ui_context = BrowserContext::Get())
      ui_context->CreateBrowser(windowInfo, client, url, settings, false);
  });
}
