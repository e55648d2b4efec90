// The handler's work on every request (the Accept-Language header) and on a
// failed load (the error page), with the platform's real requests and
// strings.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "include/cef_request.h"
#include "libcef_renderer/simple_handler.h"
#include "tests/support/recording_frame.h"

namespace velto::bench {
namespace {

using test::RecordingFrame;

std::vector<CefRefPtr<CefRequest>> Requests(size_t count, int headers) {
  CefRequest::HeaderMap map;
  for (int i = 0; i < headers; ++i)
    map.insert({"X-Header-" + std::to_string(i), "value " + std::to_string(i)});
  std::vector<CefRefPtr<CefRequest>> requests;
  for (size_t i = 0; i < count; ++i) {
    CefRefPtr<CefRequest> request = CefRequest::Create();
    request->SetURL("http://bench.test/page.html");
    request->SetHeaderMap(map);
    requests.push_back(request);
  }
  return requests;
}

// Each request is used once: the handler adds its header to what it finds.
void BM_OnBeforeResourceLoad(benchmark::State& state) {
  constexpr size_t kBatch = 512;
  const int headers = static_cast<int>(state.range(0));
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  std::vector<CefRefPtr<CefRequest>> requests = Requests(kBatch, headers);
  size_t next = 0;
  for (auto _ : state) {
    if (next == kBatch) {
      state.PauseTiming();
      requests = Requests(kBatch, headers);
      next = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(handler->OnBeforeResourceLoad(
        nullptr, nullptr, requests[next++], nullptr));
  }
}
BENCHMARK(BM_OnBeforeResourceLoad)->ArgName("headers")->Arg(0)->Arg(8)->Arg(64);

// A URL of |length| bytes with a query that needs escaping.
std::string FailedUrl(size_t length) {
  std::string url = "http://no.such.host.invalid/";
  while (url.size() < length)
    url += url.size() % 16 == 0 ? "&" : "a";
  url.resize(length);
  return url;
}

void BM_ErrorPage(benchmark::State& state) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  // Keeps only the page's length, so the loop times the handler alone.
  CefRefPtr<RecordingFrame> frame(
      new RecordingFrame(RecordingFrame::Keep::kLastLength));
  const CefString url(FailedUrl(static_cast<size_t>(state.range(0))));
  const CefString text("ERR_NAME_NOT_RESOLVED");
  for (auto _ : state)
    handler->OnLoadError(nullptr, frame, ERR_NAME_NOT_RESOLVED, text, url);
  benchmark::DoNotOptimize(frame->last_length());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ErrorPage)->ArgName("url")->Arg(20)->Arg(2048)->Arg(65536);

}  // namespace
}  // namespace velto::bench
