#include "platform/renderer/dom/bindings/layout_metrics_binding.h"

namespace velto::renderer::dom {

CefRefPtr<CefV8Value> ZeroMetric(ScriptWrappable* /*self*/) {
  return CefV8Value::CreateInt(0);
}

void IgnoreScroll(ScriptWrappable* /*self*/,
                  const CefRefPtr<CefV8Value>& /*value*/) {}

CefRefPtr<CefV8Value> NullMetric(ScriptWrappable* /*self*/) {
  return CefV8Value::CreateNull();
}

CefRefPtr<CefV8Value> EmptyRect(ScriptWrappable* /*self*/,
                                const CefV8ValueList& /*arguments*/) {
  CefRefPtr<CefV8Value> rect = CefV8Value::CreateObject(nullptr);
  for (const char* name :
       {"x", "y", "width", "height", "top", "right", "bottom", "left"}) {
    rect->SetValue(name, CefV8Value::CreateInt(0), V8_PROPERTY_ATTRIBUTE_NONE);
  }
  return rect;
}

CefRefPtr<CefV8Value> NoRects(ScriptWrappable* /*self*/,
                              const CefV8ValueList& /*arguments*/) {
  return CefV8Value::CreateArray(0);
}

CefRefPtr<CefV8Value> NoScroll(ScriptWrappable* /*self*/,
                               const CefV8ValueList& /*arguments*/) {
  return nullptr;
}

}  // namespace velto::renderer::dom
