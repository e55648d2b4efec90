// DOMException as script sees it: new DOMException(message, name), its
// name, message and legacy code, the legacy code constants, instances
// that are Errors; and the one way the bindings throw a core DomException
// at the page.
#ifndef PLATFORM_RENDERER_DOM_BINDINGS_DOM_EXCEPTION_BINDING_H_
#define PLATFORM_RENDERER_DOM_BINDINGS_DOM_EXCEPTION_BINDING_H_

#include <string>

#include "platform/renderer/dom/dom_exception.h"
#include "platform/renderer/script_interface.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer::dom {

extern const ScriptInterface kDomExceptionInterface;

// What a DOMException wrapper holds.
class DomExceptionObject : public ScriptWrappable {
 public:
  DomExceptionObject(std::u16string message, std::u16string name);

  const std::u16string& message() const { return message_; }
  const std::u16string& name() const { return name_; }
  // The legacy code of a known name, else 0.
  int code() const { return code_; }

 private:
  ~DomExceptionObject() override = default;

  const std::u16string message_;
  const std::u16string name_;
  const int code_;
};

// Throws |error| at the page as a DOMException when the running native
// returns. True when there was an error to throw, so a native can write
// `if (ThrowIfError(result)) return nullptr;`.
bool ThrowIfError(const DomException& error);

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_BINDINGS_DOM_EXCEPTION_BINDING_H_
