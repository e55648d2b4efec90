// The host's application object: opens its one browser once the browser
// process is ready.
#ifndef TOOLS_VELTO_HOST_HOST_APP_H_
#define TOOLS_VELTO_HOST_HOST_APP_H_

#include <string>

#include "include/cef_app.h"
#include "include/cef_browser_process_handler.h"
#include "tools/velto-host/host_client.h"

namespace velto::host {

class HostApp : public CefApp, public CefBrowserProcessHandler {
 public:
  HostApp(std::string url,
          const CefBrowserSettings& settings,
          CefRefPtr<HostClient> client);
  HostApp(const HostApp&) = delete;
  HostApp& operator=(const HostApp&) = delete;

  // CefApp methods:
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override;

  // CefBrowserProcessHandler methods:
  void OnContextInitialized() override;

 private:
  ~HostApp() override;

  const std::string url_;
  const CefBrowserSettings settings_;
  CefRefPtr<HostClient> client_;

  IMPLEMENT_REFCOUNTING(HostApp);
};

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_HOST_APP_H_
