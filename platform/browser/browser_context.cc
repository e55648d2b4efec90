/*
 * Holds what the browsers of the process share: the UI and IO task loops, the cookie jar with its
 * file, the DOM storage and the map of open browsers. Initialize builds the single instance on the
 * calling thread, and Start then brings up the cookies, the IO thread and the signal and window
 * hooks. Signals and window requests arrive through the UI loop, where their callbacks look the
 * context up again before using it. The destructor takes everything down in a fixed order:
 * browsers, hooks, network, IO thread, cookie and storage writers, and the UI loop last.
 */
#include "platform/browser/browser_context.h"

#include <csignal>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "platform/browser/browser_host_impl.h"
#include "platform/browser/cookies/cookie_file.h"
#include "platform/browser/cookies/cookie_file_writer.h"
#include "platform/browser/resource_loader.h"
#include "platform/common/named_threads.h"
#include "platform/common/string_util.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/os/signals.h"
#include "platform/os/threads.h"
#include "platform/os/whole_file.h"
#include "platform/win32/window_table.h"

namespace velto::browser {
namespace {

// The pointer is built on first use, so it does not depend on the order of static initialization.
// It is empty before Initialize() and after Shutdown().
std::unique_ptr<BrowserContext>& Instance() {
  static std::unique_ptr<BrowserContext> instance;
  return instance;
}

}  // namespace

// static
void BrowserContext::Initialize(const CefSettings& settings,
                                CefRefPtr<CefApp> app) {
  // A second call while a context exists changes nothing; its settings and app are ignored.
  if (Instance())
    return;
  // The instance is stored before Start() runs, so that the callbacks Start() registers find it
  // through Get().
  Instance().reset(new BrowserContext(settings, std::move(app)));
  Instance()->Start();
}

// static
void BrowserContext::Shutdown() {
  std::unique_ptr<BrowserContext> context = std::move(Instance());
  // Destroyed here, with the instance already gone, so late tasks see none.
}

// static
BrowserContext* BrowserContext::Get() {
  return Instance().get();
}

// dom_storage_ reads the cache path out of settings_, so settings_ must stay declared before it in
// the class. No thread starts here; that is left to Start().
BrowserContext::BrowserContext(const CefSettings& settings,
                               CefRefPtr<CefApp> app)
    : settings_(settings),
      app_(std::move(app)),
      ui_loop_(std::make_shared<TaskLoop>()),
      io_loop_(std::make_shared<TaskLoop>()),
      cookie_jar_(std::make_shared<CookieJar>()),
      preflight_cache_(std::make_shared<cors::PreflightCache>()),
      dom_storage_(std::make_unique<DomStorage>(
          CefString(&settings_.cache_path).ToString())) {}

void BrowserContext::StartCookieFile() {
  const std::string directory = CefString(&settings_.cache_path).ToString();
  // Without a cache path the cookies live in memory only: no file is read and the jar gets no
  // writer.
  if (directory.empty())
    return;
  const std::string path = directory + "/" + kCookieFileName;
  if (!os::MakeDirectories(directory)) {
    Trace({{"event", trace_events::kCookieFile},
           {"path", path},
           {"read", false},
           {"error", "the cache path is not a directory"}});
    return;
  }
  // A file that cannot be read is no error here: the jar simply starts empty. The jar has no
  // writer yet, so putting the old cookies back cannot cause a write.
  if (std::optional<std::string> contents = os::ReadWholeFile(path)) {
    bool well_formed = false;
    cookie_jar_->Restore(ParseCookieFile(*contents, &well_formed));
    if (!well_formed)
      Trace({{"event", trace_events::kCookieFile},
             {"path", path},
             {"read", false},
             {"error", "lines that do not read were skipped"}});
  }
  // The jar is handed the writer below, so a strong pointer back to the jar in this callback could
  // keep both alive for ever.
  std::weak_ptr<CookieJar> jar = cookie_jar_;
  cookie_writer_ = std::make_shared<CookieFileWriter>(path, [jar] {
    std::shared_ptr<CookieJar> alive = jar.lock();
    return alive ? alive->CookiesToPersist() : std::vector<Cookie>();
  });
  cookie_jar_->SetWriter(cookie_writer_,
                         settings_.persist_session_cookies != 0);
}

void BrowserContext::Start() {
  // Registered first, on the calling thread: the UI thread checks in later calls depend on it.
  RegisterNamedThread(TID_UI, ui_loop_);
  StartCookieFile();
  // The IO thread registers itself, so that it is the one its checks know;
  // CefPostTask(TID_IO) works as soon as CefInitialize returns.
  std::promise<void> io_registered;
  // The future has to be taken before the promise moves into the thread's lambda; afterwards
  // io_registered has no state to give one.
  std::future<void> io_ready = io_registered.get_future();
  io_thread_ = std::thread(
      [loop = io_loop_, registered = std::move(io_registered)]() mutable {
        os::SetCurrentThreadName("io");
        RegisterNamedThread(TID_IO, loop);
        registered.set_value();
        loop->Run();
      });
  // Start-up blocks here until the IO thread has registered its loop.
  io_ready.wait();
  // Queued for the IO thread, so start-up does not wait for the network to be ready.
  io_loop_->PostTask([] { PrepareNetwork(); });

  // A user closing the windows: the browsers close by their own rules.
  termination_fd_ = os::TerminationSignalPipe();
  // A negative descriptor means there is no pipe to watch; the destructor makes the same test
  // before it unwatches.
  if (termination_fd_ >= 0)
    ui_loop_->WatchDescriptor(termination_fd_, [] {
      if (BrowserContext* context = BrowserContext::Get())
        context->OnTerminationSignal();
    });
  right_click_fd_ = os::RightClickSignalPipe();
  if (right_click_fd_ >= 0)
    ui_loop_->WatchDescriptor(right_click_fd_, [] {
      if (BrowserContext* context = BrowserContext::Get())
        context->OnRightClickSignal();
    });

  // Handled as a task, once the window has dealt with the message.
  win32::WindowTable::Get().SetCloseHandler(
      [weak_loop = std::weak_ptr<TaskLoop>(ui_loop_)](HWND hwnd) {
        // The window table is global and its handler may be called when the loop is gone; the weak
        // pointer turns such a request into nothing.
        if (std::shared_ptr<TaskLoop> loop = weak_loop.lock())
          loop->PostTask([hwnd] {
            // The context may have been shut down between the request and this task, so it is
            // looked up here and not captured.
            if (BrowserContext* context = BrowserContext::Get())
              context->OnWindowCloseRequested(hwnd);
          });
      });

  win32::WindowTable::Get().SetContextMenuHandler(
      [weak_loop = std::weak_ptr<TaskLoop>(ui_loop_)](HWND hwnd, int x, int y) {
        if (std::shared_ptr<TaskLoop> loop = weak_loop.lock())
          loop->PostTask([hwnd, x, y] {
            if (BrowserContext* context = BrowserContext::Get())
              context->OnWindowContextMenuRequested(hwnd, x, y);
          });
      });

  // Posted, so that the client hears of the context from the running loop and not from inside
  // Initialize().
  ui_loop_->PostTask([app = app_] {
    CefRefPtr<CefBrowserProcessHandler> handler =
        app ? app->GetBrowserProcessHandler() : nullptr;
    if (handler)
      handler->OnContextInitialized();
  });
}

BrowserContext::~BrowserContext() {
  // Whatever the client left open goes now, renderers first.
  std::map<int, CefRefPtr<BrowserHostImpl>> browsers;
  // Emptied into a local map first, so that nothing reached from DestroyForShutdown() can change
  // the map being walked.
  browsers.swap(browsers_);
  for (auto& [id, browser] : browsers)
    browser->DestroyForShutdown();
  browsers.clear();

  // The handlers are cleared and the descriptors unwatched before the loops end, so no new request
  // is taken on during the rest of the teardown.
  win32::WindowTable::Get().SetCloseHandler(nullptr);
  win32::WindowTable::Get().SetContextMenuHandler(nullptr);
  if (termination_fd_ >= 0)
    ui_loop_->UnwatchDescriptor(termination_fd_);
  if (right_click_fd_ >= 0)
    ui_loop_->UnwatchDescriptor(right_click_fd_);
  // Loads in flight end before the thread that runs them.
  ShutdownNetwork();
  io_loop_->Quit();
  if (io_thread_.joinable())
    io_thread_.join();
  // Comes after the join, when the IO thread is certain to have left Run().
  io_loop_->Shutdown();
  EndNamedThreadLoop(TID_IO);
  // What the last loads set reaches the disk before the process ends.
  if (cookie_writer_) {
    // The jar lets go of the writer before the writer stops, so a later cookie change is not
    // handed to a stopped writer.
    cookie_jar_->SetWriter(nullptr, false);
    cookie_writer_->Stop();
  }
  dom_storage_->StopWriting();
  // The UI loop goes last because the steps above still need it, for instance to unwatch the
  // descriptors.
  ui_loop_->Shutdown();
  EndNamedThreadLoop(TID_UI);
}

CefRefPtr<BrowserHostImpl> BrowserContext::CreateBrowser(
    const CefWindowInfo& window_info,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings,
    bool is_popup) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  win32::WindowParams params;
  params.parent = window_info.parent_window;
  params.style = window_info.style;
  params.ex_style = window_info.ex_style;
  params.title = CefString(&window_info.window_name).ToString16();
  params.x = window_info.x;
  params.y = window_info.y;
  params.width = window_info.width;
  params.height = window_info.height;
  // The window comes first, since the browser is built around its handle. A failure here uses up
  // no id and leaves nothing in the map.
  const HWND hwnd = win32::WindowTable::Get().Create(params);
  if (!hwnd) {
    // As on Windows, a browser needs its window; a bad parent means none.
    Trace({{"event", trace_events::kBrowserError},
           {"url", url.ToString()},
           {"error", "the browser window could not be created"}});
    return nullptr;
  }

