// How a renderer process ended, as its browser process learnt it: in the
// event log, and for a tool that watches every renderer (velto-host), which
// a CEF client has no call for.
#ifndef PLATFORM_BROWSER_RENDERER_EXIT_H_
#define PLATFORM_BROWSER_RENDERER_EXIT_H_

#include <functional>
#include <optional>

#include "platform/os/termination_status.h"

namespace velto::browser {

// The ends the platform gives a renderer on purpose.
enum class PlatformKill {
  // A close waited for the page's leave-page answer in vain.
  kUnloadTimeout,
  // It sent what is not the protocol.
  kProtocolError,
  // It had not ended within RendererHost::kExitTimeout of being told to.
  kExitTimeout,
};

// "unload timeout", "protocol error", "exit timeout": the name the event
// log and velto-host give it.
const char* PlatformKillName(PlatformKill kill);

struct RendererExit {
  int pid = -1;
  // As os::WaitForExit gives it.
  int exit_code = -1;
  os::TerminationStatus status = os::TerminationStatus::kAbnormal;
  // Set only when the platform's kill is what ended it.
  std::optional<PlatformKill> platform_kill;
};

// Runs on the UI thread, once for each renderer that was started.
using RendererExitObserver = std::function<void(const RendererExit& exit)>;

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_RENDERER_EXIT_H_
