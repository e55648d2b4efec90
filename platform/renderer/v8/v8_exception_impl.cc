/*
 * Words a caught script error and gathers its source position as plain strings and numbers. The
 * text normally comes from V8's message; a wrapper of an error interface has its name and message
 * read through its accessors, and without a message the exception itself is turned into text.
 */
#include "platform/renderer/v8/v8_exception_impl.h"

#include "platform/renderer/script_interface.h"
#include "platform/renderer/v8/v8_string_util.h"
#include "platform/renderer/v8/v8_wrappers.h"

namespace velto::renderer {

namespace {

// V8 words an uncaught error from its name and message data properties
// only, so a wrapper of an error interface (DOMException), whose name and
// message are accessors, reads as "Uncaught ". Such a wrapper is worded
// here as V8 words its own errors.
bool DescribeErrorWrapper(v8::Local<v8::Context> context,
                          v8::Local<v8::Value> exception,
                          CefString* text) {
  if (!exception->IsObject()) {
    return false;
  }
  v8::Local<v8::Object> object = exception.As<v8::Object>();
  // The count is checked first because V8 treats reading an internal field that does not exist as
  // fatal, and ordinary objects have none.
  if (object->InternalFieldCount() != V8Wrappers::kFieldCount ||
      !V8Wrappers::ObjectOf(object)) {
    return false;
  }
  const auto* interface = static_cast<const ScriptInterface*>(
      object->GetAlignedPointerFromInternalField(V8Wrappers::kInterfaceField));
  if (!interface || !interface->Root().error_prototype) {
    return false;
  }
  v8::Isolate* isolate = context->GetIsolate();
  // The reads below can run accessors that throw. Such an error is swallowed here, and Create()
  // falls back to V8's own text.
  v8::TryCatch try_catch(isolate);
  v8::Local<v8::Value> name;
  v8::Local<v8::Value> message;
  if (!object->Get(context, ToV8String(isolate, "name")).ToLocal(&name) ||
      !object->Get(context, ToV8String(isolate, "message")).ToLocal(&message)) {
    return false;
  }
  // A name of "NotFoundError" with the message "No node" gives "Uncaught NotFoundError: No node";
  // an empty message leaves out the colon too.
  std::u16string words = u"Uncaught " + ToCefString(context, name).ToString16();
  const std::u16string detail = ToCefString(context, message).ToString16();
  if (!detail.empty()) {
    words += u": " + detail;
  }
  *text = words;
  return true;
}

}  // namespace

CefRefPtr<V8ExceptionImpl> V8ExceptionImpl::Create(
    v8::Local<v8::Context> context,
    v8::Local<v8::Message> message,
    v8::Local<v8::Value> exception) {
  CefRefPtr<V8ExceptionImpl> result(new V8ExceptionImpl());
  v8::Isolate* isolate = context->GetIsolate();
  v8::HandleScope handle_scope(isolate);
  // Without a message there is no position: the numbers stay 0 and the other strings empty.
  if (message.IsEmpty()) {
    result->message_ = ToCefString(context, exception);
    return result;
  }
  if (!DescribeErrorWrapper(context, exception, &result->message_)) {
    result->message_ = FromV8String(isolate, message->Get());
  }
  v8::Local<v8::String> source_line;
  if (message->GetSourceLine(context).ToLocal(&source_line)) {
    result->source_line_ = FromV8String(isolate, source_line);
  }
  result->resource_name_ =
      ToCefString(context, message->GetScriptResourceName());
  // Lines count from 1, so 0 means unknown.
  result->line_number_ = message->GetLineNumber(context).FromMaybe(0);
  result->start_position_ = message->GetStartPosition();
  result->end_position_ = message->GetEndPosition();
  result->start_column_ = message->GetStartColumn(context).FromMaybe(0);
  result->end_column_ = message->GetEndColumn(context).FromMaybe(0);
  return result;
}

}  // namespace velto::renderer
