// Script contexts, values, functions backed by handlers, and exceptions.
#ifndef PLATFORM_INCLUDE_CEF_V8_H_
#define PLATFORM_INCLUDE_CEF_V8_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"

// Connects native code with script. A handler wrapped by CreateFunction and stored with SetValue
// on a context's global object becomes callable from script; the call arrives in Execute, with
// arguments and result as script values. In the other direction, Eval and ExecuteFunction run
// script from native code and report exceptions as objects. Objects, arrays and functions belong
// to a context, so outside a script callback Enter comes before creating them and Exit after.
class CefV8Exception;
class CefV8Handler;
class CefV8StackFrame;
class CefV8Value;

class CefV8Context : public virtual CefBase {
 public:
  // The context of the script that runs now; empty outside script.
  static CefRefPtr<CefV8Context> GetCurrentContext();
  // Can differ from the current context: calling a function that was created in another context
  // changes the current one, not the entered one.
  static CefRefPtr<CefV8Context> GetEnteredContext();
  static bool InContext();

  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual CefRefPtr<CefFrame> GetFrame() = 0;
  // The context's window object.
  virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
  // Pair each successful Enter with one Exit on the same context, also on early returns; otherwise
  // the context stays entered for the code that follows.
  virtual bool Enter() = 0;
  virtual bool Exit() = 0;
  // Compares the contexts themselves. The == of CefRefPtr compares only object addresses, and two
  // wrapper objects can stand for one context.
  virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
  // The return value tells which output to read: |retval| after true, |exception| after false.
  virtual bool Eval(const CefString& code,
                    CefRefPtr<CefV8Value>& retval,
                    CefRefPtr<CefV8Exception>& exception) = 0;
};

using CefV8ValueList = std::vector<CefRefPtr<CefV8Value>>;

// One handler can back several functions, because |name| tells Execute which of them was called.
class CefV8Handler : public virtual CefBase {
 public:
  // True when handled: |retval| becomes the result (empty: undefined) and a
  // non-empty |exception| is thrown.
  virtual bool Execute(const CefString& name,
                       CefRefPtr<CefV8Value> object,
                       const CefV8ValueList& arguments,
                       CefRefPtr<CefV8Value>& retval,
                       CefString& exception) = 0;
};

// Computes properties on demand for an object made with CreateObject. It is consulted for keys
// registered through the SetValue overload that takes AccessControl, not for keys stored with a
// plain value.
class CefV8Accessor : public virtual CefBase {
 public:
  virtual bool Get(const CefString& name,
                   const CefRefPtr<CefV8Value> object,
                   CefRefPtr<CefV8Value>& retval,
                   CefString& exception) = 0;
  virtual bool Set(const CefString& name,
                   const CefRefPtr<CefV8Value> object,
                   const CefRefPtr<CefV8Value> value,
                   CefString& exception) = 0;
};

// Positions count from the start of the script, columns from the start of the line.
class CefV8Exception : public virtual CefBase {
 public:
  virtual CefString GetMessage() = 0;
  virtual CefString GetSourceLine() = 0;
  virtual CefString GetScriptResourceName() = 0;
  virtual int GetLineNumber() = 0;
  virtual int GetStartPosition() = 0;
  virtual int GetEndPosition() = 0;
  virtual int GetStartColumn() = 0;
  virtual int GetEndColumn() = 0;
};

// Wraps a script value of any kind. Test the kind with the matching Is method before a typed
// getter, since the getters have no way to report a mismatch.
class CefV8Value : public virtual CefBase {
 public:
  using AccessControl = cef_v8_accesscontrol_t;
  using PropertyAttribute = cef_v8_propertyattribute_t;