  // Ids start at 1 and only count up, so a closed browser's id does not come back within this
  // context.
  const int id = next_browser_id_++;
  Trace({{"event", trace_events::kBrowserCreate},
         {"browser", id},
         {"url", url.ToString()},
         {"popup", is_popup}});
  CefRefPtr<BrowserHostImpl> browser(
      new BrowserHostImpl(id, hwnd, client, url, settings, is_popup));
  // In the map before the renderer starts, so FindBrowser() knows the id by the time the
  // renderer's first message is handled.
  browsers_[id] = browser;
  browser->StartRenderer();

  // The caller gets its reference back before the client's OnAfterCreated runs. The task holds a
  // reference too, so the browser lives until then even if it is closed first.
  ui_loop_->PostTask([browser] { browser->NotifyCreated(); });
  return browser;
}

CefRefPtr<BrowserHostImpl> BrowserContext::FindBrowser(int id) const {
  auto it = browsers_.find(id);
  return it == browsers_.end() ? nullptr : it->second;
}

// The copy holds references, so callers can close browsers while walking it. It is in id order,
// which puts the browser opened first at the front.
std::vector<CefRefPtr<BrowserHostImpl>> BrowserContext::Browsers() const {
  std::vector<CefRefPtr<BrowserHostImpl>> browsers;
  for (const auto& [id, browser] : browsers_)
    browsers.push_back(browser);
  return browsers;
}

