// The renderer runtime, run inside a benchmark binary: a real RenderProcess
// whose channel leads to a thread that reads and drops every byte, so what a
// benchmark sends is really handed to the channel and taken off the socket.
#ifndef BENCH_BENCH_RENDERER_H_
#define BENCH_BENCH_RENDERER_H_

#include <functional>

#include "include/cef_browser.h"

namespace velto::bench {

class BenchRenderer {
 public:
  // Runs |body| on the render thread once V8 and the channel are up, then
  // ends the runtime; returns its exit code. |program| is argv[0].
  static int Run(const char* program, std::function<void()> body);
  // A browser of the runtime, for contexts whose messages go to the channel.
  // Only inside |body|.
  static CefRefPtr<CefBrowser> browser();
};

}  // namespace velto::bench

#endif  // BENCH_BENCH_RENDERER_H_
