// velto-host: the host client's browser process, as far as the renderer can
// tell. See HostUsage() for what it does.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/browser/platform_dialogs.h"
#include "platform/common/command_line_impl.h"
#include "platform/common/exit_threads.h"
#include "platform/common/string_util.h"
#include "platform/os/standard_io.h"
#include "tools/velto-host/chrome_trace.h"
#include "tools/velto-host/command_runner.h"
#include "tools/velto-host/host_app.h"
#include "tools/velto-host/host_client.h"
#include "tools/velto-host/host_command.h"
#include "tools/velto-host/host_options.h"
#include "tools/velto-host/host_output.h"
#include "tools/velto-host/line_reader.h"

namespace {

using velto::host::CommandRunner;
using velto::host::HostApp;
using velto::host::HostClient;
using velto::host::HostCommand;
using velto::host::HostOptions;
using velto::host::HostOutput;
using velto::host::LineReader;

constexpr int kExitStartFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitTimedOut = 3;
constexpr int kExitRendererFailed = 4;
constexpr char kStdinName[] = "stdin";

int Fail(int exit_code, const std::string& message) {
  velto::os::WriteStandardError("velto-host: " + message + "\n");
  return exit_code;
}

bool ReadFile(const std::string& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  if (!in.good() && !in.eof()) {
    *error = "cannot read " + path;
    return false;
  }
  *text = out.str();
  return true;
}

// --trace-format=chrome, once every process of the run has ended: the log
// as a timeline in the trace file, and the log gone. The run's own failure
// outranks a trace that could not be written.
int WriteChromeTrace(const HostOptions& options, int exit_code) {
  std::string error;
  std::ifstream in(options.trace_log_file, std::ios::binary);
  velto::host::ChromeTrace trace;
  for (std::string line; std::getline(in, line);) {
    trace.AddLine(line);
  }
  if (!in.eof()) {
    error = "cannot read " + options.trace_log_file;
  } else {
    std::ofstream out(options.trace_file, std::ios::binary | std::ios::trunc);
    trace.WriteTo(out);
    out.close();
    if (out) {
      in.close();
      std::error_code ec;
      std::filesystem::remove(options.trace_log_file, ec);
      return exit_code;
    }
    error = "cannot write " + options.trace_file;
  }
  Fail(kExitStartFailed, "the trace was not written: " + error +
                             " (its event log is left in " +
                             options.trace_log_file + ")");
  return exit_code == 0 ? kExitStartFailed : exit_code;
}

// A file, or standard input redirected from one, is all there already: its
// commands are checked before anything starts. A terminal, a pipe or a socket
// may be a user or a program that waits for what the host prints before it
// writes the next command. A closed standard input has no commands.
bool CommandsAreAllThere(const HostOptions& options) {
  return !options.commands_file.empty() ||
         velto::os::StandardInputKind() != velto::os::InputKind::kStream;
}

// Lines that arrive are checked as they come; the first bad one ends the run
// as bad input would have before it started.
std::unique_ptr<LineReader> StartLineReader(
    const CefRefPtr<CommandRunner>& runner,
    const CefRefPtr<HostClient>& client) {
  auto line_number = std::make_shared<size_t>(0);
  auto failed = std::make_shared<bool>(false);
  auto reader = std::make_unique<LineReader>(
      [runner, client, line_number, failed](const std::string& line) {
        ++*line_number;
        if (*failed || velto::host::IsBlankLine(line)) {
          return;
        }
        std::string error;
        std::optional<HostCommand> command =
            velto::host::ParseHostCommand(line, &error);
        if (!command) {
          *failed = true;
          CefPostTask(
              TID_UI,
              base::Bind(&HostClient::EndRun, client.get(), kExitBadInput,
                         std::string(kStdinName) + " line " +
                             std::to_string(*line_number) + ": " + error));
          return;
        }
        CefPostTask(TID_UI, base::Bind(&CommandRunner::Add, runner.get(),
                                       std::move(*command)));
      },
      [runner] {
        CefPostTask(TID_UI, base::Bind(&CommandRunner::EndInput, runner.get()));
      });
  if (!reader->Start()) {
    return nullptr;
  }
  return reader;
}

}  // namespace

