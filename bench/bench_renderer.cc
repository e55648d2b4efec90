/*
 * Run makes a socket pair, names one end in the argv it sets for RenderProcess::Run and leaves the
 * other to a draining thread. The body runs inside OnWebKitInitialized, between the creation and
 * the detaching of the global browser. Shutting down the drained end then stops both the render
 * loop and the thread.
 */
#include "bench/bench_renderer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "include/cef_app.h"
#include "platform/common/command_line_impl.h"
#include "platform/os/socket_pair.h"
#include "platform/renderer/render_browser.h"
#include "platform/renderer/render_process.h"

namespace velto::bench {
namespace {

constexpr int kBenchBrowserId = 1;

// Set just before the body runs and cleared after it, so browser() returns null outside that span.
CefRefPtr<renderer::RenderBrowser> g_browser;

class BodyRunner : public CefApp, public CefRenderProcessHandler {
 public:
  BodyRunner(std::function<void()> body, int peer_fd)
      : body_(std::move(body)), peer_fd_(peer_fd) {}

  // CefApp methods:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return this;
  }

  // CefRenderProcessHandler methods:
  void OnWebKitInitialized() override {
    g_browser = new renderer::RenderBrowser(kBenchBrowserId, false,
                                           /*script_enabled=*/true);
    body_();
    g_browser->Detach();
    g_browser = nullptr;
    // The "browser process" leaves: the render thread's loop ends.
    ::shutdown(peer_fd_, SHUT_RDWR);
  }

 private:
  std::function<void()> body_;
  const int peer_fd_;

  IMPLEMENT_REFCOUNTING(BodyRunner);
};

}  // namespace

// static
int BenchRenderer::Run(const char* program, std::function<void()> body) {
  const std::optional<std::pair<int, int>> fds = os::CreateSocketPair();
  if (!fds)
    return 1;
  // Without a reader the socket's buffer would fill; recv returns 0 after the shutdown, which ends
  // the loop.
  std::thread drain([fd = fds->second] {
    char buffer[256 * 1024];
    while (::recv(fd, buffer, sizeof(buffer), 0) > 0) {
    }
  });
  SetProcessArgv(
      {program, "--type=renderer", "--ipc-fd=" + std::to_string(fds->first)});
  CefRefPtr<BodyRunner> app(new BodyRunner(std::move(body), fds->second));
  const int exit_code = renderer::RenderProcess::Run(app);
  // Joining before the close keeps recv from running on a closed or reused descriptor.
  drain.join();
  ::close(fds->second);
  return exit_code;
}

// static
CefRefPtr<CefBrowser> BenchRenderer::browser() {
  return g_browser;
}

}  // namespace velto::bench
