// What velto-host writes: message lines on standard output, notes on
// standard error.
#ifndef TOOLS_VELTO_HOST_HOST_OUTPUT_H_
#define TOOLS_VELTO_HOST_HOST_OUTPUT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "include/cef_base.h"

namespace velto::host {

// A write per line would cost more than the bridge that brings the message,
// so lines gather and go out together once the UI thread has run the tasks
// that were waiting when the first of them came: a batch of renderer
// messages goes out in one write, and a reader still sees each line as soon
// as nothing more is waiting. Every method runs on the UI thread.
class HostOutput : public CefBase {
 public:
  // Beyond this much the lines go out at once.
  static constexpr size_t kMaxGathered = size_t{64} * 1024;

  HostOutput();
  HostOutput(const HostOutput&) = delete;
  HostOutput& operator=(const HostOutput&) = delete;

  // |line| holds its newline.
  void Print(std::string_view line);
  // "velto-host: |text|" on standard error, after the lines printed so far,
  // so that the two read in order when they go to one place.
  void Note(const std::string& text);
  // Writes what has gathered now.
  void Flush();

 private:
  ~HostOutput() override;

  void OnFlushTask();

  std::string gathered_;
  bool flush_posted_ = false;

  IMPLEMENT_REFCOUNTING(HostOutput);
};

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_HOST_OUTPUT_H_
