#include "platform/renderer/v8/v8_function_binding.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/renderer/v8/v8_call_arguments.h"
#include "platform/renderer/v8/v8_handler_result.h"
#include "platform/renderer/v8/v8_string_util.h"
#include "platform/renderer/v8/v8_value_impl.h"

namespace velto::renderer {

namespace {

using BindingList = std::vector<std::unique_ptr<V8FunctionBinding>>;

// All of it lives on the render thread, the only one that touches V8.
struct Registry {
  uint64_t next_id = 0;
  std::unordered_map<uint64_t, std::unique_ptr<V8FunctionBinding>> live;
  std::unordered_map<int, std::unordered_set<uint64_t>> by_context;
  // Collected by V8; their handlers wait for a point where user code may run.
  BindingList collected;
};

Registry& GetRegistry() {
  static Registry* const registry = new Registry();  // Never destroyed.
  return *registry;
}

// Takes a binding out of the registry; destroying it releases the handler.
std::unique_ptr<V8FunctionBinding> Detach(Registry& registry, uint64_t id) {
  auto it = registry.live.find(id);
  if (it == registry.live.end()) {
    return nullptr;
  }
  std::unique_ptr<V8FunctionBinding> binding = std::move(it->second);
  registry.live.erase(it);
  return binding;
}

v8::Local<v8::Private> BindingIdKey(v8::Isolate* isolate) {
  return v8::Private::ForApi(isolate, ToV8String(isolate, "velto.binding_id"));
}

}  // namespace

V8FunctionBinding::V8FunctionBinding(uint64_t id,
                                     int context_id,
                                     const CefString& name,
                                     CefRefPtr<CefV8Handler> handler)
    : id_(id),
      context_id_(context_id),
      name_(std::make_shared<const CefString>(name)),
      handler_(std::move(handler)) {}

V8FunctionBinding::~V8FunctionBinding() {
  function_.Reset();
}

// static
v8::MaybeLocal<v8::Function> V8FunctionBinding::Create(
    v8::Local<v8::Context> context,
    int context_id,
    const CefString& name,
    CefRefPtr<CefV8Handler> handler) {
  ReleaseCollected();
  Registry& registry = GetRegistry();
  v8::Isolate* isolate = context->GetIsolate();
  v8::EscapableHandleScope handle_scope(isolate);
  const uint64_t id = ++registry.next_id;
  // The function refers to its binding by id, never by pointer, so a call
  // after the binding is gone finds nothing instead of freed memory.
  v8::Local<v8::Number> data =
      v8::Number::New(isolate, static_cast<double>(id));
  v8::Local<v8::Function> function;
  if (!v8::Function::New(context, &V8FunctionBinding::Call, data)
           .ToLocal(&function)) {
    return {};
  }
  function->SetName(ToV8String(isolate, name));
  if (!function->SetPrivate(context, BindingIdKey(isolate), data)
           .FromMaybe(false)) {
    return {};
  }
  std::unique_ptr<V8FunctionBinding> binding(
      new V8FunctionBinding(id, context_id, name, std::move(handler)));
  binding->function_.Reset(isolate, function);
  binding->function_.SetWeak(binding.get(), &V8FunctionBinding::OnCollected,
                             v8::WeakCallbackType::kParameter);
  if (context_id != 0) {
    registry.by_context[context_id].insert(id);
  }
  registry.live.emplace(id, std::move(binding));
  return handle_scope.Escape(function);
}

// static
CefRefPtr<CefV8Handler> V8FunctionBinding::GetHandler(
    v8::Local<v8::Context> context,
    v8::Local<v8::Function> function) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::HandleScope handle_scope(isolate);
  v8::Local<v8::Value> id;
  if (!function->GetPrivate(context, BindingIdKey(isolate)).ToLocal(&id) ||
      !id->IsNumber()) {
    return nullptr;
  }
  Registry& registry = GetRegistry();
  auto it =
      registry.live.find(static_cast<uint64_t>(id.As<v8::Number>()->Value()));
  return it == registry.live.end() ? nullptr : it->second->handler_;
}

