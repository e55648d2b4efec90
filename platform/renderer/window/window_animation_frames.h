// requestAnimationFrame and cancelAnimationFrame at a 60 Hz tick. Nothing
// is painted: a frame only runs the callbacks asked for before it, with one
// timestamp for all of them; a tick is posted only while some are waiting.
#ifndef PLATFORM_RENDERER_WINDOW_WINDOW_ANIMATION_FRAMES_H_
#define PLATFORM_RENDERER_WINDOW_WINDOW_ANIMATION_FRAMES_H_

#include <cstdint>
#include <map>

#include "include/cef_v8.h"
#include "platform/common/weak_ptr.h"

namespace velto::renderer {

class WindowCore;
class WindowPerformance;

class WindowAnimationFrames {
 public:
  // |clock| gives the frames' timestamps; it outlives us.
  WindowAnimationFrames(WindowCore* core, const WindowPerformance* clock);
  WindowAnimationFrames(const WindowAnimationFrames&) = delete;
  WindowAnimationFrames& operator=(const WindowAnimationFrames&) = delete;
  ~WindowAnimationFrames();

  // Inside the document's context, before its scripts.
  void Install(CefRefPtr<CefV8Value> global);
  // Drops every callback; a tick already posted finds nothing.
  void Shutdown();

 private:
  CefRefPtr<CefV8Value> Request(const CefV8ValueList& arguments);
  void Cancel(const CefV8ValueList& arguments);
  // Posts the task of the next tick after the last frame's.
  void ScheduleFrame();
  void RunFrame();

  WindowCore* const core_;
  const WindowPerformance* const clock_;
  // By id, which is the order they were asked for.
  std::map<int32_t, CefRefPtr<CefV8Value>> callbacks_;
  int32_t last_id_ = 0;
  bool frame_scheduled_ = false;
  // The tick of the last frame that ran, counted from the time origin.
  int64_t last_tick_ = -1;
  WeakPtrFactory<WindowAnimationFrames> weak_factory_{this};
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_WINDOW_WINDOW_ANIMATION_FRAMES_H_
