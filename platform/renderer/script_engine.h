// The seam between a document's script and the engine that runs it. Values,
// functions and contexts are the CefV8* API itself; what that API leaves
// out (making a document's context, running its scripts, calling page code
// with its error, accessor properties on the global, the engine's life on
// the render thread) is here. Each engine (V8, Duktape) implements both;
// the page's window API is written once over them.
#ifndef PLATFORM_RENDERER_SCRIPT_ENGINE_H_
#define PLATFORM_RENDERER_SCRIPT_ENGINE_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "include/cef_v8.h"
#include "platform/renderer/script_interface.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer {

// The constructor of an error that a handler throws at the page.
enum class ScriptErrorType {
  kError,
  kTypeError,
  kSyntaxError,
  kRangeError,
};

// One document's context, as its engine made it.
class ScriptContext : public CefV8Context {
 public:
  // Runs |code| as a classic script in this context, entering it. False
  // when it threw; |exception| and |stack_trace| (either may be null) then
  // describe the error.
  virtual bool Execute(const CefString& code,
                       const CefString& script_url,
                       int start_line,
                       CefRefPtr<CefV8Exception>* exception,
                       CefRefPtr<CefV8StackTrace>* stack_trace) = 0;
  // Calls |function| with |receiver| as this, entering the context. False
  // when it threw, described as by Execute(). |result| may be null.
  virtual bool Call(CefRefPtr<CefV8Value> function,
                    CefRefPtr<CefV8Value> receiver,
                    const CefV8ValueList& arguments,
                    CefRefPtr<CefV8Value>* result,
                    CefRefPtr<CefV8Exception>* exception,
                    CefRefPtr<CefV8StackTrace>* stack_trace) = 0;
  // The global object is the engine's own, not one made with an accessor,
  // so the window's accessor properties (location, ...) are defined here.
  virtual bool SetGlobalAccessor(const CefString& name,
                                 CefRefPtr<CefV8Accessor> accessor) = 0;
  // The document has gone: the context becomes invalid and every function
  // handler created in it is released. Not named Release(): that name is
  // the reference count's.
  virtual void Dispose() = 0;

  // Where the engine reports a promise of this context rejected with no
  // handler by the end of the checkpoint after it (V8; Duktape has no
  // Promise), as the error it was rejected with.
  using RejectionReporter =
      std::function<void(CefRefPtr<CefV8Exception> exception)>;
  void SetRejectionReporter(RejectionReporter reporter) {
    rejection_reporter_ = std::move(reporter);
  }
  void ReportRejection(CefRefPtr<CefV8Exception> exception) const {
    if (rejection_reporter_) {
      rejection_reporter_(std::move(exception));
    }
  }

 private:
  RejectionReporter rejection_reporter_;
};

// The render thread's engine. At most one is current: the CefV8* API's
// static functions (CefV8Value::Create*, CefV8Context::GetCurrentContext,
// CefV8StackTrace::GetCurrent, ...) go to it.
class ScriptEngine {
 public:
  // Makes |engine| current; the calling thread becomes the only one that
  // may use it.
  static void Start(std::unique_ptr<ScriptEngine> engine);
  // Releases every context and function handler, then ends the engine.
  // Start() may be called again afterwards.
  static void Stop();
  // Null outside Start..Stop.
  static ScriptEngine* Current();

  ScriptEngine() = default;
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;
  virtual ~ScriptEngine() = default;

  // A fresh context with a fresh global object for a document of |frame|;
  // holds |browser| and |frame| until Dispose(). Both may be null in tests.
  virtual CefRefPtr<ScriptContext> CreateContext(CefRefPtr<CefBrowser> browser,
                                                 CefRefPtr<CefFrame> frame) = 0;
  // Function handlers still held, across every context.
  virtual size_t HeldHandlerCount() = 0;
  // A document's context has gone: collect what it left, soon, on the
  // render thread.
  virtual void CollectGarbageSoon() = 0;

