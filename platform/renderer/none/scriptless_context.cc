/*
 * Keeps a window object per document and tracks which contexts are entered, without running code.
 * Enter() and Exit() push and pop plain pointers on a per-thread stack, from which Current() and
 * Entered() read the two ends. As the stack owns nothing, a context has to be left or disposed
 * before its last reference goes. Dispose() ends its use for good: it leaves the stack, drops its
 * references and can't be entered again.
 */
#include "platform/renderer/none/scriptless_context.h"

#include <algorithm>
#include <vector>

#include "platform/common/string_util.h"
#include "platform/common/trace_log.h"

namespace velto::renderer {
namespace {

// Entered contexts of the thread, innermost last; not owned.
std::vector<ScriptlessContext*>& EnteredStack() {
  thread_local std::vector<ScriptlessContext*> stack;
  return stack;
}

}  // namespace

ScriptlessContext::ScriptlessContext(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefFrame> frame)
    : browser_(std::move(browser)),
      frame_(std::move(frame)),
      global_(ScriptlessValue::Object()) {}

ScriptlessContext::~ScriptlessContext() = default;

// static
CefRefPtr<ScriptlessContext> ScriptlessContext::Current() {
  std::vector<ScriptlessContext*>& stack = EnteredStack();
  return stack.empty() ? nullptr : stack.back();
}

// static
CefRefPtr<ScriptlessContext> ScriptlessContext::Entered() {
  std::vector<ScriptlessContext*>& stack = EnteredStack();
  return stack.empty() ? nullptr : stack.front();
}

bool ScriptlessContext::Execute(const CefString& /*code*/,
                                const CefString& script_url,
                                int start_line,
                                CefRefPtr<CefV8Exception>* /*exception*/,
                                CefRefPtr<CefV8StackTrace>* /*stack_trace*/) {
  // Only the URL and line are logged, not the code. Returning true tells the caller that nothing
  // failed, and the exception arguments stay untouched.
  Trace({{"event", "script.skipped"},
         {"url", UTF16ToUTF8(script_url.ToString16())},
         {"line", start_line},
         {"reason", "no script engine in this build"}});
  return true;
}

bool ScriptlessContext::Call(CefRefPtr<CefV8Value> /*function*/,
                             CefRefPtr<CefV8Value> /*receiver*/,
                             const CefV8ValueList& /*arguments*/,
                             CefRefPtr<CefV8Value>* /*result*/,
                             CefRefPtr<CefV8Exception>* /*exception*/,
                             CefRefPtr<CefV8StackTrace>* /*stack_trace*/) {
  // |result| and the exception arguments are not written, so the return value is all a caller can
  // go by.
  return false;
}

bool ScriptlessContext::SetGlobalAccessor(
    const CefString& /*name*/,
    CefRefPtr<CefV8Accessor> /*accessor*/) {
  return false;
}

void ScriptlessContext::Dispose() {
  std::vector<ScriptlessContext*>& stack = EnteredStack();
  // Removes each entry, as a context may be entered more than once: disposing A turns A, B, A into
  // just B. The stack is the calling thread's, so this must run on the thread that entered the
  // context.
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
  disposed_ = true;
  browser_ = nullptr;
  frame_ = nullptr;
  // Handlers on the window may hold the browser; they go with the document.
  global_ = nullptr;
}

bool ScriptlessContext::IsValid() {
  return !disposed_;
}

CefRefPtr<CefBrowser> ScriptlessContext::GetBrowser() {
  return browser_;
}

CefRefPtr<CefFrame> ScriptlessContext::GetFrame() {
  return frame_;
}

CefRefPtr<CefV8Value> ScriptlessContext::GetGlobal() {
  // Null after Dispose(); before it, the same window object each time, so what handlers set on it
  // persists.
  return disposed_ ? nullptr : global_.get();
}

bool ScriptlessContext::Enter() {
  if (disposed_)
    return false;
  EnteredStack().push_back(this);
  return true;
}

bool ScriptlessContext::Exit() {
  std::vector<ScriptlessContext*>& stack = EnteredStack();
  // Contexts must be left in reverse order. After entering A and then B, A.Exit() fails and
  // changes nothing until B has been left.
  if (stack.empty() || stack.back() != this)
    return false;
  stack.pop_back();
  return true;
}

bool ScriptlessContext::IsSame(CefRefPtr<CefV8Context> that) {
  // Identity, not equality: two contexts for the same frame are different, and null is never the
  // same.
  return that.get() == this;
}

bool ScriptlessContext::Eval(const CefString& /*code*/,
                             CefRefPtr<CefV8Value>& retval,
                             CefRefPtr<CefV8Exception>& exception) {
  // Cleared so that a caller reusing its variables doesn't mistake an earlier result for this one.
  retval = nullptr;
  exception = nullptr;
  return false;
}

}  // namespace velto::renderer
