// velto_seam_bench: what the script seam costs each engine (V8 and
// Duktape, as the renderer makes them): a document's context bare, with a
// DOM-sized set of interfaces and with the DOM's own exposed on its global
// (time to make and dispose of one, memory each holds while alive), what a
// page that reaches one interface chain adds, a page's use of a
// 200-element document, an indexed read of a collection (an interceptor, a
// Proxy) against a plain array's, and the memory a page that wraps a tree
// leaves after many reloads. Prints Google Benchmark's table (or its JSON
// with --benchmark_format=json); the memory figures are counters.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "platform/renderer/dom/bindings/document_context.h"
#include "platform/renderer/dom/bindings/dom_interfaces.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/html/document_tree_builder.h"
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

// A node of a tree, for the page that reloads: its group is its tree.
class BenchNode : public ScriptWrappable {
 public:
  void Append(CefRefPtr<BenchNode> child) {
    child->parent_ = this;
    children_.push_back(child);
    child->WrapperGroupChanged();
  }
  const std::vector<CefRefPtr<BenchNode>>& children() const {
    return children_;
  }
  ScriptWrappable* GetWrapperGroupRoot() override {
    return parent_ ? parent_->GetWrapperGroupRoot() : this;
  }
  bool KeepsWrapperGroupAlive() override { return !parent_; }

 private:
  ~BenchNode() override {
    for (const auto& child : children_) {
      child->parent_ = nullptr;
    }
  }
  BenchNode* parent_ = nullptr;
  std::vector<CefRefPtr<BenchNode>> children_;
};

extern const ScriptInterface kBenchNodeInterface;

BenchNode* AsNode(ScriptWrappable* object) {
  return static_cast<BenchNode*>(object);
}

