// A running engine, V8 or Duktape by type, through the seam as the renderer
// starts it, and one document context per test; plus a handler that counts
// its live instances so tests can prove when it is released.
#ifndef TESTS_UNIT_SCRIPT_FIXTURE_H_
#define TESTS_UNIT_SCRIPT_FIXTURE_H_

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "include/cef_v8.h"
#include "platform/common/named_threads.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/v8/v8_context_impl.h"
#include "platform/renderer/v8/v8_script_engine.h"

namespace velto::renderer {

// Runs |body| for each call; counts instances alive in the process.
class CountingHandler : public CefV8Handler {
 public:
  using Body = std::function<bool(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception)>;

  explicit CountingHandler(Body body = nullptr) : body_(std::move(body)) {
    ++live_;
  }
  CountingHandler(const CountingHandler&) = delete;
  CountingHandler& operator=(const CountingHandler&) = delete;

  static int live() { return live_; }
  int calls() const { return calls_; }

  // CefV8Handler methods:
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    ++calls_;
    return body_ ? body_(name, object, arguments, retval, exception) : true;
  }

 private:
  ~CountingHandler() override { --live_; }

  static inline int live_ = 0;
  Body body_;
  int calls_ = 0;

  IMPLEMENT_REFCOUNTING(CountingHandler);
};

// What a test needs of an engine beyond the seam.
template <typename Engine>
struct EngineTraits;

template <>
struct EngineTraits<V8ScriptEngine> {
  // Full collections until V8 has run the callbacks of what died.
  static void CollectGarbage() {
    for (int i = 0; i < 4; ++i) {
      V8ScriptEngine::Get()->isolate()->LowMemoryNotification();
    }
  }
};

template <>
struct EngineTraits<DuktapeScriptEngine> {
  // Until what died has been finalized and its handlers released.
  static void CollectGarbage() {
    static_cast<DuktapeScriptEngine*>(ScriptEngine::Current())
        ->CollectGarbageNow();
  }
};

template <typename Engine>
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CountingHandler::live(), 0) << "a previous test leaked";
    // The test's thread is the render thread; with no loop of its own, the
    // engine schedules no collections.
    RegisterNamedThread(TID_RENDERER, nullptr);
    StartEngine();
    context_ = NewContext();
    ASSERT_TRUE(context_);
  }

  void TearDown() override {
    context_ = nullptr;
    ScriptEngine::Stop();
    EXPECT_EQ(CountingHandler::live(), 0) << "a handler outlived the engine";
  }

  static void StartEngine() { ScriptEngine::Start(std::make_unique<Engine>()); }
  static ScriptEngine* engine() { return ScriptEngine::Current(); }
  // Until the handlers of functions nothing reaches are released.
  static void CollectGarbage() { EngineTraits<Engine>::CollectGarbage(); }
  // A document's context of the running engine, as a frame gets one.
  static CefRefPtr<ScriptContext> NewContext(
      CefRefPtr<CefFrame> frame = nullptr) {
    ScriptEngine* engine = ScriptEngine::Current();
    return engine ? engine->CreateContext(nullptr, std::move(frame)) : nullptr;
  }

  // The completion value of |code| in |context| (default: the test's).
  CefRefPtr<CefV8Value> Eval(const std::string& code,
                             const CefRefPtr<CefV8Context>& context = nullptr) {
    CefRefPtr<CefV8Value> retval;
    CefRefPtr<CefV8Exception> exception;
    if (!(context ? context : CefRefPtr<CefV8Context>(context_.get()))
             ->Eval(code, retval, exception)) {
      ADD_FAILURE() << code << " threw: "
                    << (exception ? exception->GetMessage().ToString()
                                  : std::string("(nothing)"));
    }
    return retval;
  }

  bool EvalBool(const std::string& code,
                const CefRefPtr<CefV8Context>& context = nullptr) {
    CefRefPtr<CefV8Value> value = Eval(code, context);
    return value && value->IsBool() && value->GetBoolValue();
  }

  std::string EvalString(const std::string& code,
                         const CefRefPtr<CefV8Context>& context = nullptr) {
    CefRefPtr<CefV8Value> value = Eval(code, context);
    return value ? value->GetStringValue().ToString() : std::string();
  }

  // Puts a function calling |handler| on |context|'s global as |name|.
  static void Install(const CefRefPtr<CefV8Context>& context,
                      const std::string& name,
                      const CefRefPtr<CefV8Handler>& handler) {
    ASSERT_TRUE(context->Enter());
    CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(name, handler);
    context->Exit();
    ASSERT_TRUE(function);
    ASSERT_TRUE(context->GetGlobal()->SetValue(name, function,
                                               V8_PROPERTY_ATTRIBUTE_NONE));
  }

  CefRefPtr<ScriptContext> context_;
};

// The engines every typed script test runs over.
using ScriptEngineTypes = ::testing::Types<V8ScriptEngine, DuktapeScriptEngine>;

// What only V8 has: its isolate and its contexts' handles.
class V8Test : public ScriptTest<V8ScriptEngine> {
 public:
  static V8ContextImpl* AsV8(const CefRefPtr<ScriptContext>& context) {
    return static_cast<V8ContextImpl*>(context.get());
  }
  static v8::Isolate* isolate() { return V8ScriptEngine::Get()->isolate(); }
};

// What only Duktape does, or does otherwise.
using DuktapeTest = ScriptTest<DuktapeScriptEngine>;

// Enters |context| for the scope, as script running in it would.
class ScopedEnter {
 public:
  explicit ScopedEnter(CefRefPtr<CefV8Context> context)
      : context_(std::move(context)) {
    EXPECT_TRUE(context_->Enter());
  }
  ~ScopedEnter() { context_->Exit(); }
  ScopedEnter(const ScopedEnter&) = delete;
  ScopedEnter& operator=(const ScopedEnter&) = delete;

 private:
  CefRefPtr<CefV8Context> context_;
};

}  // namespace velto::renderer

#endif  // TESTS_UNIT_SCRIPT_FIXTURE_H_