// static
void V8FunctionBinding::ReleaseForContext(int context_id) {
  Registry& registry = GetRegistry();
  BindingList released;
  auto it = registry.by_context.find(context_id);
  if (it != registry.by_context.end()) {
    for (uint64_t id : it->second) {
      if (auto binding = Detach(registry, id)) {
        released.push_back(std::move(binding));
      }
    }
    registry.by_context.erase(it);
  }
  for (auto& binding : registry.collected) {
    released.push_back(std::move(binding));
  }
  registry.collected.clear();
  // Handlers may re-enter the registry as they go, which is now consistent.
}

// static
void V8FunctionBinding::ReleaseAll() {
  Registry& registry = GetRegistry();
  // A handler's destructor could make new bindings; repeat until none stay.
  while (!registry.live.empty() || !registry.collected.empty()) {
    BindingList doomed;
    doomed.swap(registry.collected);
    for (auto& [id, binding] : registry.live) {
      doomed.push_back(std::move(binding));
    }
    registry.live.clear();
    registry.by_context.clear();
  }
}

// static
void V8FunctionBinding::ReleaseCollected() {
  Registry& registry = GetRegistry();
  while (!registry.collected.empty()) {
    BindingList doomed;
    doomed.swap(registry.collected);
  }
}

// static
size_t V8FunctionBinding::HeldHandlerCount() {
  const Registry& registry = GetRegistry();
  return registry.live.size() + registry.collected.size();
}

// static
void V8FunctionBinding::Call(const v8::FunctionCallbackInfo<v8::Value>& info) {
  ReleaseCollected();
  v8::Isolate* isolate = info.GetIsolate();
  const auto id = static_cast<uint64_t>(info.Data().As<v8::Number>()->Value());
  Registry& registry = GetRegistry();
  auto it = registry.live.find(id);
  if (it == registry.live.end()) {
    return;  // Its context was released: the function is inert.
  }
  // Own copies: Execute may release the binding, the context or the engine.
  CefRefPtr<CefV8Handler> handler = it->second->handler_;
  const std::shared_ptr<const CefString> name = it->second->name_;

  v8::HandleScope handle_scope(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  V8CallArguments values(info, context);
  if (!values.ok()) {
    return;
  }
  CefRefPtr<CefV8Value> receiver = values.receiver();
  const CefV8ValueList& arguments = values.arguments();
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  ScriptEngine::HandlerCall call(ScriptEngine::Current(),
                                 info.IsConstructCall());
  const bool handled =
      handler->Execute(*name, receiver, arguments, retval, exception);
  v8::Local<v8::Value> result =
      HandlerResultToScript(isolate, &call, handled, exception, retval);
  if (!result.IsEmpty()) {
    info.GetReturnValue().Set(result);
  }
}

// static
void V8FunctionBinding::OnCollected(
    const v8::WeakCallbackInfo<V8FunctionBinding>& info) {
  // No V8 calls and no user code here: only the handle reset, and the
  // binding moves to the list released at the next safe point.
  V8FunctionBinding* binding = info.GetParameter();
  binding->function_.Reset();
  Registry& registry = GetRegistry();
  if (auto owned = Detach(registry, binding->id_)) {
    auto it = registry.by_context.find(binding->context_id_);
    if (it != registry.by_context.end()) {
      it->second.erase(binding->id_);
      if (it->second.empty()) {
        registry.by_context.erase(it);
      }
    }
    registry.collected.push_back(std::move(owned));
  }
  info.SetSecondPassCallback(&V8FunctionBinding::OnCollectedSecondPass);
}

// static
void V8FunctionBinding::OnCollectedSecondPass(
    const v8::WeakCallbackInfo<V8FunctionBinding>& /*info*/) {
  // The parameter may already be gone; only the pending list matters.
  ReleaseCollected();
}

}  // namespace velto::renderer