const renderer::ScriptOperation kNodeOperations[] = {
    {"appendChild", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       ScriptEngine* engine = ScriptEngine::Current();
       CefRefPtr<BenchNode> child(new BenchNode());
       AsNode(self)->Append(child);
       if (!arguments.empty()) {
         engine->HoldValue(child.get(), arguments[0]);
       }
       return engine->Wrap(child.get(), kBenchNodeInterface);
     }},
};
const renderer::ScriptIndexedProperties kNodeChildren = {
    .length =
        [](ScriptWrappable* self) {
          return static_cast<uint32_t>(AsNode(self)->children().size());
        },
    .getter =
        [](ScriptWrappable* self, uint32_t index) {
          return ScriptEngine::Current()->Wrap(
              AsNode(self)->children()[index].get(), kBenchNodeInterface);
        },
};
const ScriptInterface kBenchNodeInterface = {
    .name = "BenchNode",
    .operations = kNodeOperations,
    .indexed = &kNodeChildren,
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

// What a benchmark's contexts show: nothing, the bench's own interfaces,
// or the DOM's, as the renderer exposes them.
enum Exposed { kBare = 0, kBenchInterfaces = 1, kDomInterfaces = 2 };

// The engine for one benchmark, with the interfaces exposed or not.
template <typename Engine>
class EngineScope {
 public:
  explicit EngineScope(int64_t exposed) {
    ScriptEngine::Start(std::make_unique<Engine>());
    if (exposed == kBenchInterfaces) {
      ScriptEngine::Current()->ExposeInterfaces(BenchInterfaces().pointers);
    } else if (exposed == kDomInterfaces) {
      ScriptEngine::Current()->ExposeInterfaces(renderer::dom::DomInterfaces());
    }
  }
  ~EngineScope() { ScriptEngine::Stop(); }
  EngineScope(const EngineScope&) = delete;
  EngineScope& operator=(const EngineScope&) = delete;
};

// Makes and disposes of a context whose page never touches an interface.
template <typename Engine>
void BM_Context(benchmark::State& state) {
  EngineScope<Engine> scope(state.range(0));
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
  EngineScope<Engine> scope(state.range(0));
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
  EngineScope<Engine> scope(kBenchInterfaces);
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

// The markup of a 200-element page: 100 divs, 98 of class item, each with
// a span; every element has an id.
std::string TwoHundredElementPage() {
  std::string markup = "<!doctype html><body>";
  for (int i = 0; i < 100; ++i) {
    markup += "<div id=e" + std::to_string(2 * i) +
              " class=" + (i < 98 ? "item" : "other") + "><span id=e" +
              std::to_string(2 * i + 1) + ">t</span></div>";
  }
  return markup;
}

// A page that uses its document as pages do, in a fresh context each time:
// 50 getElementById, a querySelectorAll of 98, 20 listeners and one
// dispatch; the context's own making and disposal included (against
// BM_Context/exposed:2). Each run has a fresh copy of the tree, untimed.
template <typename Engine>
void BM_DomPage(benchmark::State& state) {
  EngineScope<Engine> scope(kDomInterfaces);
  ScriptEngine* engine = ScriptEngine::Current();
  CefRefPtr<renderer::dom::Document> page = renderer::dom::Document::Create();
  renderer::dom::DocumentTreeBuilder(page, TwoHundredElementPage()).RunToEnd();
  const std::string code =
      "var n = 0;"
      "for (var i = 0; i < 50; i++) {"
      "  if (document.getElementById('e' + i * 4)) n++;"
      "}"
      "var items = document.querySelectorAll('div.item');"
      "for (var j = 0; j < 20; j++) {"
      "  items[j].addEventListener('click', function () { n++; });"
      "}"
      "items[0].click();"
      "n + items.length";
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CefRefPtr<renderer::dom::Node> copy = page->CloneNode(/*deep=*/true);
    CefRefPtr<renderer::dom::Document> document(
        static_cast<renderer::dom::Document*>(copy.get()));
    state.ResumeTiming();
    CefRefPtr<ScriptContext> context = engine->CreateContext(nullptr, nullptr);
    {
      renderer::dom::DocumentContext document_context(context, document,
                                                      nullptr);
      document_context.Install();
      CefRefPtr<CefV8Value> retval;
      CefRefPtr<CefV8Exception> exception;
      if (!context->Eval(code, retval, exception) ||
          retval->GetIntValue() != 149) {
        state.SkipWithError("the page's script failed");
        break;
      }
    }
    context->Dispose();
    if (++made % kBetweenCollections == 0) {
      state.PauseTiming();
      context = nullptr;
      copy = nullptr;
      document = nullptr;
      Traits<Engine>::CollectGarbage();
      state.ResumeTiming();
    }
  }
}

// A page's read of a collection by index: `list[i]`, the interceptor's or
// the Proxy's, against the same wrappers in a plain array (range 0).
template <typename Engine>
void BM_IndexedRead(benchmark::State& state) {
  EngineScope<Engine> scope(/*exposed=*/false);
  ScriptEngine* engine = ScriptEngine::Current();
  CefRefPtr<ScriptContext> context = engine->CreateContext(nullptr, nullptr);
  CefRefPtr<BenchNode> node(new BenchNode());
  for (int i = 0; i < 10; ++i) {
    node->Append(new BenchNode());
  }
  context->Enter();
  context->GetGlobal()->SetValue("list",
                                 engine->Wrap(node.get(), kBenchNodeInterface),
                                 V8_PROPERTY_ATTRIBUTE_NONE);
  context->Exit();
  constexpr int kReads = 1000;
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  context->Eval(std::string("var array = [];"
                            "for (var i = 0; i < 10; i++) array.push(list[i]);"
                            "(function (n) { var hit = 0;"
                            "  for (var i = 0; i < n; i++) {"
                            "    if (") +
                    (state.range(0) ? "list" : "array") +
                    "[i % 10]) hit++; }"
                    "  return hit; })",
                retval, exception);
  const CefV8ValueList arguments = {CefV8Value::CreateInt(kReads)};
  for (auto _ : state) {
    benchmark::DoNotOptimize(retval->ExecuteFunction(nullptr, arguments));
  }
  state.counters["per_read"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kReads,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  context->Dispose();
}

// What a page that builds a tree of wrapped nodes, with a listener and an
// expando on each, leaves once its context has gone: memory after 1000
// loads against after 100 (the first warm up).
template <typename Engine>
void BM_ReloadMemory(benchmark::State& state) {
  EngineScope<Engine> scope(/*exposed=*/false);
  ScriptEngine* engine = ScriptEngine::Current();
  auto load = [engine] {
    CefRefPtr<ScriptContext> context = engine->CreateContext(nullptr, nullptr);
    CefRefPtr<BenchNode> document(new BenchNode());
    context->Enter();
    context->GetGlobal()->SetValue(
        "document", engine->Wrap(document.get(), kBenchNodeInterface),
        V8_PROPERTY_ATTRIBUTE_NONE);
    context->Exit();
    CefRefPtr<CefV8Value> retval;
    CefRefPtr<CefV8Exception> exception;
    context->Eval(
        "for (var i = 0; i < 50; i++) {"
        "  var node = document.appendChild(function () { return node; });"
        "  node.data = { index: i, self: node };"
        "}",
        retval, exception);
    context->Dispose();
  };
  for (auto _ : state) {
    size_t after_few = 0;
    for (int loads = 1; loads <= 1000; ++loads) {
      load();
      if (loads % 100 == 0) {
        Traits<Engine>::CollectGarbage();
      }
      if (loads == 100) {
        after_few = Traits<Engine>::HeapBytes() + MallocBytes();
      }
    }
    Traits<Engine>::CollectGarbage();
    const size_t after_many = Traits<Engine>::HeapBytes() + MallocBytes();
    state.counters["KiB_growth"] =
        (static_cast<double>(after_many) - static_cast<double>(after_few)) /
        1024.0;
  }
}

BENCHMARK_TEMPLATE(BM_Context, V8ScriptEngine)
    ->ArgName("exposed")
    ->Arg(kBare)
    ->Arg(kBenchInterfaces)
    ->Arg(kDomInterfaces);
BENCHMARK_TEMPLATE(BM_Context, DuktapeScriptEngine)
    ->ArgName("exposed")
    ->Arg(kBare)
    ->Arg(kBenchInterfaces)
    ->Arg(kDomInterfaces);
BENCHMARK_TEMPLATE(BM_ContextMemory, V8ScriptEngine)
    ->ArgName("exposed")
    ->Arg(kBare)
    ->Arg(kBenchInterfaces)
    ->Arg(kDomInterfaces)
    ->Iterations(3);
BENCHMARK_TEMPLATE(BM_ContextMemory, DuktapeScriptEngine)
    ->ArgName("exposed")
    ->Arg(kBare)
    ->Arg(kBenchInterfaces)
    ->Arg(kDomInterfaces)
    ->Iterations(3);
BENCHMARK_TEMPLATE(BM_DomPage, V8ScriptEngine);
BENCHMARK_TEMPLATE(BM_DomPage, DuktapeScriptEngine);
BENCHMARK_TEMPLATE(BM_ContextFirstWrapper, V8ScriptEngine);
BENCHMARK_TEMPLATE(BM_ContextFirstWrapper, DuktapeScriptEngine);
BENCHMARK_TEMPLATE(BM_IndexedRead, V8ScriptEngine)
    ->ArgName("collection")
    ->Arg(0)
    ->Arg(1);
BENCHMARK_TEMPLATE(BM_IndexedRead, DuktapeScriptEngine)
    ->ArgName("collection")
    ->Arg(0)
    ->Arg(1);
BENCHMARK_TEMPLATE(BM_ReloadMemory, V8ScriptEngine)->Iterations(1);
BENCHMARK_TEMPLATE(BM_ReloadMemory, DuktapeScriptEngine)->Iterations(1);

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
