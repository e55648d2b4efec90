/*
 * Turns the browsers' callbacks into output, commands and an end to the run. Renderer messages are
 * printed or counted and offered to the runner, which the first browser starts; console messages
 * and renderer exits become notes. browsers_ lists what is open: creation adds to it, closing
 * removes from it, and the message loop quits once it is empty. EndRun() forces that end early,
 * and its ending_ flag makes a browser created later close at once. The callbacks share this state
 * without a lock because they stay on the UI thread.
 */
#include "tools/velto-host/host_client.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/common/thread_check.h"
#include "platform/os/termination_status.h"
#include "tools/velto-host/console_line.h"
#include "tools/velto-host/message_line.h"

namespace velto::host {
namespace {

// If closing hangs, shutdown still ends every renderer.
constexpr int64 kCloseGraceMs = 5000;

// The string arguments, which a "wait for" command looks among.
std::vector<std::string> Strings(const CefRefPtr<CefListValue>& list) {
  // A null list gives no strings, and values of other types are skipped: ["a",1,"b"] becomes "a",
  // "b".
  std::vector<std::string> strings;
  for (size_t i = 0; list && i < list->GetSize(); ++i) {
    if (list->GetType(i) == VTYPE_STRING) {
      strings.push_back(list->GetString(i).ToString());
    }
  }
  return strings;
}

}  // namespace

HostClient::HostClient(CefRefPtr<CommandRunner> runner,
                       CefRefPtr<HostOutput> output)
    : runner_(std::move(runner)), output_(std::move(output)) {}

HostClient::~HostClient() = default;

void HostClient::EndRun(int exit_code, const std::string& reason) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // The first call wins: a timeout that comes after a bad command changes neither the exit code
  // nor the noted reason.
  if (ending_) {
    return;
  }
  ending_ = true;
  exit_code_ = exit_code;
  output_->Note(reason);
  // OnBeforeClose changes the list.
  const std::vector<CefRefPtr<CefBrowser>> browsers = browsers_;
  for (const CefRefPtr<CefBrowser>& browser : browsers) {
    browser->GetHost()->CloseBrowser(true);
  }
  // Nothing is open, so no OnBeforeClose() will come to quit the loop.
  if (browsers_.empty()) {
    CefQuitMessageLoop();
    return;
  }
  // OnBeforeClose() for the last browser normally quits the loop first; this covers a close that
  // never finishes.
  CefPostDelayedTask(TID_UI, base::Closure([] { CefQuitMessageLoop(); }),
                     kCloseGraceMs);
}

void HostClient::OnRendererExit(const browser::RendererExit& exit) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  std::string line = "renderer " + std::to_string(exit.pid) + " ";
  // Tested before the status, so that a platform kill leaves renderer_failed_ alone whatever
  // status came with it.
  if (exit.platform_kill) {
    // Ended on purpose: said, but no fault of the run.
    line += "ended by the platform: ";
    line += browser::PlatformKillName(*exit.platform_kill);
  } else {
    switch (exit.status) {
      case os::TerminationStatus::kNormal:
        return;
      // Noted but not counted as a failure, unlike the two cases below.
      case os::TerminationStatus::kKilled:
        line += "was killed";
        break;
      case os::TerminationStatus::kCrashed:
        line += "crashed: " + os::CrashCause(exit.exit_code);
        renderer_failed_ = true;
        break;
      case os::TerminationStatus::kAbnormal:
        line += "exited with code " + std::to_string(exit.exit_code);
        renderer_failed_ = true;
        break;
    }
  }
  output_->Note(line);
}

// CEF's default getters return null; without these two overrides the console and life span
// callbacks would not arrive.
CefRefPtr<CefDisplayHandler> HostClient::GetDisplayHandler() {
  return this;
}

CefRefPtr<CefLifeSpanHandler> HostClient::GetLifeSpanHandler() {
  return this;
}

bool HostClient::OnConsoleMessage(CefRefPtr<CefBrowser> browser,
                                  cef_log_severity_t level,
                                  const CefString& message,
                                  const CefString& source,
                                  int line) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // At the default LOGSEVERITY_WARNING an info message stops here; LOGSEVERITY_DISABLE lies above
  // the real levels.
  if (level < console_threshold_) {
    return false;
  }
  // The platform's own messages name no script: the page is where they
  // belong.
  CefString file = source;
  if (file.empty() && browser) {
    if (CefRefPtr<CefFrame> frame = browser->GetMainFrame()) {
      file = frame->GetURL();
    }
  }
  output_->Note(
      ConsoleLine(level, message.ToString16(), file.ToString16(), line));
  // Only watched: the platform still logs it as it would.
  return false;
}

bool HostClient::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefProcessId /*source_process*/,
    CefRefPtr<CefProcessMessage> message) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  const bool wanted = runner_->WantsMessages();
  if (count_only_) {
    const auto now = std::chrono::steady_clock::now();
    // The first message sets both times, so the span starts at 0.
    if (messages_++ == 0) {
      first_message_ = now;
    }
    last_message_ = now;
    if (wanted) {
      runner_->OnMessage(Strings(message->GetArgumentList()));
    }
    return true;
  }
  line_.clear();
  std::vector<std::string> strings;
  AppendMessageLine(browser ? browser->GetIdentifier() : 0, message, &line_,
                    wanted ? &strings : nullptr);
  // Printed before the runner hears of it, so the line precedes whatever a released command
  // causes.
  output_->Print(line_);
  if (wanted) {
    runner_->OnMessage(std::move(strings));
  }
  return true;
}

std::string HostClient::CountLine() const {
  const std::chrono::duration<double, std::milli> span =
      last_message_ - first_message_;
  // ordered_json keeps this key order; plain json would sort first_to_last_ms ahead. Receipts at
  // 10 ms and 12.5 ms give {"messages":2,"first_to_last_ms":2.5}.
  nlohmann::ordered_json line;
  line["messages"] = messages_;
  line["first_to_last_ms"] = messages_ > 1 ? span.count() : 0.0;
  return line.dump() + "\n";
}

void HostClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // Listed even while ending, so that the loop waits for its close.
  browsers_.push_back(browser);
  if (ending_) {
    browser->GetHost()->CloseBrowser(true);
    return;
  }
  if (!first_browser_seen_) {
    first_browser_seen_ = true;
    runner_->Start(browser);
  }
}

void HostClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // IsSame() is used because two references to one browser need not be the same object.
  browsers_.erase(std::remove_if(browsers_.begin(), browsers_.end(),
                                 [&](const CefRefPtr<CefBrowser>& known) {
                                   return known->IsSame(browser);
                                 }),
                  browsers_.end());
  runner_->OnBrowserClosed(browser);
  if (browsers_.empty()) {
    CefQuitMessageLoop();
  }
}

}  // namespace velto::host
