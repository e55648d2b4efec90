// The process-level entry functions, for every process role.
#include <string>
#include <utility>

#include "include/cef_api_hash.h"
#include "include/cef_app.h"
#include "include/cef_web_plugin.h"
#include "platform/browser/browser_context.h"
#include "platform/browser/settings_json.h"
#include "platform/common/command_line_impl.h"
#include "platform/common/process_role.h"
#include "platform/common/switches.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/renderer/render_process.h"

namespace {

// What CefInitialize handed over, for a CefExecuteProcess that gets no
// application object of its own.
struct InitializedProcess {
  // Held from CefInitialize until CefShutdown.
  CefRefPtr<CefApp> app;
  bool initialized = false;
};

// The local static is built on first use, whichever entry function comes first. Its fields have no
// lock of their own.
InitializedProcess& Process() {
  static InitializedProcess process;
  return process;
}

void TraceApi(const char* name) {
  velto::Trace(velto::trace_events::ApiEvent(name));
}

// Absent or empty gives 0 and "7" gives 7. std::stoi stops at the first character that is no
// digit, so "12x" gives 12, while "x" or a number too big for an int throws and gives 0.
int ExitCodeSwitch() {
  const std::string value = CefCommandLine::GetGlobalCommandLine()
                                ->GetSwitchValue(velto::switches::kExitCode)
                                .ToString();
  try {
    return value.empty() ? 0 : std::stoi(value);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

bool CefInitialize(const CefMainArgs& /*args*/,
                   const CefSettings& settings,
                   CefRefPtr<CefApp> application,
                   void* /*windows_sandbox_info*/) {
  nlohmann::json event = velto::trace_events::ApiEvent("CefInitialize");
  event["settings"] = velto::browser::SettingsToJson(settings);
  velto::Trace(std::move(event));
  InitializedProcess& process = Process();
  // A repeated call is still traced, but it leaves the first application in place and fails until
  // CefShutdown clears the flag.
  if (process.initialized)
    return false;
  process.initialized = true;
  process.app = application;

  if (application) {
    // The application is handed a copy, so its edits do not reach the global command line.
    CefRefPtr<CefCommandLine> command_line =
        CefCommandLine::GetGlobalCommandLine()->Copy();
    application->OnBeforeCommandLineProcessing(velto::CurrentProcessType(),
                                               command_line);
  }
  // Other roles get no BrowserContext, so in them the message loop functions below find null and
  // do nothing.
  if (velto::CurrentProcessRole() == velto::ProcessRole::kBrowser)
    velto::browser::BrowserContext::Initialize(settings, application);
  return true;
}

int CefExecuteProcess(const CefMainArgs& /*args*/,
                      CefRefPtr<CefApp> application,
                      void* /*windows_sandbox_info*/) {
  // In the browser process -1 stays the result, which tells the caller to carry on with its own
  // startup; a result of 0 or more is an exit code to leave with.
  int result = -1;
  switch (velto::CurrentProcessRole()) {
    case velto::ProcessRole::kBrowser:
      break;
    case velto::ProcessRole::kRenderer:
      result = velto::renderer::RenderProcess::Run(application ? application
                                                               : Process().app);
      break;
    case velto::ProcessRole::kOther:
      // Plug-in, GPU and utility processes have nothing to stand in for.
      result = ExitCodeSwitch();
      break;
  }
  // Traced last because the event carries the result, so it appears only after a renderer's Run()
  // has returned.
  nlohmann::json event = velto::trace_events::ApiEvent("CefExecuteProcess");
  event["result"] = result;
  velto::Trace(std::move(event));
  return result;
}

void CefRunMessageLoop() {
  TraceApi("CefRunMessageLoop");
  if (velto::browser::BrowserContext* context =
          velto::browser::BrowserContext::Get())
    context->ui_loop().Run();
}

void CefQuitMessageLoop() {
  TraceApi("CefQuitMessageLoop");
  if (velto::browser::BrowserContext* context =
          velto::browser::BrowserContext::Get())
    context->ui_loop().Quit();
}

// A host with its own loop calls this over and over, so unlike its neighbours it writes no trace
// event.
void CefDoMessageLoopWork() {
  if (velto::browser::BrowserContext* context =
          velto::browser::BrowserContext::Get())
    context->ui_loop().RunUntilIdle();
}

// The context goes first, as its destructor still closes browsers and joins the IO thread.
// Clearing the flag afterwards lets CefInitialize succeed again.
void CefShutdown() {
  TraceApi("CefShutdown");
  velto::browser::BrowserContext::Shutdown();
  InitializedProcess& process = Process();
  process.app = nullptr;
  process.initialized = false;
}

void CefSetOSModalLoop(bool /*os_modal_loop*/) {}

void CefEnableHighDPISupport() {
  TraceApi("CefEnableHighDPISupport");
}

void CefRefreshWebPlugins() {
  TraceApi("CefRefreshWebPlugins");
}

const char* cef_api_hash(int /*entry*/) {
  return CEF_API_HASH_PLATFORM;
}
