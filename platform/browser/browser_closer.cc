#include "platform/browser/browser_closer.h"

#include <chrono>
#include <utility>

#include "platform/browser/browser_host_impl.h"
#include "platform/common/control_messages.h"
#include "platform/common/named_threads.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"

namespace velto::browser {
namespace {

// How long a close waits for the page's leave-page handler when the page
// shows no sign of life (no leave-page dialog) meanwhile. Chromium waits a
// second; this is longer so that a slow machine's page still answers for
// itself.
constexpr auto kUnloadTimeout = std::chrono::seconds(3);

}  // namespace

void BrowserCloser::Close(bool force) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  if (closing_ || host_->closed())
    return;
  closing_ = true;
  Trace({{"event", trace_events::kBrowserClosing},
         {"browser", host_->GetIdentifier()},
         {"force", force}});
  if (!force && host_->renderer_running() &&
      host_->SendToRenderer(control::BeforeUnload{})) {
    // The page's leave-page handler speaks first.
    awaiting_unload_ = true;
    WatchUnload(++unload_attempt_);
    return;
  }
  Finish();
}

void BrowserCloser::OnBeforeUnloadAnswered(bool proceed) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  if (!awaiting_unload_)
    return;
  awaiting_unload_ = false;
  if (proceed) {
    Finish();
    return;
  }
  closing_ = false;
  Trace({{"event", trace_events::kBrowserCloseCancelled},
         {"browser", host_->GetIdentifier()}});
}

void BrowserCloser::OnLeavePageDialog(bool open) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // A page that asks to stay is alive: its close waits for the user.
  unload_dialog_open_ = open && awaiting_unload_;
}

bool BrowserCloser::OnRendererGone() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  if (!awaiting_unload_)
    return false;
  // Nobody is left to ask whether the page may be left.
  OnBeforeUnloadAnswered(true);
  return true;
}

void BrowserCloser::WatchUnload(int attempt) {
  CefRefPtr<BrowserHostImpl> host(host_);
  if (auto loop = NamedThreadLoop(TID_UI))
    loop->PostDelayedTask(
        [host, attempt] { host->closer().OnUnloadTimeout(attempt); },
        std::chrono::duration_cast<std::chrono::milliseconds>(kUnloadTimeout));
}

void BrowserCloser::OnUnloadTimeout(int attempt) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  if (host_->closed() || !awaiting_unload_ || unload_attempt_ != attempt)
    return;
  if (unload_dialog_open_) {
    WatchUnload(attempt);
    return;
  }
  // A page that spins in its handler (or in any script) would hold the
  // close for ever: it is closed without its answer, and its renderer,
  // which cannot be asked to end, is ended.
  Trace({{"event", trace_events::kBrowserUnloadTimeout},
         {"browser", host_->GetIdentifier()}});
  host_->TerminateRenderer(PlatformKill::kUnloadTimeout);
  OnBeforeUnloadAnswered(true);
}

void BrowserCloser::Finish() {
  CefRefPtr<BrowserHostImpl> host(host_);
  CefRefPtr<CefClient> client = host_->GetClient();
  CefRefPtr<CefLifeSpanHandler> handler =
      client ? client->GetLifeSpanHandler() : nullptr;
  if (handler && handler->DoClose(host_)) {
    // The client closes the window itself; the browser stays until then.
    closing_ = false;
    return;
  }
  host_->MarkClosed();
  awaiting_unload_ = false;
  CefRefPtr<CefJSDialogHandler> dialogs =
      client ? client->GetJSDialogHandler() : nullptr;
  if (dialogs)
    dialogs->OnResetDialogState(host_);
  host_->DestroyWindow();
  if (handler)
    handler->OnBeforeClose(host_);
  Trace({{"event", trace_events::kBrowserClose},
         {"browser", host_->GetIdentifier()}});
  host_->ReleaseAfterClose();
}

}  // namespace velto::browser