int main(int argc, char** argv) {
  velto::NoteThreadsAtStart();
  velto::SetProcessArgv(std::vector<std::string>(argv, argv + argc));
  const std::vector<std::string> args(argc > 0 ? argv + 1 : argv, argv + argc);

  HostOptions options;
  std::string error;
  if (!velto::host::ParseHostOptions(args, &options, &error)) {
    return Fail(kExitBadInput, error);
  }
  if (options.help) {
    velto::os::WriteStandardOutput(velto::host::HostUsage());
    return 0;
  }

  std::vector<HostCommand> commands;
  const bool streamed = !CommandsAreAllThere(options);
  if (!streamed) {
    std::string text;
    const bool read = options.commands_file.empty()
                          ? velto::os::ReadAllStandardInput(&text, &error)
                          : ReadFile(options.commands_file, &text, &error);
    if (!read) {
      return Fail(kExitBadInput, error);
    }
    if (!velto::host::ParseHostCommands(
            text,
            options.commands_file.empty() ? kStdinName : options.commands_file,
            &commands, &error)) {
      return Fail(kExitBadInput, error);
    }
  }

  // The platform reads the variables, in this process and in the renderers
  // it starts, before its first event.
  const std::string& log_file =
      options.chrome_trace ? options.trace_log_file : options.trace_file;
  if (!log_file.empty() &&
      !velto::os::SetEnvironmentValue("VELTO_TRACE", log_file)) {
    return Fail(kExitStartFailed, "cannot set VELTO_TRACE");
  }
  if (options.chrome_trace) {
    // What a killed run of the same pid left would be taken for this run's.
    std::error_code ec;
    std::filesystem::remove(options.trace_log_file, ec);
    if (!velto::os::SetEnvironmentValue("VELTO_TRACE_TIME", "1")) {
      return Fail(kExitStartFailed, "cannot set VELTO_TRACE_TIME");
    }
  }

  velto::browser::PlatformDialogAnswers answers;
  answers.accept = options.dialog_accept;
  if (options.prompt_text) {
    answers.prompt_text = velto::UTF8ToUTF16(*options.prompt_text);
  }
  answers.leave_page = options.leave_page;
  velto::browser::SetPlatformDialogAnswers(answers);

  CefRefPtr<HostOutput> output(new HostOutput());
  CefRefPtr<CommandRunner> runner(new CommandRunner(output));
  CefRefPtr<HostClient> client(new HostClient(runner, output));
  client->set_count_only(options.count);
  client->set_console_threshold(options.console_threshold);
  CefBrowserSettings browser_settings;
  browser_settings.javascript =
      options.javascript ? STATE_DEFAULT : STATE_DISABLED;
  browser_settings.web_security =
      options.web_security ? STATE_DEFAULT : STATE_DISABLED;
  browser_settings.file_access_from_file_urls =
      options.file_access_from_file_urls ? STATE_ENABLED : STATE_DEFAULT;
  browser_settings.universal_access_from_file_urls =
      options.universal_access_from_file_urls ? STATE_ENABLED : STATE_DEFAULT;
  browser_settings.allow_running_insecure_content =
      options.allow_running_insecure_content ? STATE_ENABLED : STATE_DEFAULT;
  browser_settings.javascript_open_windows =
      options.javascript_open_windows ? STATE_DEFAULT : STATE_DISABLED;
  browser_settings.local_storage =
      options.local_storage ? STATE_DEFAULT : STATE_DISABLED;
  CefRefPtr<HostApp> app(new HostApp(options.url, browser_settings, client));

  CefSettings settings;
  settings.no_sandbox = true;
  CefString(&settings.browser_subprocess_path) = options.renderer_path;
  CefString(&settings.cache_path) = options.cache_path;
  if (!CefInitialize(CefMainArgs(), settings, app, nullptr)) {
    const int exit_code =
        Fail(kExitStartFailed, "the browser process could not start");
    return options.chrome_trace ? WriteChromeTrace(options, exit_code)
                                : exit_code;
  }
  // The runner is the UI thread's, which CefInitialize has just made this
  // one; nothing runs before the loop does.
  for (HostCommand& command : commands) {
    runner->Add(std::move(command));
  }
  if (!streamed) {
    runner->EndInput();
  }

  if (options.timeout_seconds > 0) {
    CefPostDelayedTask(
        TID_UI,
        base::Bind(&HostClient::EndRun, client.get(), kExitTimedOut,
                   "timed out after " +
                       std::to_string(options.timeout_seconds) + " s"),
        options.timeout_seconds * 1000);
  }
  std::unique_ptr<LineReader> reader;
  if (streamed) {
    reader = StartLineReader(runner, client);
    if (!reader) {
      runner->EndInput();
    }
  }

  CefRunMessageLoop();
  // What the last batch printed; its flush task would no longer run.
  output->Flush();
  reader.reset();
  CefShutdown();
  if (options.count) {
    output->Print(client->CountLine());
  }
  output->Flush();
  velto::TraceThreadsLeftAtExit();
  int exit_code = client->exit_code();
  if (exit_code == 0 && client->renderer_failed()) {
    exit_code = kExitRendererFailed;
  }
  return options.chrome_trace ? WriteChromeTrace(options, exit_code)
                              : exit_code;
}
