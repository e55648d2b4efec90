// Bytes that break the IPC protocol, and frames that keep to it but make no
// sense, for the fake peers on either side of a channel.
#ifndef TESTS_E2E_FAKE_RENDERER_BAD_FRAMES_H_
#define TESTS_E2E_FAKE_RENDERER_BAD_FRAMES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto::e2e {

// Writes all of |data| to the socket |fd|; false once the peer is gone.
bool SendAll(int fd, std::string_view data);

struct BadFrame {
  const char* name;
  std::string bytes;
};

// Each is malformed on its own, whatever came before it.
std::vector<BadFrame> MalformedFrames();

// The first half of a good frame: malformed once the stream ends there.
std::string TruncatedFrame();

// A good frame: a page's call of |function| with |arg|, from browser 1.
std::string PageCallFrame(const std::string& function, const std::string& arg);

// Well-formed frames a browser process must ignore.
std::vector<std::string> NonsenseForBrowser();

// Well-formed frames a renderer must ignore; |browser_id| is a browser the
// renderer shows.
std::vector<std::string> NonsenseForRenderer(int32_t browser_id);

}  // namespace velto::e2e

#endif  // TESTS_E2E_FAKE_RENDERER_BAD_FRAMES_H_