  static CefRefPtr<CefV8Value> CreateUndefined();
  static CefRefPtr<CefV8Value> CreateNull();
  static CefRefPtr<CefV8Value> CreateBool(bool value);
  static CefRefPtr<CefV8Value> CreateInt(int32_t value);
  // Choose the creator by range: 3000000000 is above the int32_t maximum of 2147483647 but fits
  // here, while 5000000000 needs CreateDouble.
  static CefRefPtr<CefV8Value> CreateUInt(uint32_t value);
  static CefRefPtr<CefV8Value> CreateDouble(double value);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  static CefRefPtr<CefV8Value> CreateObject(CefRefPtr<CefV8Accessor> accessor);
  static CefRefPtr<CefV8Value> CreateArray(int length);
  // A function that calls |handler|, which it holds; empty for an empty name.
  static CefRefPtr<CefV8Value> CreateFunction(const CefString& name,
                                              CefRefPtr<CefV8Handler> handler);

  virtual bool IsValid() = 0;
  virtual bool IsUndefined() = 0;
  virtual bool IsNull() = 0;
  virtual bool IsBool() = 0;
  virtual bool IsInt() = 0;
  virtual bool IsUInt() = 0;
  virtual bool IsDouble() = 0;
  virtual bool IsDate() = 0;
  virtual bool IsString() = 0;
  virtual bool IsObject() = 0;
  virtual bool IsArray() = 0;
  virtual bool IsFunction() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Value> that) = 0;
  virtual bool GetBoolValue() = 0;
  virtual int32_t GetIntValue() = 0;
  virtual uint32_t GetUIntValue() = 0;
  virtual double GetDoubleValue() = 0;
  virtual CefString GetStringValue() = 0;
  virtual bool IsUserCreated() = 0;
  virtual bool HasException() = 0;
  virtual CefRefPtr<CefV8Exception> GetException() = 0;
  virtual bool ClearException() = 0;
  virtual bool WillRethrowExceptions() = 0;
  // With false, an exception raised while using this value is kept for HasException and
  // GetException; with true, it is passed on to the calling script.
  virtual bool SetRethrowExceptions(bool rethrow) = 0;
  virtual bool HasValue(const CefString& key) = 0;
  virtual bool HasValue(int index) = 0;
  virtual bool DeleteValue(const CefString& key) = 0;
  virtual bool DeleteValue(int index) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(const CefString& key) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(int index) = 0;
  virtual bool SetValue(const CefString& key,
                        CefRefPtr<CefV8Value> value,
                        PropertyAttribute attribute) = 0;
  virtual bool SetValue(int index, CefRefPtr<CefV8Value> value) = 0;
  // Takes no value: it declares the key, and reads and writes then go to the accessor given to
  // CreateObject.
  virtual bool SetValue(const CefString& key,
                        AccessControl settings,
                        PropertyAttribute attribute) = 0;
  virtual bool GetKeys(std::vector<CefString>& keys) = 0;
  virtual int GetArrayLength() = 0;
  virtual CefString GetFunctionName() = 0;
  virtual CefRefPtr<CefV8Handler> GetFunctionHandler() = 0;
  // |object| becomes this inside the function. An empty result means the call failed or threw, so
  // test it before use and ask HasException on the function value for the cause.
  virtual CefRefPtr<CefV8Value> ExecuteFunction(
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) = 0;
  // Enters |context| for the call, which suits callbacks stored earlier and run when no script is
  // active.
  virtual CefRefPtr<CefV8Value> ExecuteFunctionWithContext(
      CefRefPtr<CefV8Context> context,
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) = 0;
};

class CefV8StackTrace : public virtual CefBase {
 public:
  // |frame_limit| is an upper bound: a limit of 10 at a call depth of 3 gives three frames, with
  // indexes 0 to 2.
  static CefRefPtr<CefV8StackTrace> GetCurrent(int frame_limit);

  virtual bool IsValid() = 0;
  virtual int GetFrameCount() = 0;
  virtual CefRefPtr<CefV8StackFrame> GetFrame(int index) = 0;
};

class CefV8StackFrame : public virtual CefBase {
 public:
  virtual bool IsValid() = 0;
  virtual CefString GetScriptName() = 0;
  // Falls back to the script's sourceURL annotation when it has no name, as evaluated code often
  // does.
  virtual CefString GetScriptNameOrSourceURL() = 0;
  virtual CefString GetFunctionName() = 0;
  virtual int GetLineNumber() = 0;
  virtual int GetColumn() = 0;
  virtual bool IsEval() = 0;
  virtual bool IsConstructor() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_V8_H_
