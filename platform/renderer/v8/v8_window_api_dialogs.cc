// alert, confirm, prompt and console: what the page shows to the user.
#include "platform/renderer/v8/v8_window_api.h"

#include "platform/renderer/v8/v8_string_util.h"

namespace velto::renderer {

// Calling with no argument shows an empty message, while an explicit undefined still counts as an
// argument and goes through Stringify. The dialog's result is dropped, so script gets undefined
// back.
void V8WindowApi::Alert(const v8::FunctionCallbackInfo<v8::Value>& info) {
  std::u16string message;
  if (info.Length() > 0) {
    message = Stringify(isolate_->GetCurrentContext(), info[0]);
  }
  host_->RunDialog(JSDIALOGTYPE_ALERT, message, std::u16string());
}

// The answer is needed as the return value, so script waits until RunDialog returns. Anything but
// success reads as false.
void V8WindowApi::Confirm(const v8::FunctionCallbackInfo<v8::Value>& info) {
  std::u16string message;
  if (info.Length() > 0) {
    message = Stringify(isolate_->GetCurrentContext(), info[0]);
  }
  DialogResult result =
      host_->RunDialog(JSDIALOGTYPE_CONFIRM, message, std::u16string());
  info.GetReturnValue().Set(result.success);
}

void V8WindowApi::Prompt(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  std::u16string message;
  std::u16string default_text;
  if (info.Length() > 0) {
    message = Stringify(context, info[0]);
  }
  // A missing or undefined second argument leaves the input empty. An explicit null is not caught
  // here and is stringified like other values.
  if (info.Length() > 1 && !info[1]->IsUndefined()) {
    default_text = Stringify(context, info[1]);
  }
  DialogResult result =
      host_->RunDialog(JSDIALOGTYPE_PROMPT, message, default_text);
  // Null tells a cancelled prompt from one accepted with empty text, which returns "".
  if (result.success) {
    info.GetReturnValue().Set(ToV8String(isolate_, result.user_input));
  } else {
    info.GetReturnValue().SetNull();
  }
}

void V8WindowApi::ConsoleLog(const v8::FunctionCallbackInfo<v8::Value>& info) {
  Console(ConsoleLevel::kLog, info);
}

void V8WindowApi::ConsoleError(
    const v8::FunctionCallbackInfo<v8::Value>& info) {
  Console(ConsoleLevel::kError, info);
}

// Arguments are joined by single spaces, so ("a", 1) logs "a 1". Format specifiers such as %s are
// not expanded.
void V8WindowApi::Console(ConsoleLevel level,
                          const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::Context> context = isolate_->GetCurrentContext();
  std::u16string message;
  for (int i = 0; i < info.Length(); ++i) {
    if (i > 0) {
      message += u' ';
    }
    message += Stringify(context, info[i]);
  }
  std::u16string source;
  int line = 0;
  // One frame is enough, since the top frame is the script code that called the console.
  v8::Local<v8::StackTrace> stack = v8::StackTrace::CurrentStackTrace(
      isolate_, 1,
      static_cast<v8::StackTrace::StackTraceOptions>(
          v8::StackTrace::kLineNumber | v8::StackTrace::kScriptName));
  if (!stack.IsEmpty() && stack->GetFrameCount() > 0) {
    v8::Local<v8::StackFrame> frame = stack->GetFrame(isolate_, 0);
    line = frame->GetLineNumber();
    source = FromV8String(isolate_, frame->GetScriptName()).ToString16();
  }
  // Code without a script name is attributed to the document's URL. With no frame at all the line
  // stays 0.
  if (source.empty()) {
    source = host_->GetUrl();
  }
  host_->AddConsoleMessage(level, message, source, line);
}

}  // namespace velto::renderer
