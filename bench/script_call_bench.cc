// What a page's call of one of the eight window functions costs in the
// renderer, up to the hand-off of its message to the channel; and what
// installing the eight functions costs per context.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_renderer.h"
#include "include/cef_v8.h"
#include "libcef_renderer/simple_handler.h"
#include "platform/renderer/v8/v8_context_impl.h"
#include "platform/renderer/v8/v8_script_engine.h"

namespace velto::bench {
namespace {

using renderer::V8ContextImpl;

constexpr int kLongString = 64 * 1024;

// A document context of the bench browser, entered, with the eight functions
// installed by the executable's handler.
class FunctionContext {
 public:
  FunctionContext() : handler_(new SimpleHandler(false)) {
    CefRefPtr<CefBrowser> browser = BenchRenderer::browser();
    context_ = V8ContextImpl::Create(browser, browser->GetMainFrame());
    context_->Enter();
    handler_->OnContextCreated(browser, browser->GetMainFrame(), context_);
  }
  ~FunctionContext() {
    context_->Exit();
    context_->Dispose();
  }

  CefRefPtr<CefV8Value> global() { return context_->GetGlobal(); }
  CefRefPtr<V8ContextImpl> context() { return context_; }

 private:
  CefRefPtr<SimpleHandler> handler_;
  CefRefPtr<V8ContextImpl> context_;
};

CefV8ValueList StringArguments(int count, int length) {
  CefV8ValueList arguments;
  for (int i = 0; i < count; ++i)
    arguments.push_back(CefV8Value::CreateString(
        std::u16string(length, static_cast<char16_t>(u'a' + i % 26))));
  return arguments;
}

void CallArguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"args", "length"});
  for (int length : {1, kLongString}) {
    for (int count : {0, 1, 4, 16}) {
      if (count == 0 && length != 1)
        continue;
      b->Args({count, length});
    }
  }
}

// CefV8JsHandler::Execute itself, as the binding calls it.
void BM_Execute(benchmark::State& state) {
  FunctionContext page;
  CefRefPtr<CefV8Value> object = page.global();
  CefRefPtr<CefV8Handler> handler =
      object->GetValue("getToken")->GetFunctionHandler();
  const CefString name("getToken");
  const CefV8ValueList arguments = StringArguments(
      static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  // The binding calls Execute inside a handle scope that holds handles
  // already, so the handler's own scopes find a block to put theirs in.
  v8::Isolate* isolate = renderer::V8ScriptEngine::Get()->isolate();
  v8::HandleScope handle_scope(isolate);
  benchmark::DoNotOptimize(v8::Number::New(isolate, 0.5));
  for (auto _ : state) {
    CefRefPtr<CefV8Value> retval;
    CefString exception;
    handler->Execute(name, object, arguments, retval, exception);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1) *
                          2);
}
BENCHMARK(BM_Execute)->Apply(CallArguments);

// getToken(...) called from script: the V8 binding, Execute and the channel.
void BM_ScriptCall(benchmark::State& state) {
  FunctionContext page;
  const int count = static_cast<int>(state.range(0));
  const int length = static_cast<int>(state.range(1));
  const int calls = length == 1 ? 1000 : 8;
  CefRefPtr<CefV8Value> global = page.global();
  std::string call = "getToken(";
  const CefV8ValueList arguments = StringArguments(count, length);
  for (int i = 0; i < count; ++i) {
    std::string variable = "s";
    variable += std::to_string(i);
    global->SetValue(variable, arguments[i], V8_PROPERTY_ATTRIBUTE_NONE);
    if (i > 0)
      call += ",";
    call += variable;
  }
  call += ")";
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  page.context()->Eval(
      "(function run(n) { for (var i = 0; i < n; i++) " + call + "; })", retval,
      exception);
  const CefV8ValueList run_arguments = {CefV8Value::CreateInt(calls)};
  for (auto _ : state)
    retval->ExecuteFunction(nullptr, run_arguments);
  state.counters["per_call"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * calls,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptCall)->Apply(CallArguments);

// A fresh document context, then the handler's OnContextCreated in it.
void BM_OnContextCreated(benchmark::State& state) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  CefRefPtr<CefBrowser> browser = BenchRenderer::browser();
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  for (auto _ : state) {
    state.PauseTiming();
    CefRefPtr<V8ContextImpl> context = V8ContextImpl::Create(browser, frame);
    context->Enter();
    state.ResumeTiming();
    handler->OnContextCreated(browser, frame, context);
    state.PauseTiming();
    context->Exit();
    context->Dispose();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OnContextCreated);

// The reference for the one above: a context without the functions.
void BM_ContextCreate(benchmark::State& state) {
  CefRefPtr<CefBrowser> browser = BenchRenderer::browser();
  for (auto _ : state) {
    CefRefPtr<V8ContextImpl> context =
        V8ContextImpl::Create(browser, browser->GetMainFrame());
    context->Dispose();
  }
}
BENCHMARK(BM_ContextCreate);

}  // namespace
}  // namespace velto::bench
