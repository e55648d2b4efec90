#include "platform/browser/renderer_exit.h"

namespace velto::browser {

const char* PlatformKillName(PlatformKill kill) {
  switch (kill) {
    case PlatformKill::kUnloadTimeout:
      return "unload timeout";
    case PlatformKill::kProtocolError:
      return "protocol error";
    case PlatformKill::kExitTimeout:
      return "exit timeout";
  }
  return "unknown";
}

}  // namespace velto::browser
