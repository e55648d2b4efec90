// A named message with arguments, sent between the processes.
#ifndef PLATFORM_INCLUDE_CEF_PROCESS_MESSAGE_H_
#define PLATFORM_INCLUDE_CEF_PROCESS_MESSAGE_H_

#include "include/cef_base.h"
#include "include/cef_values.h"

// Carries a name and a positional argument list between processes. The sender creates it and fills
// GetArgumentList by index; the receiver picks its branch by GetName and must read the same
// indexes.
class CefProcessMessage : public virtual CefBase {
 public:
  static CefRefPtr<CefProcessMessage> Create(const CefString& name);

  virtual bool IsValid() = 0;
  virtual bool IsReadOnly() = 0;
  virtual CefRefPtr<CefProcessMessage> Copy() = 0;
  virtual CefString GetName() = 0;
  virtual CefRefPtr<CefListValue> GetArgumentList() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_PROCESS_MESSAGE_H_
