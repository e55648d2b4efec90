// Engine-level tests over the script seam: each runs once per engine in
// EngineTypesUnderTest, with the engine current and one document context.
#ifndef TESTS_UNIT_SCRIPT_ENGINE_FIXTURE_H_
#define TESTS_UNIT_SCRIPT_ENGINE_FIXTURE_H_

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "include/cef_v8.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/script_engine.h"

namespace velto::renderer::script_test {

// What a test needs of an engine beyond the seam.
template <typename Engine>
struct EngineTraits;

template <>
struct EngineTraits<DuktapeScriptEngine> {
  // Until what died has been finalized and its handlers released.
  static void CollectGarbage(ScriptEngine* engine) {
    static_cast<DuktapeScriptEngine*>(engine)->CollectGarbageNow();
  }
};

// V8ScriptEngine joins here after the merge.
using EngineTypesUnderTest = ::testing::Types<DuktapeScriptEngine>;

// Runs |body| for each call; counts instances alive in the process.
class Handler : public CefV8Handler {
 public:
  using Body = std::function<bool(const CefString& name,
                                  CefRefPtr<CefV8Value> object,
                                  const CefV8ValueList& arguments,
                                  CefRefPtr<CefV8Value>& retval,
                                  CefString& exception)>;

  explicit Handler(Body body = nullptr) : body_(std::move(body)) { ++live_; }
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;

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
  ~Handler() override { --live_; }

  static inline int live_ = 0;
  Body body_;
  int calls_ = 0;

  IMPLEMENT_REFCOUNTING(Handler);
};

template <typename Engine>
class ScriptEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Handler::live(), 0) << "a previous test leaked";
    ScriptEngine::Start(std::make_unique<Engine>());
    context_ = engine()->CreateContext(nullptr, nullptr);
    ASSERT_TRUE(context_);
  }

  void TearDown() override {
    context_ = nullptr;
    ScriptEngine::Stop();
    EXPECT_EQ(Handler::live(), 0) << "a handler outlived the engine";
  }

  static ScriptEngine* engine() { return ScriptEngine::Current(); }
  void CollectGarbage() { EngineTraits<Engine>::CollectGarbage(engine()); }

  // The completion value of |code| in |context| (default: the test's).
  CefRefPtr<CefV8Value> Eval(const std::string& code,
                             CefRefPtr<ScriptContext> context = nullptr) {
    CefRefPtr<CefV8Value> retval;
    CefRefPtr<CefV8Exception> exception;
    if (!(context ? context : context_)->Eval(code, retval, exception)) {
      ADD_FAILURE() << code << " threw: "
                    << (exception ? exception->GetMessage().ToString()
                                  : std::string("(nothing)"));
    }
    return retval;
  }

  bool EvalBool(const std::string& code,
                CefRefPtr<ScriptContext> context = nullptr) {
    CefRefPtr<CefV8Value> value = Eval(code, std::move(context));
    return value && value->IsBool() && value->GetBoolValue();
  }

  std::string EvalString(const std::string& code,
                         CefRefPtr<ScriptContext> context = nullptr) {
    CefRefPtr<CefV8Value> value = Eval(code, std::move(context));
    return value ? value->GetStringValue().ToString() : std::string();
  }

  // Puts a function calling |handler| on |context|'s global as |name|.
  void Install(CefRefPtr<ScriptContext> context,
               const std::string& name,
               CefRefPtr<CefV8Handler> handler) {
    ASSERT_TRUE(context->Enter());
    CefRefPtr<CefV8Value> function = engine()->CreateFunction(name, handler);
    context->Exit();
    ASSERT_TRUE(function);
    ASSERT_TRUE(context->GetGlobal()->SetValue(name, function,
                                               V8_PROPERTY_ATTRIBUTE_NONE));
  }

  CefRefPtr<ScriptContext> context_;
};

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

}  // namespace velto::renderer::script_test

#endif  // TESTS_UNIT_SCRIPT_ENGINE_FIXTURE_H_
