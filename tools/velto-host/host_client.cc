#include "tools/velto-host/host_client.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"

namespace velto::host {
namespace {

// If closing hangs, shutdown still ends every renderer.
constexpr int64 kCloseGraceMs = 5000;

nlohmann::ordered_json ListToJson(const CefRefPtr<CefListValue>& list) {
  nlohmann::ordered_json values = nlohmann::ordered_json::array();
  for (size_t i = 0; list && i < list->GetSize(); ++i) {
    switch (list->GetType(i)) {
      case VTYPE_BOOL:
        values.push_back(list->GetBool(i));
        break;
      case VTYPE_INT:
        values.push_back(list->GetInt(i));
        break;
      case VTYPE_DOUBLE:
        values.push_back(list->GetDouble(i));
        break;
      case VTYPE_STRING:
        values.push_back(list->GetString(i).ToString());
        break;
      default:
        // Binary values, dictionaries and lists have no accessor here.
        values.push_back(nullptr);
        break;
    }
  }
  return values;
}

// The string arguments, which a "wait for" command looks among.
std::vector<std::string> Strings(const CefRefPtr<CefListValue>& list) {
  std::vector<std::string> strings;
  for (size_t i = 0; list && i < list->GetSize(); ++i) {
    if (list->GetType(i) == VTYPE_STRING) {
      strings.push_back(list->GetString(i).ToString());
    }
  }
  return strings;
}

}  // namespace

HostClient::HostClient(CefRefPtr<CommandRunner> runner)
    : runner_(std::move(runner)) {}

HostClient::~HostClient() = default;

void HostClient::EndRun(int exit_code, const std::string& reason) {
  if (ending_) {
    return;
  }
  ending_ = true;
  exit_code_ = exit_code;
  std::fprintf(stderr, "velto-host: %s\n", reason.c_str());
  std::fflush(stderr);
  // OnBeforeClose changes the list.
  const std::vector<CefRefPtr<CefBrowser>> browsers = browsers_;
  for (const CefRefPtr<CefBrowser>& browser : browsers) {
    browser->GetHost()->CloseBrowser(true);
  }
  if (browsers_.empty()) {
    CefQuitMessageLoop();
    return;
  }
  CefPostDelayedTask(TID_UI, base::Closure([] { CefQuitMessageLoop(); }),
                     kCloseGraceMs);
}

CefRefPtr<CefLifeSpanHandler> HostClient::GetLifeSpanHandler() {
  return this;
}

bool HostClient::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefProcessId /*source_process*/,
    CefRefPtr<CefProcessMessage> message) {
  if (count_only_) {
    const auto now = std::chrono::steady_clock::now();
    if (messages_++ == 0) {
      first_message_ = now;
    }
    last_message_ = now;
    runner_->OnMessage(Strings(message->GetArgumentList()));
    return true;
  }
  nlohmann::ordered_json line;
  line["browser"] = browser ? browser->GetIdentifier() : 0;
  line["name"] = message->GetName().ToString();
  line["args"] = ListToJson(message->GetArgumentList());
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
      "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  runner_->OnMessage(Strings(message->GetArgumentList()));
  return true;
}

std::string HostClient::CountLine() const {
  const std::chrono::duration<double, std::milli> span =
      last_message_ - first_message_;
  nlohmann::ordered_json line;
  line["messages"] = messages_;
  line["first_to_last_ms"] = messages_ > 1 ? span.count() : 0.0;
  return line.dump() + "\n";
}

void HostClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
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
