#include "platform/renderer/v8/v8_call_arguments.h"

#include <utility>
#include <vector>

namespace velto::renderer {

namespace {

// Argument lists of finished calls, kept for their capacity; the render
// thread's alone.
std::vector<CefV8ValueList>& SpareLists() {
  static auto* const lists = new std::vector<CefV8ValueList>();
  return *lists;
}

}  // namespace

V8CallArguments::V8CallArguments(
    const v8::FunctionCallbackInfo<v8::Value>& info,
    v8::Local<v8::Context> context) {
  std::vector<CefV8ValueList>& spare = SpareLists();
  if (!spare.empty()) {
    arguments_ = std::move(spare.back());
    spare.pop_back();
  }
  receiver_ = V8ValueImpl::WrapForCall(info.This(), context);
  ok_ = receiver_ != nullptr;
  arguments_.reserve(static_cast<size_t>(info.Length()));
  for (int i = 0; ok_ && i < info.Length(); ++i) {
    CefRefPtr<V8ValueImpl> argument =
        V8ValueImpl::WrapForCall(info[i], context);
    ok_ = argument != nullptr;
    if (ok_) {
      arguments_.emplace_back(std::move(argument));
    }
  }
}

V8CallArguments::~V8CallArguments() {
  if (receiver_) {
    receiver_->EndCall();
  }
  // Every argument is a wrapper made here; the handler cannot change the
  // list.
  for (const CefRefPtr<CefV8Value>& argument : arguments_) {
    static_cast<V8ValueImpl*>(argument.get())->EndCall();
  }
  arguments_.clear();
  constexpr size_t kKeptLists = 8;
  std::vector<CefV8ValueList>& spare = SpareLists();
  if (spare.size() < kKeptLists) {
    spare.push_back(std::move(arguments_));
  }
}

}  // namespace velto::renderer
