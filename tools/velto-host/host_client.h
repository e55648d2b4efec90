// The client of the host's browsers: it keeps count of them, prints what
// their renderers send, and ends the run.
#ifndef TOOLS_VELTO_HOST_HOST_CLIENT_H_
#define TOOLS_VELTO_HOST_HOST_CLIENT_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "include/cef_client.h"
#include "include/cef_display_handler.h"
#include "include/cef_life_span_handler.h"
#include "platform/browser/renderer_exit.h"
#include "tools/velto-host/command_runner.h"
#include "tools/velto-host/host_output.h"

namespace velto::host {

// Every method runs on the UI thread.
class HostClient : public CefClient,
                   public CefDisplayHandler,
                   public CefLifeSpanHandler {
 public:
  HostClient(CefRefPtr<CommandRunner> runner, CefRefPtr<HostOutput> output);
  HostClient(const HostClient&) = delete;
  HostClient& operator=(const HostClient&) = delete;

  // What the process exits with: 0 unless the run was ended.
  int exit_code() const { return exit_code_; }
  // A renderer crashed or exited by itself with a code other than 0.
  bool renderer_failed() const { return renderer_failed_; }

  // The page's console messages from |threshold| up are noted on standard
  // error (LOGSEVERITY_DISABLE: none).
  void set_console_threshold(cef_log_severity_t threshold) {
    console_threshold_ = threshold;
  }

  // Messages are counted, not printed; CountLine() tells the count.
  void set_count_only(bool count_only) { count_only_ = count_only; }
  // {"messages":N,"first_to_last_ms":T} and a newline.
  std::string CountLine() const;

  // Ends the run with |exit_code| after noting |reason| on standard error:
  // every browser closes without asking its page.
  void EndRun(int exit_code, const std::string& reason);

  // Notes on standard error a renderer that did not end by its own exit
  // with 0, one line each.
  void OnRendererExit(const browser::RendererExit& exit);

  // CefClient methods:
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override;
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefDisplayHandler methods:
  using CefDisplayHandler::OnConsoleMessage;
  bool OnConsoleMessage(CefRefPtr<CefBrowser> browser,
                        cef_log_severity_t level,
                        const CefString& message,
                        const CefString& source,
                        int line) override;

  // CefLifeSpanHandler methods:
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

 private:
  ~HostClient() override;

  CefRefPtr<CommandRunner> runner_;
  CefRefPtr<HostOutput> output_;
  // One message's line, its buffer kept from one to the next.
  std::string line_;
  std::vector<CefRefPtr<CefBrowser>> browsers_;
  bool first_browser_seen_ = false;
  bool ending_ = false;
  int exit_code_ = 0;
  bool renderer_failed_ = false;
  bool count_only_ = false;
  cef_log_severity_t console_threshold_ = LOGSEVERITY_WARNING;
  int64_t messages_ = 0;
  std::chrono::steady_clock::time_point first_message_;
  std::chrono::steady_clock::time_point last_message_;

  IMPLEMENT_REFCOUNTING(HostClient);
};

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_HOST_CLIENT_H_
