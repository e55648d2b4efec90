// velto_bench: every micro-benchmark runs on the render thread of a real
// renderer runtime (see BenchRenderer), so script calls reach a channel.
#include <benchmark/benchmark.h>

#include "bench/bench_renderer.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  return velto::bench::BenchRenderer::Run(argv[0], [] {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  });
}
