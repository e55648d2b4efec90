// velto_context_bench: what a document's context costs each engine (V8 and
// Duktape, through the seam as the renderer makes them), bare and with a
// DOM-sized set of interfaces exposed on its global: time to make and
// dispose of one, memory each holds while alive, and what a page that
// reaches one interface chain adds. Prints Google Benchmark's table (or its
// JSON with --benchmark_format=json); the memory figures are counters.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_interface.h"
#include "platform/renderer/script_wrappable.h"
#include "platform/renderer/v8/v8_script_engine.h"

namespace velto::bench {
namespace {

using renderer::DuktapeScriptEngine;
using renderer::ScriptContext;
using renderer::ScriptEngine;
using renderer::ScriptInterface;
using renderer::ScriptWrappable;
using renderer::V8ScriptEngine;

// As many interfaces as a DOM exposes, in chains as deep as
// HTMLDivElement's, each with a dozen members.
constexpr int kInterfaces = 60;
constexpr int kChainDepth = 6;
constexpr int kContextsAlive = 200;
// The renderer collects what a disposed context left soon after; the
// benchmarks do so, untimed, every few contexts.
constexpr int kBetweenCollections = 16;

CefRefPtr<CefV8Value> Nothing(ScriptWrappable* /*self*/,
                              const CefV8ValueList& /*arguments*/) {
  return nullptr;
}
CefRefPtr<CefV8Value> NoValue(ScriptWrappable* /*self*/) {
  return nullptr;
}

const renderer::ScriptOperation kOperations[] = {
    {"appendChild", 1, &Nothing},  {"removeChild", 1, &Nothing},
    {"insertBefore", 2, &Nothing}, {"replaceChild", 2, &Nothing},
    {"cloneNode", 0, &Nothing},    {"contains", 1, &Nothing},
};
const renderer::ScriptAttribute kAttributes[] = {
    {"nodeType", &NoValue},   {"nodeName", &NoValue},
    {"parentNode", &NoValue}, {"firstChild", &NoValue},
    {"lastChild", &NoValue},  {"textContent", &NoValue},
};
const renderer::ScriptConstant kConstants[] = {{"ELEMENT_NODE", 1},
                                               {"TEXT_NODE", 3}};

struct Interfaces {
  Interfaces() {
    names.reserve(kInterfaces);
    all.reserve(kInterfaces);
    for (int i = 0; i < kInterfaces; ++i) {
      names.push_back("BenchInterface" + std::to_string(i));
    }
    for (int i = 0; i < kInterfaces; ++i) {
      all.push_back(ScriptInterface{
          .name = names[i].c_str(),
          .parent = i % kChainDepth ? &all[i - 1] : nullptr,
          .operations = kOperations,
          .attributes = kAttributes,
          .constants = kConstants,
      });
    }
    for (const ScriptInterface& interface : all) {
      pointers.push_back(&interface);
    }
  }
  std::vector<std::string> names;
  std::vector<ScriptInterface> all;
  std::vector<const ScriptInterface*> pointers;
};

const Interfaces& BenchInterfaces() {
  static const Interfaces* const interfaces = new Interfaces();
  return *interfaces;
}

class BenchObject : public ScriptWrappable {
 private:
  ~BenchObject() override = default;
};

template <typename Engine>
struct Traits;

template <>
struct Traits<V8ScriptEngine> {
  static void CollectGarbage() {
    for (int i = 0; i < 4; ++i) {
      V8ScriptEngine::Get()->isolate()->LowMemoryNotification();
    }
  }
  // The script heap in use, and what V8 allocated outside it.
  static size_t HeapBytes() {
    v8::HeapStatistics statistics;
    V8ScriptEngine::Get()->isolate()->GetHeapStatistics(&statistics);
    return statistics.used_heap_size() + statistics.malloced_memory() +
           statistics.external_memory();
  }
};

template <>
struct Traits<DuktapeScriptEngine> {
  static void CollectGarbage() {
    static_cast<DuktapeScriptEngine*>(ScriptEngine::Current())
        ->CollectGarbageNow();
  }
  // Duktape allocates from malloc, counted below with everything else.
  static size_t HeapBytes() { return 0; }
};

size_t MallocBytes() {
  return mallinfo2().uordblks;
}

// The engine for one benchmark, with the interfaces exposed or not.
template <typename Engine>
class EngineScope {
 public:
  explicit EngineScope(bool exposed) {
    ScriptEngine::Start(std::make_unique<Engine>());
    if (exposed) {
      ScriptEngine::Current()->ExposeInterfaces(BenchInterfaces().pointers);
    }
  }
  ~EngineScope() { ScriptEngine::Stop(); }
  EngineScope(const EngineScope&) = delete;
  EngineScope& operator=(const EngineScope&) = delete;
};

// Makes and disposes of a context whose page never touches an interface.
template <typename Engine>
void BM_Context(benchmark::State& state) {
  EngineScope<Engine> scope(state.range(0) != 0);
  ScriptEngine* engine = ScriptEngine::Current();
  int made = 0;
  for (auto _ : state) {
    CefRefPtr<ScriptContext> context = engine->CreateContext(nullptr, nullptr);
    context->Dispose();
    if (++made % kBetweenCollections == 0) {
      state.PauseTiming();
      context = nullptr;
      Traits<Engine>::CollectGarbage();
      state.ResumeTiming();
    }
  }
}

// Memory per live context, counted over many alive at once.
template <typename Engine>
void BM_ContextMemory(benchmark::State& state) {
  EngineScope<Engine> scope(state.range(0) != 0);
  ScriptEngine* engine = ScriptEngine::Current();
  for (auto _ : state) {
    std::vector<CefRefPtr<ScriptContext>> contexts;
    contexts.push_back(engine->CreateContext(nullptr, nullptr));
    Traits<Engine>::CollectGarbage();
    const size_t before = Traits<Engine>::HeapBytes() + MallocBytes();
    for (int i = 1; i < kContextsAlive; ++i) {
      contexts.push_back(engine->CreateContext(nullptr, nullptr));
    }
    Traits<Engine>::CollectGarbage();
    const size_t after = Traits<Engine>::HeapBytes() + MallocBytes();
    state.counters["KiB_per_context"] =
        static_cast<double>(after - before) / 1024.0 / (kContextsAlive - 1);
    for (auto& context : contexts) {
      context->Dispose();
    }
    Traits<Engine>::CollectGarbage();
  }
}

// A page that reaches one interface chain: reads the deepest interface
// object and has one object wrapped, as a DOM's first element would.
template <typename Engine>
void BM_ContextFirstWrapper(benchmark::State& state) {
  EngineScope<Engine> scope(/*exposed=*/true);
  ScriptEngine* engine = ScriptEngine::Current();
  const ScriptInterface& deepest = BenchInterfaces().all[kChainDepth - 1];
  CefRefPtr<BenchObject> object(new BenchObject());
  const std::string code = std::string("typeof ") + deepest.name;
  int made = 0;
  for (auto _ : state) {
    CefRefPtr<ScriptContext> context = engine->CreateContext(nullptr, nullptr);
    CefRefPtr<CefV8Value> retval;
    CefRefPtr<CefV8Exception> exception;
    context->Eval(code, retval, exception);
    context->Enter();
    benchmark::DoNotOptimize(engine->Wrap(object.get(), deepest));
    context->Exit();
    context->Dispose();
    if (++made % kBetweenCollections == 0) {
      state.PauseTiming();
      context = nullptr;
      retval = nullptr;
      Traits<Engine>::CollectGarbage();
      state.ResumeTiming();
    }
  }
}

BENCHMARK_TEMPLATE(BM_Context, V8ScriptEngine)
    ->ArgName("exposed")
    ->Arg(0)
    ->Arg(1);
BENCHMARK_TEMPLATE(BM_Context, DuktapeScriptEngine)
    ->ArgName("exposed")
    ->Arg(0)
    ->Arg(1);
BENCHMARK_TEMPLATE(BM_ContextMemory, V8ScriptEngine)
    ->ArgName("exposed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3);
BENCHMARK_TEMPLATE(BM_ContextMemory, DuktapeScriptEngine)
    ->ArgName("exposed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3);
BENCHMARK_TEMPLATE(BM_ContextFirstWrapper, V8ScriptEngine);
BENCHMARK_TEMPLATE(BM_ContextFirstWrapper, DuktapeScriptEngine);

}  // namespace
}  // namespace velto::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  velto::renderer::ShutdownBuildScriptEngine();
  return 0;
}