// The map's reference may be the last one, so a caller that goes on using the browser must hold
// its own. Session storage is kept by browser id and goes with it.
void BrowserContext::RemoveBrowser(int id) {
  browsers_.erase(id);
  dom_storage_->DropSessionStorage(id);
}

void BrowserContext::SetRendererExitObserver(RendererExitObserver observer) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  renderer_exit_observer_ = std::move(observer);
}

void BrowserContext::OnTerminationSignal() {
  // Empties the pipe so that it does not stay readable. The count is not used: several signals at
  // once still make one request to close.
  os::TakeSignals(termination_fd_);
  const std::vector<CefRefPtr<BrowserHostImpl>> browsers = Browsers();
  Trace({{"event", trace_events::kSignal},
         {"signal", "terminate"},
         {"browsers", browsers.size()}});
  if (browsers.empty()) {
    // Nothing to close would keep the process waiting for ever.
    ui_loop_->Quit();
    return;
  }
  // Not forced, so each page's leave-page handler is asked and a browser may stay open.
  for (const auto& browser : browsers)
    browser->CloseBrowser(false);
}

void BrowserContext::OnRightClickSignal() {
  // Each signal is a click of its own.
  int clicks;
  // Asked again until the pipe is empty, so clicks signalled while a menu was being handled are
  // taken in the same call.
  while ((clicks = os::TakeSignals(right_click_fd_)) > 0) {
    for (int i = 0; i < clicks; ++i) {
      // Looked up for each click: a client's menu handler may close one.
      const std::vector<CefRefPtr<BrowserHostImpl>> browsers = Browsers();
      // browsers[0] has the lowest id still open: with browsers 2 and 5 open, the click goes to 2.
      // With none open the event is traced with a null browser and the click is dropped.
      Trace({{"event", trace_events::kSignal},
             {"signal", "right_click"},
             {"browser", browsers.empty()
                             ? nlohmann::json()
                             : nlohmann::json(browsers[0]->GetIdentifier())}});
      // At the view's origin; the signal names no place, and nobody picks
      // from the menu.
      if (!browsers.empty())
        browsers[0]->ShowContextMenu(0, 0, 0);
    }
  }
}

void BrowserContext::OnWindowContextMenuRequested(HWND hwnd, int x, int y) {
  for (const auto& browser : Browsers()) {
    // Nobody picks from the menu, as with Linux's right-click signal.
    if (browser->GetWindowHandle() == hwnd)
      browser->ShowContextMenu(x, y, 0);
  }
}

void BrowserContext::OnWindowCloseRequested(HWND hwnd) {
  // This runs as a task after the window's message. If the browser has left the map since, no
  // handle matches and nothing happens.
  for (const auto& browser : Browsers()) {
    if (browser->GetWindowHandle() == hwnd)
      browser->CloseBrowser(false);
  }
}

}  // namespace velto::browser
