/*
 * Stands in for an exception and its stack trace when the real ones must not be shown. Both
 * objects are constant: they keep no trace of the error they replace, so nothing about it can be
 * read back through them.
 */
#include "platform/renderer/muted_script_error.h"

namespace velto::renderer {
namespace {

class MutedScriptError : public CefV8Exception {
 public:
  MutedScriptError() = default;

  // CefV8Exception methods:
  CefString GetMessage() override { return "Script error."; }
  CefString GetSourceLine() override { return CefString(); }
  CefString GetScriptResourceName() override { return CefString(); }
  int GetLineNumber() override { return 0; }
  int GetStartPosition() override { return 0; }
  int GetEndPosition() override { return 0; }
  int GetStartColumn() override { return 0; }
  int GetEndColumn() override { return 0; }

 private:
  IMPLEMENT_REFCOUNTING(MutedScriptError);
};

class EmptyStackTrace : public CefV8StackTrace {
 public:
  EmptyStackTrace() = default;

  // CefV8StackTrace methods:
  bool IsValid() override { return true; }
  // No index is in range for a count of zero, so GetFrame has only null to give.
  int GetFrameCount() override { return 0; }
  CefRefPtr<CefV8StackFrame> GetFrame(int /*index*/) override {
    return nullptr;
  }

 private:
  IMPLEMENT_REFCOUNTING(EmptyStackTrace);
};

}  // namespace

// Each call makes a new object, owned by the reference returned.
CefRefPtr<CefV8Exception> CreateMutedScriptError() {
  return new MutedScriptError();
}

CefRefPtr<CefV8StackTrace> CreateEmptyStackTrace() {
  return new EmptyStackTrace();
}

}  // namespace velto::renderer
