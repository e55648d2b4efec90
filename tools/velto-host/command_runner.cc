/*
 * Takes commands from a queue one at a time and hands them to one browser, pausing while a wait is
 * in force. Add, Start, OnMessage and OnDelayEnded lead into RunReady, whose loop goes on until
 * the queue is empty or Run has set delaying_ or waiting_for_. Messages that come while no text is
 * awaited are kept in unmatched_, so a wait can be met by one that arrived before it. This state
 * has no lock, so callers must stay on the UI thread.
 */
#include "tools/velto-host/command_runner.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_values.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/browser/browser_host_impl.h"
#include "platform/common/thread_check.h"

namespace velto::host {
namespace {

// What a later "wait for" can still match: a page that calls without end
// must not grow the host without end.
constexpr size_t kMaxUnmatched = 100'000;

// Waits still run without a browser, so the sequence keeps its pace while the other commands are
// skipped.
bool NeedsBrowser(HostCommand::Kind kind) {
  return kind != HostCommand::Kind::kWait;
}

void FillArguments(const nlohmann::json& args,
                   const CefRefPtr<CefListValue>& list) {
  // A null JSON value has size 0 and leaves the list empty.
  for (size_t i = 0; i < args.size(); ++i) {
    const nlohmann::json& value = args[i];
    if (value.is_string()) {
      list->SetString(i, value.get<std::string>());
    } else if (value.is_boolean()) {
      list->SetBool(i, value.get<bool>());
    } else if (value.is_number_integer() && !value.is_number_unsigned() &&
               value.get<int64_t>() >= std::numeric_limits<int>::min() &&
               value.get<int64_t>() <= std::numeric_limits<int>::max()) {
      list->SetInt(i, static_cast<int>(value.get<int64_t>()));
    } else if (value.is_number_unsigned() &&
               value.get<uint64_t>() <=
                   static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      // Unsigned values have a branch of their own because reading a huge one as int64_t would
      // turn it negative: 18446744073709551615 would pass for -1.
      list->SetInt(i, static_cast<int>(value.get<uint64_t>()));
    } else if (value.is_number()) {
      // Fractions and whole numbers beyond int end here: 3000000000 exceeds 2147483647 and goes
      // out as a double.
      list->SetDouble(i, value.get<double>());
    } else {
      list->SetNull(i);
    }
  }
}

}  // namespace

CommandRunner::CommandRunner(CefRefPtr<HostOutput> output)
    : output_(std::move(output)) {}

CommandRunner::~CommandRunner() = default;

void CommandRunner::Add(HostCommand command) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  queue_.push_back(std::move(command));
  // Once started and with no wait in force, the command runs before Add returns.
  RunReady();
}

void CommandRunner::EndInput() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  input_ended_ = true;
  // If a "wait for" is still queued the messages stay, and RunReady repeats this check after that
  // wait has left the queue.
  if (!MayWaitForMessages()) {
    unmatched_.clear();
  }
}

void CommandRunner::Start(CefRefPtr<CefBrowser> browser) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // A second call changes nothing, so the commands stay with the first browser.
  if (started_) {
    return;
  }
  started_ = true;
  browser_ = std::move(browser);
  RunReady();
}

void CommandRunner::OnBrowserClosed(const CefRefPtr<CefBrowser>& browser) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // The close of another browser, such as a popup, leaves the commands running. A wait in force is
  // not cut short in either case.
  if (browser_ && browser && browser_->IsSame(browser)) {
    browser_ = nullptr;
    browser_closed_ = true;
  }
}

void CommandRunner::OnMessage(std::vector<std::string> strings) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  if (waiting_for_) {
    // The awaited text must equal a whole string of the message. A message without it is dropped,
    // not stored, because it precedes the match and later waits look only at what follows.
    if (std::find(strings.begin(), strings.end(), *waiting_for_) ==
        strings.end()) {
      return;
    }
    // Cleared first, or the loop in RunReady would stop at once. The matching message is used up
    // and not stored.
    waiting_for_.reset();
    RunReady();
    return;
  }
  if (MayWaitForMessages()) {
    unmatched_.push_back(std::move(strings));
    if (unmatched_.size() > kMaxUnmatched) {
      unmatched_.pop_front();
    }
  }
}

