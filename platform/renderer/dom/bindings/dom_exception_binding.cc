/*
 * Makes DOMException available to script and turns a core DomException into a pending script
 * exception. Both the script constructor and ThrowIfError() build a DomExceptionObject, whose
 * legacy code is worked out once from its name. The attribute getters then read that object, which
 * does not change after construction.
 */
#include "platform/renderer/dom/bindings/dom_exception_binding.h"

#include <utility>

#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

// Compares the name with the text of each enumerator and returns the legacy code of the match. The
// default name "Error" matches none and gives 0.
int CodeOfName(const std::u16string& name) {
  const std::string text = CefString(name).ToString();
  // The loop relies on the enumerators being contiguous from kIndexSizeError to kOptOutError; one
  // added outside that range would not be found.
  for (int i = static_cast<int>(DomExceptionName::kIndexSizeError);
       i <= static_cast<int>(DomExceptionName::kOptOutError); ++i) {
    const auto candidate = static_cast<DomExceptionName>(i);
    if (text == DomExceptionNameText(candidate)) {
      return DomExceptionLegacyCode(candidate);
    }
  }
  return 0;
}

DomExceptionObject& Self(ScriptWrappable* receiver) {
  return static_cast<DomExceptionObject&>(*receiver);
}

// Both arguments are optional. A conversion that fails returns null at once, so the second
// argument is not converted after the first has failed.
CefRefPtr<ScriptWrappable> Construct(const CefV8ValueList& arguments) {
  std::u16string message;
  std::u16string name = u"Error";
  if (HasArgument(arguments, 0) && !ToDOMString(arguments[0], &message)) {
    return nullptr;
  }
  if (HasArgument(arguments, 1) && !ToDOMString(arguments[1], &name)) {
    return nullptr;
  }
  return new DomExceptionObject(std::move(message), std::move(name));
}

const ScriptAttribute kAttributes[] = {
    {"name", [](ScriptWrappable* self) { return ToScript(Self(self).name()); }},
    {"message",
     [](ScriptWrappable* self) { return ToScript(Self(self).message()); }},
    {"code",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateInt(Self(self).code());
     }},
};

const ScriptConstant kConstants[] = {
    {"INDEX_SIZE_ERR", 1},
    {"DOMSTRING_SIZE_ERR", 2},
    {"HIERARCHY_REQUEST_ERR", 3},
    {"WRONG_DOCUMENT_ERR", 4},
    {"INVALID_CHARACTER_ERR", 5},
    {"NO_DATA_ALLOWED_ERR", 6},
    {"NO_MODIFICATION_ALLOWED_ERR", 7},
    {"NOT_FOUND_ERR", 8},
    {"NOT_SUPPORTED_ERR", 9},
    {"INUSE_ATTRIBUTE_ERR", 10},
    {"INVALID_STATE_ERR", 11},
    {"SYNTAX_ERR", 12},
    {"INVALID_MODIFICATION_ERR", 13},
    {"NAMESPACE_ERR", 14},
    {"INVALID_ACCESS_ERR", 15},
    {"VALIDATION_ERR", 16},
    {"TYPE_MISMATCH_ERR", 17},
    {"SECURITY_ERR", 18},
    {"NETWORK_ERR", 19},
    {"ABORT_ERR", 20},
    {"URL_MISMATCH_ERR", 21},
    {"QUOTA_EXCEEDED_ERR", 22},
    {"TIMEOUT_ERR", 23},
    {"INVALID_NODE_TYPE_ERR", 24},
    {"DATA_CLONE_ERR", 25},
};

}  // namespace

const ScriptInterface kDomExceptionInterface = {
    .name = "DOMException",
    .constructor = &Construct,
    .constructor_length = 0,
    .attributes = kAttributes,
    .constants = kConstants,
    .error_prototype = true,
};

// The code is taken from the member name_, since the parameter has been moved from by then. This
// needs name_ to stay declared before code_, as members are initialised in declaration order.
DomExceptionObject::DomExceptionObject(std::u16string message,
                                       std::u16string name)
    : message_(std::move(message)),
      name_(std::move(name)),
      code_(CodeOfName(name_)) {}

bool ThrowIfError(const DomException& error) {
  if (!error.IsError()) {
    return false;
  }
  ScriptEngine* engine = ScriptEngine::Current();
  CefRefPtr<DomExceptionObject> object(new DomExceptionObject(
      CefString(error.message()).ToString16(), CefString(error.name_text())));
  // If no wrapper can be made, nothing is thrown here, but the result is still true so that the
  // caller stops.
  if (CefRefPtr<CefV8Value> wrapper =
          engine->Wrap(object.get(), kDomExceptionInterface)) {
    engine->Throw(wrapper);
  }
  return true;
}

}  // namespace velto::renderer::dom
