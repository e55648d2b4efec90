// The test as a renderer's browser process: it holds the other end of the
// renderer's channel and speaks the wire format by hand, or breaks it.
#ifndef TESTS_E2E_FAKE_BROWSER_H_
#define TESTS_E2E_FAKE_BROWSER_H_

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/wire_format.h"
#include "tests/e2e/child_process.h"

namespace velto::e2e {

class FakeBrowser {
 public:
  // A connected pair; valid() is false if none could be made.
  FakeBrowser();
  FakeBrowser(const FakeBrowser&) = delete;
  FakeBrowser& operator=(const FakeBrowser&) = delete;
  ~FakeBrowser();

  bool valid() const { return ours_ >= 0; }
  // How a renderer started with "--ipc-fd=3" gets the other end. Close it
  // here with ReleaseTheirs() once the renderer runs.
  ChildProcessIo RendererIo() const;
  void ReleaseTheirs();

  bool SendBytes(std::string_view bytes);
  bool Send(const ipc::Message& message);
  // Ends our half of the stream; the renderer reads its end.
  void ShutdownSending();
  void Close();

  // Reads until a message for which |match| holds arrives (and returns it),
  // the renderer closes its end, or |timeout| passes.
  std::optional<ipc::Message> WaitFor(
      const std::function<bool(const ipc::Message&)>& match,
      std::chrono::milliseconds timeout);
  // Every message read so far.
  const std::vector<ipc::Message>& received() const { return received_; }

 private:
  int ours_ = -1;
  int theirs_ = -1;
  ipc::FrameDecoder decoder_;
  std::vector<ipc::Message> received_;
};

}  // namespace velto::e2e

#endif  // TESTS_E2E_FAKE_BROWSER_H_