bool CommandRunner::WantsMessages() const {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  return waiting_for_.has_value() || MayWaitForMessages();
}

void CommandRunner::RunReady() {
  while (started_ && !delaying_ && !waiting_for_ && !queue_.empty()) {
    // Taken off the queue before it runs, so MayWaitForMessages sees only what is still to come.
    // That is why WantsMessages has to ask about waiting_for_ separately.
    const HostCommand command = std::move(queue_.front());
    queue_.pop_front();
    Run(command);
  }
  if (input_ended_ && !MayWaitForMessages()) {
    unmatched_.clear();
  }
}

void CommandRunner::Run(const HostCommand& command) {
  // A skipped command leaves a note and the loop goes on to the next one.
  if (NeedsBrowser(command.kind) && !browser_) {
    output_->Note(
        "skipping \"" + command.name + "\": " +
        (browser_closed_ ? "the browser has closed" : "there is no browser"));
    return;
  }

  switch (command.kind) {
    case HostCommand::Kind::kNavigate:
      // Following a link or submitting a form has no call in the CEF API;
      // the platform's browser offers one.
      static_cast<velto::browser::BrowserHostImpl*>(browser_->GetHost().get())
          ->Navigate(command.url, command.navigation_type);
      return;
    case HostCommand::Kind::kBack:
      browser_->GoBack();
      return;
    case HostCommand::Kind::kForward:
      browser_->GoForward();
      return;
    case HostCommand::Kind::kReload:
      browser_->Reload();
      return;
    case HostCommand::Kind::kExec: {
      CefRefPtr<CefFrame> frame = browser_->GetMainFrame();
      if (frame) {
        // Errors in the script are reported against the page's own URL, with lines counted from 1.
        frame->ExecuteJavaScript(command.code, frame->GetURL(), 1);
      }
      return;
    }
    case HostCommand::Kind::kClose:
      browser_->GetHost()->CloseBrowser(command.force);
      return;
    case HostCommand::Kind::kSend: {
      CefRefPtr<CefProcessMessage> message =
          CefProcessMessage::Create(command.message_name);
      FillArguments(command.message_args, message->GetArgumentList());
      browser_->SendProcessMessage(PID_RENDERER, message);
      return;
    }
    case HostCommand::Kind::kContextMenu:
      // A right click has no call in the CEF API either.
      static_cast<velto::browser::BrowserHostImpl*>(browser_->GetHost().get())
          ->ShowContextMenu(command.x, command.y, command.choose);
      return;
    case HostCommand::Kind::kWait:
      if (command.wait_for) {
        StartWaitingFor(*command.wait_for);
        return;
      }
      // The flag stops the loop in RunReady, so even a wait of 0 ms holds the next command until
      // the posted task runs. The bound reference keeps this object alive until then.
      delaying_ = true;
      CefPostDelayedTask(TID_UI, base::Bind(&CommandRunner::OnDelayEnded, this),
                         command.delay_ms);
      return;
  }
}

void CommandRunner::StartWaitingFor(const std::string& text) {
  auto match = std::find_if(unmatched_.begin(), unmatched_.end(),
                            [&](const std::vector<std::string>& strings) {
                              return std::find(strings.begin(), strings.end(),
                                               text) != strings.end();
                            });
  if (match != unmatched_.end()) {
    // The match goes too, so one message cannot satisfy two waits. With [a], [b], [c] stored,
    // waiting for b leaves [c] and the next command runs without a pause.
    unmatched_.erase(unmatched_.begin(), match + 1);
    return;
  }
  // Whatever came so far precedes the match, so no later wait can use it.
  unmatched_.clear();
  waiting_for_ = text;
}

void CommandRunner::OnDelayEnded() {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  delaying_ = false;
  RunReady();
}

bool CommandRunner::MayWaitForMessages() const {
  // Until the input ends, the next command added could be a "wait for", so messages must be kept.
  // A queued delay does not count, since it looks at no message.
  if (!input_ended_) {
    return true;
  }
  return std::any_of(queue_.begin(), queue_.end(),
                     [](const HostCommand& command) {
                       return command.kind == HostCommand::Kind::kWait &&
                              command.wait_for.has_value();
                     });
}

}  // namespace velto::host