  // String(|value|) in the current context. False when that threw (a
  // toString() of the page's); |thrown| (may be null) then holds what it
  // threw.
  virtual bool ToString(CefRefPtr<CefV8Value> value,
                        CefString* text,
                        CefRefPtr<CefV8Value>* thrown) = 0;
  // Number(|value|) in the current context: an object's valueOf() or
  // toString(), a string's numeric literal. False when that threw; |thrown|
  // (may be null) then holds what it threw.
  virtual bool ToNumber(CefRefPtr<CefV8Value> value,
                        double* number,
                        CefRefPtr<CefV8Value>* thrown) = 0;
  // A new error of |type| in the current context, made as script's own
  // constructor would make it; its name becomes |name| unless that is empty,
  // as a DOMException names itself.
  virtual CefRefPtr<CefV8Value> CreateError(ScriptErrorType type,
                                            const CefString& message,
                                            const CefString& name) = 0;

  // Native state on a script object, out of page script's reach: no
  // property, key or reflection shows it (a V8 private, a Duktape hidden
  // symbol), and it goes with the object. False when |object| is none of
  // this engine's objects.
  virtual bool SetHiddenValue(CefRefPtr<CefV8Value> object,
                              const CefString& key,
                              CefRefPtr<CefV8Value> value) = 0;
  // What SetHiddenValue() left on |object| under |key|, or null.
  virtual CefRefPtr<CefV8Value> GetHiddenValue(CefRefPtr<CefV8Value> object,
                                               const CefString& key) = 0;

  // object[key] in the current context, as script reads it. False when a
  // getter or proxy of the page's threw; |thrown| (may be null) then holds
  // what it threw.
  virtual bool GetProperty(CefRefPtr<CefV8Value> object,
                           const CefString& key,
                           CefRefPtr<CefV8Value>* value,
                           CefRefPtr<CefV8Value>* thrown) = 0;

  // Interfaces and their wrappers (script_interface.h). The natives are
  // ScriptWrappables, which the DOM and the window API own; a wrapper holds
  // its object, and the object holds its wrappers weakly. The wrappers of
  // one group (ScriptWrappable::GetWrapperGroupRoot()) live and die
  // together: reaching one from script reaches them all, so what a page put
  // on any of them lasts while one is reachable, and the engine's own
  // collector frees the whole group, and what it holds, once none is. A
  // context disposed releases all it wrapped.

  // The interfaces of every context made from now on: the global shows
  // those that are exposed, each made the first time script reads it (a
  // data property, which the page may replace). |interfaces| and what they
  // refer to must outlive the engine.
  virtual void ExposeInterfaces(
      std::span<const ScriptInterface* const> interfaces) = 0;
  // The one wrapper of |object| in the current context, made on first use
  // as an instance of |interface| and the same value afterwards (its
  // interface stays the one it was made with). Null outside a context.
  virtual CefRefPtr<CefV8Value> Wrap(ScriptWrappable* object,
                                     const ScriptInterface& interface) = 0;
  // The object behind |value| when it is a wrapper of |interface| or of an
  // interface derived from it; null otherwise, and for a wrapper whose
  // context has been disposed.
  virtual ScriptWrappable* Unwrap(const CefRefPtr<CefV8Value>& value,
                                  const ScriptInterface& interface) = 0;
  // ScriptWrappable::WrapperGroupChanged() lands here.
  virtual void MoveToWrapperGroup(ScriptWrappable* object) = 0;

  // A script value held on behalf of |owner| (a listener, its closure): the
  // owner's wrapper in the current context keeps it, so it lives in the
  // script heap and goes with that wrapper, and no C++ reference makes a
  // cycle through the owner. Returns its id, unique in the engine; 0 when
  // |owner| has no wrapper in the current context.
  virtual uint32_t HoldValue(ScriptWrappable* owner,
                             CefRefPtr<CefV8Value> value) = 0;
  // What HoldValue() kept under |id|; null once released, or gone with its
  // wrapper.
  virtual CefRefPtr<CefV8Value> GetHeldValue(ScriptWrappable* owner,
                                             uint32_t id) = 0;
  virtual void ReleaseHeldValue(ScriptWrappable* owner, uint32_t id) = 0;
  // Keeps |object|'s wrappers, and so their groups, alive however
  // unreachable from script until as many UnpinWrappers() (a request in
  // flight, an event about to be dispatched). Wrappers made meanwhile are
  // kept too. Disposing a context lets go of its own.
  virtual void PinWrappers(ScriptWrappable* object) = 0;
  virtual void UnpinWrappers(ScriptWrappable* object) = 0;

  // What a handler or accessor asks of the call it serves. The engine's
  // bindings hold one around each.
  class HandlerCall {
   public:
    HandlerCall(ScriptEngine* engine, bool construct);
    ~HandlerCall();
    HandlerCall(const HandlerCall&) = delete;
    HandlerCall& operator=(const HandlerCall&) = delete;

