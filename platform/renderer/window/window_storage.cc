/*
 * Exposes the two storage areas to page script as Storage objects, whose methods, length attribute
 * and named properties all work on the same map. Reads go straight to the area's map; writes go
 * through the area together with the author recorded when the object was made. WindowStorage
 * installs the global accessors, opens an area when its accessor is first read, and remembers
 * either the object or the refusal until Shutdown.
 */
#include "platform/renderer/window/window_storage.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/string_util.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"
#include "platform/renderer/window/window_accessor.h"
#include "platform/renderer/window/window_core.h"

namespace velto::renderer {
namespace {

// The cast is unchecked: it relies on the engine calling these functions only with receivers that
// were wrapped with kStorage.
Storage* AsStorage(ScriptWrappable* receiver) {
  return static_cast<Storage*>(receiver);
}

std::u16string Quoted(const std::u16string& key) {
  return u"'" + key + u"'";
}

// Chromium's words for a set over the quota; what a DOMException would
// say, as an Error of that name.
void ThrowQuotaExceeded(const std::u16string& context,
                        const std::u16string& key) {
  ThrowError(ScriptErrorType::kError,
             context + u"Setting the value of " + Quoted(key) +
                 u" exceeded the quota.",
             "QuotaExceededError");
}

// Throws the TypeError itself, so callers just return on false. A setItem with one argument ends
// in "2 arguments required, but only 1 present."
bool HasArguments(const CefV8ValueList& arguments,
                  size_t required,
                  const char16_t* operation) {
  if (arguments.size() >= required)
    return true;
  ThrowError(ScriptErrorType::kTypeError,
             u"Failed to execute '" + std::u16string(operation) +
                 u"' on 'Storage': " + UTF8ToUTF16(std::to_string(required)) +
                 (required == 1 ? u" argument" : u" arguments") +
                 u" required, but only " +
                 UTF8ToUTF16(std::to_string(arguments.size())) + u" present.");
  return false;
}

// The test is on the pointer, not the text: a stored empty string comes back as an empty string,
// and only a missing key as null.
CefRefPtr<CefV8Value> ValueOrNull(const std::u16string* value) {
  return value ? CefV8Value::CreateString(*value) : CefV8Value::CreateNull();
}

CefRefPtr<CefV8Value> Key(ScriptWrappable* receiver,
                          const CefV8ValueList& arguments) {
  uint32_t index = 0;
  // The count is checked first, so arguments[0] is not read from an empty list. An index without a
  // key gives null further down, not an exception.
  if (!HasArguments(arguments, 1, u"key") ||
      !ToUnsignedLong(arguments[0], &index))
    return nullptr;
  std::optional<std::u16string> key = AsStorage(receiver)->map().Key(index);
  return key ? CefV8Value::CreateString(*key) : CefV8Value::CreateNull();
}

CefRefPtr<CefV8Value> GetItem(ScriptWrappable* receiver,
                              const CefV8ValueList& arguments) {
  std::u16string key;
  if (!HasArguments(arguments, 1, u"getItem") ||
      !ToDOMString(arguments[0], &key))
    return nullptr;
  return ValueOrNull(AsStorage(receiver)->map().Get(key));
}

CefRefPtr<CefV8Value> SetItem(ScriptWrappable* receiver,
                              const CefV8ValueList& arguments) {
  std::u16string key;
  std::u16string value;
  // Both conversions finish before the area is touched, so a key or value that cannot be converted
  // leaves the stored items as they were.
  if (!HasArguments(arguments, 2, u"setItem") ||
      !ToDOMString(arguments[0], &key) || !ToDOMString(arguments[1], &value))
    return nullptr;
  Storage* storage = AsStorage(receiver);
  if (!storage->area().SetItem(key, value, storage->author()))
    ThrowQuotaExceeded(u"Failed to execute 'setItem' on 'Storage': ", key);
  return nullptr;
}

CefRefPtr<CefV8Value> RemoveItem(ScriptWrappable* receiver,
                                 const CefV8ValueList& arguments) {
  std::u16string key;
  if (!HasArguments(arguments, 1, u"removeItem") ||
      !ToDOMString(arguments[0], &key))
    return nullptr;
  Storage* storage = AsStorage(receiver);
  storage->area().RemoveItem(key, storage->author());
  return nullptr;
}

CefRefPtr<CefV8Value> Clear(ScriptWrappable* receiver,
                            const CefV8ValueList& /*arguments*/) {
  Storage* storage = AsStorage(receiver);
  storage->area().Clear(storage->author());
  return nullptr;
}

CefRefPtr<CefV8Value> Length(ScriptWrappable* receiver) {
  return CefV8Value::CreateUInt(
      static_cast<uint32_t>(AsStorage(receiver)->map().length()));
}

// For a name that is no item this returns an empty reference rather than a JavaScript null, unlike
// getItem, which answers null for the same key.
CefRefPtr<CefV8Value> NamedGet(ScriptWrappable* receiver,
                               const CefString& name) {
  const std::u16string* value =
      AsStorage(receiver)->map().Get(name.ToString16());
  return value ? CefV8Value::CreateString(*value) : nullptr;
}

std::vector<CefString> NamedKeys(ScriptWrappable* receiver) {
  std::vector<CefString> names;
  for (const auto& [key, value] : AsStorage(receiver)->map().items())
    names.emplace_back(key);
  return names;
}

// Same path as setItem, with the value converted first; only the wording of the quota error
// differs, as it names the property instead of the method.
void NamedSet(ScriptWrappable* receiver,
              const CefString& name,
              const CefRefPtr<CefV8Value>& value) {
  std::u16string text;
  if (!ToDOMString(value, &text))
    return;
  Storage* storage = AsStorage(receiver);
  const std::u16string key = name.ToString16();
  if (!storage->area().SetItem(key, text, storage->author()))
    ThrowQuotaExceeded(
        u"Failed to set the " + Quoted(key) + u" property on 'Storage': ", key);
}

// Reports success whether or not an item of that name existed.
bool NamedDelete(ScriptWrappable* receiver, const CefString& name) {
  Storage* storage = AsStorage(receiver);
  storage->area().RemoveItem(name.ToString16(), storage->author());
  return true;
}

// The number beside each name equals the count its function demands through HasArguments, with 0
// for clear, which checks none. Keep the two in step.
constexpr ScriptOperation kOperations[] = {
    {"key", 1, &Key},         {"getItem", 1, &GetItem},
    {"setItem", 2, &SetItem}, {"removeItem", 1, &RemoveItem},
    {"clear", 0, &Clear},
};
constexpr ScriptAttribute kAttributes[] = {{"length", &Length}};
const ScriptNamedProperties kNamed = {
    .getter = &NamedGet,
    .names = &NamedKeys,
    .setter = &NamedSet,
    .deleter = &NamedDelete,
};
const ScriptInterface kStorage = {
    .name = "Storage",
    .operations = kOperations,
    .attributes = kAttributes,
    .named = &kNamed,
};

// Chromium's reasons, after "Failed to read the 'localStorage' property
// from 'Window': ".
std::u16string RefusalText(PageHost* host) {
  // With position 0, rfind can match only at the start, so this is a prefix test:
  // "data:text/html,x" matches, "about:blank?data:" does not.
  if (UTF16ToUTF8(host->GetDocumentUrl()).rfind("data:", 0) == 0)
    return u"Storage is disabled inside 'data:' URLs.";
  return u"Access is denied for this document.";
}

}  // namespace

// Hands out the same static object that WindowStorage::Get wraps with, so the exposed interface
// and the wrappers share one definition.
const ScriptInterface& StorageInterface() {
  return kStorage;
}

Storage::Storage(std::shared_ptr<CachedStorageArea> area,
                 CachedStorageArea::Author author)
    : area_(std::move(area)), author_(std::move(author)) {}

Storage::~Storage() = default;

WindowStorage::WindowStorage(WindowCore* core) : core_(core) {}

WindowStorage::~WindowStorage() = default;

// Both names share one accessor object, registered once for each. Its callbacks capture a bare
// pointer to this object, beside the weak pointer to the core that the accessor gets.
void WindowStorage::Install() {
  CefRefPtr<WindowAccessor> accessor(new WindowAccessor(core_->GetWeakPtr()));
  accessor->Add("localStorage",
                [this](CefRefPtr<CefV8Value>) { return Get(false); });
  accessor->Add("sessionStorage",
                [this](CefRefPtr<CefV8Value>) { return Get(true); });
  core_->context()->SetGlobalAccessor("localStorage", accessor);
  core_->context()->SetGlobalAccessor("sessionStorage", accessor);
}

// A fresh Opened also resets |tried|, so a Get after this would ask the host again instead of
// repeating the old answer.
void WindowStorage::Shutdown() {
  local_ = Opened();
  session_ = Opened();
}

CefRefPtr<CefV8Value> WindowStorage::Get(bool session) {
  PageHost* host = core_->host();
  Opened& opened = session ? session_ : local_;
  if (!opened.tried) {
    // Set before the request, so that a refusal is final too: later reads answer from |refusal|
    // without asking the host again.
    opened.tried = true;
    std::shared_ptr<CachedStorageArea> area =
        host->OpenStorage(session, &opened.refusal);
    if (area) {
      // The author is built once, with the document's URL as it stands at this first read; each
      // later write through the object carries it.
      opened.storage =
          new Storage(std::move(area),
                      CachedStorageArea::Author{.browser_id = host->BrowserId(),
                                                .url = host->GetDocumentUrl()});
    }
  }
  if (opened.storage)
    return ScriptEngine::Current()->Wrap(opened.storage.get(), kStorage);
  // Exactly "disabled" reads as null without an exception; any other refusal throws the
  // SecurityError below.
  if (opened.refusal == "disabled")
    return CefV8Value::CreateNull();
  ThrowError(ScriptErrorType::kError,
             std::u16string(u"Failed to read the '") +
                 (session ? u"sessionStorage" : u"localStorage") +
                 u"' property from 'Window': " + RefusalText(host),
             "SecurityError");
  return nullptr;
}

}  // namespace velto::renderer
