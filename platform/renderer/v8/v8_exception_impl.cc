/*
 * Copies a V8 message into plain fields for the embedder: the error's text, source line, script
 * name and position. Without a message only the text is filled, from the thrown value, and the
 * position stays zero.
 */
#include "platform/renderer/v8/v8_exception_impl.h"

#include "platform/renderer/v8/v8_string_util.h"

namespace velto::renderer {

CefRefPtr<V8ExceptionImpl> V8ExceptionImpl::Create(
    v8::Local<v8::Context> context,
    v8::Local<v8::Message> message,
    v8::Local<v8::Value> exception) {
  CefRefPtr<V8ExceptionImpl> result(new V8ExceptionImpl());
  v8::Isolate* isolate = context->GetIsolate();
  v8::HandleScope handle_scope(isolate);
  if (message.IsEmpty()) {
    result->message_ = ToCefString(context, exception);
    return result;
  }
  result->message_ = FromV8String(isolate, message->Get());
  v8::Local<v8::String> source_line;
  // V8 may have no source line to give; the field then stays empty.
  if (message->GetSourceLine(context).ToLocal(&source_line)) {
    result->source_line_ = FromV8String(isolate, source_line);
  }
  result->resource_name_ =
      ToCefString(context, message->GetScriptResourceName());
  // Lines count from 1, so 0 means unknown. Columns count from 0, so a 0 there may also be the
  // first column.
  result->line_number_ = message->GetLineNumber(context).FromMaybe(0);
  result->start_position_ = message->GetStartPosition();
  result->end_position_ = message->GetEndPosition();
  result->start_column_ = message->GetStartColumn(context).FromMaybe(0);
  result->end_column_ = message->GetEndColumn(context).FromMaybe(0);
  return result;
}

}  // namespace velto::renderer
