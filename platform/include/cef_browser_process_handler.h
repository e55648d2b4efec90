// Browser-process notifications for the application.
#ifndef PLATFORM_INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_command_line.h"
#include "include/cef_print_handler.h"
#include "include/cef_values.h"

class CefBrowserProcessHandler : public virtual CefBase {
 public:
  // On the UI thread once the context is ready.
  virtual void OnContextInitialized() {}
  virtual void OnBeforeChildProcessLaunch(
      CefRefPtr<CefCommandLine> /*command_line*/) {}
  virtual void OnRenderProcessThreadCreated(
      CefRefPtr<CefListValue> /*extra_info*/) {}
  virtual CefRefPtr<CefPrintHandler> GetPrintHandler() { return nullptr; }
};

#endif  // PLATFORM_INCLUDE_CEF_BROWSER_PROCESS_HANDLER_H_
