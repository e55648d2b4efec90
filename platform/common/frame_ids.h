// Frame identifiers, unique in a process: the browser's id times a stride,
// plus the frame's number (0 for the main frame). They fit the wire's int32.
#ifndef PLATFORM_COMMON_FRAME_IDS_H_
#define PLATFORM_COMMON_FRAME_IDS_H_

#include <cstdint>

namespace velto {

inline constexpr int64_t kFramesPerBrowser = 100000;

inline int64_t MainFrameId(int browser_id) {
  return static_cast<int64_t>(browser_id) * kFramesPerBrowser;
}

inline int64_t ChildFrameId(int browser_id, int number) {
  return MainFrameId(browser_id) + 1 + (number - 1) % (kFramesPerBrowser - 1);
}

inline int BrowserIdOfFrame(int64_t frame_id) {
  return static_cast<int>(frame_id / kFramesPerBrowser);
}

}  // namespace velto

#endif  // PLATFORM_COMMON_FRAME_IDS_H_