    // What Throw() left, taken once.
    CefRefPtr<CefV8Value> TakeThrown();
    bool HasThrown() const { return thrown_ != nullptr; }

   private:
    ScriptEngine* const engine_;
    HandlerCall* const outer_;
    const bool construct_;
    CefRefPtr<CefV8Value> thrown_;

    friend class ScriptEngine;
  };
  // Throws |value| at the page when the running handler or accessor
  // returns, in place of its exception string. Outside one it is dropped.
  void Throw(CefRefPtr<CefV8Value> value);
  // True while a handler runs for a `new` expression.
  bool IsConstructCall() const;

  // The script stack and the microtask queue. Script runs inside a
  // ScriptScope: each engine's entries from C++ (a context's Execute(),
  // Call() and Eval(), a function's ExecuteFunction()) hold one, and so may
  // a task that reports what its script threw, so the report comes before
  // the microtasks. When the outermost scope ends the script stack is empty:
  // a microtask checkpoint. So every task's script (a script element, a
  // timer, a request's callback, the client's ExecuteJavaScript or a
  // function it calls from a process message) ends with one, and an event
  // the platform dispatches gets one after each listener, while one that
  // script dispatches (el.click()) runs its listeners with script on the
  // stack and gets none.
  class ScriptScope {
   public:
    explicit ScriptScope(ScriptEngine* engine);
    ~ScriptScope();
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;

   private:
    ScriptEngine* const engine_;
  };
  using Microtask = std::function<void()>;
  // Queues |task| behind every microtask queued before it, Promise jobs
  // included (in V8 it takes a place in V8's own queue). A microtask
  // reports what its script throws itself; the queue goes on.
  void EnqueueMicrotask(Microtask task);
  // Runs microtasks until none is left, those they queue included. Does
  // nothing while script is on the stack or inside a checkpoint.
  void PerformMicrotaskCheckpoint();

  // Behind the CefV8* API's static functions.
  virtual CefRefPtr<CefV8Value> CreateUndefined() = 0;
  virtual CefRefPtr<CefV8Value> CreateNull() = 0;
  virtual CefRefPtr<CefV8Value> CreateBool(bool value) = 0;
  virtual CefRefPtr<CefV8Value> CreateInt(int32_t value) = 0;
  virtual CefRefPtr<CefV8Value> CreateUInt(uint32_t value) = 0;
  virtual CefRefPtr<CefV8Value> CreateDouble(double value) = 0;
  virtual CefRefPtr<CefV8Value> CreateString(const CefString& value) = 0;
  virtual CefRefPtr<CefV8Value> CreateObject(
      CefRefPtr<CefV8Accessor> accessor) = 0;
  virtual CefRefPtr<CefV8Value> CreateArray(int length) = 0;
  virtual CefRefPtr<CefV8Value> CreateFunction(
      const CefString& name,
      CefRefPtr<CefV8Handler> handler) = 0;
  virtual CefRefPtr<CefV8Context> GetCurrentContext() = 0;
  virtual CefRefPtr<CefV8Context> GetEnteredContext() = 0;
  virtual bool InContext() = 0;
  virtual CefRefPtr<CefV8StackTrace> GetCurrentStackTrace(int frame_limit) = 0;

 protected:
  // Runs the queue empty. By default ours alone (Duktape has no jobs of
  // its own); V8 runs its own queue, where each of ours has its place.
  virtual void RunMicrotasks();
  // A place in the engine's own queue for the microtask just queued; it
  // runs RunNextMicrotask() when its turn comes. None by default.
  virtual void ScheduleMicrotask() {}
  void RunNextMicrotask();
  // Drops what is queued, for an engine that ends: the page's values they
  // hold go while the engine still lives.
  void DropMicrotasks();

 private:
  HandlerCall* handler_call_ = nullptr;
  std::deque<Microtask> microtasks_;
  int script_depth_ = 0;
  bool in_checkpoint_ = false;
};

// The build's engine (VELTO_SCRIPT_ENGINE): what the renderer starts.
std::unique_ptr<ScriptEngine> CreateBuildScriptEngine();
// For a process about to exit, after Stop(): the build's engine ends for
// good, with every thread it runs. Start() does nothing afterwards.
void ShutdownBuildScriptEngine();

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_SCRIPT_ENGINE_H_
