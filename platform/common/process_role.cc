/*
 * Classifies the running process by its --type switch: an empty value means the browser,
 * "renderer" the renderer, and anything else falls through to kOther.
 */
#include "platform/common/process_role.h"

#include "include/cef_command_line.h"
#include "platform/common/switches.h"

namespace velto {

std::string CurrentProcessType() {
  return CefCommandLine::GetGlobalCommandLine()
      ->GetSwitchValue(switches::kProcessType)
      .ToString();
}

ProcessRole CurrentProcessRole() {
  const std::string type = CurrentProcessType();
  if (type.empty())
    return ProcessRole::kBrowser;
  if (type == switches::kRendererProcess)
    return ProcessRole::kRenderer;
  return ProcessRole::kOther;
}

}  // namespace velto
