// Runs the host's commands, in order, on the UI thread against the browser.
#ifndef TOOLS_VELTO_HOST_COMMAND_RUNNER_H_
#define TOOLS_VELTO_HOST_COMMAND_RUNNER_H_

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "tools/velto-host/host_command.h"
#include "tools/velto-host/host_output.h"

namespace velto::host {

// Every method runs on the UI thread.
class CommandRunner : public CefBase {
 public:
  // Notes about skipped commands go to |output|.
  explicit CommandRunner(CefRefPtr<HostOutput> output);
  CommandRunner(const CommandRunner&) = delete;
  CommandRunner& operator=(const CommandRunner&) = delete;

  // Queued until Start(); after that they run as soon as no wait holds them.
  void Add(HostCommand command);
  // No command will be added any more.
  void EndInput();
  // |browser| is the one the commands act on; running starts now.
  void Start(CefRefPtr<CefBrowser> browser);
  // Commands that need the browser are skipped from now on.
  void OnBrowserClosed(const CefRefPtr<CefBrowser>& browser);
  // The string values of a message the renderer sent, for "wait for".
  void OnMessage(std::vector<std::string> strings);
  // False once no "wait for", running or still to come, could use them.
  bool WantsMessages() const;

 private:
  ~CommandRunner() override;

  void RunReady();
  void Run(const HostCommand& command);
  // Holds the commands unless a message since the last match has |text|.
  void StartWaitingFor(const std::string& text);
  void OnDelayEnded();
  // A "wait for" still to come could match messages that arrive now.
  bool MayWaitForMessages() const;

  CefRefPtr<HostOutput> output_;
  CefRefPtr<CefBrowser> browser_;
  std::deque<HostCommand> queue_;
  bool started_ = false;
  bool input_ended_ = false;
  bool browser_closed_ = false;
  bool delaying_ = false;
  std::optional<std::string> waiting_for_;
  // What came after the message the last "wait for" matched, the latest
  // kMaxUnmatched of it.
  std::deque<std::vector<std::string>> unmatched_;

  IMPLEMENT_REFCOUNTING(CommandRunner);
};

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_COMMAND_RUNNER_H_
