/*
 * Ties one document to one script context and gives the context's global its window-side names.
 * Install() registers the pair in two lookup tables, links the window's EventTarget to the
 * document and puts accessors and functions on the global; script calls then reach the DOM through
 * those small handler objects, which hold their own references to the document or window.
 * Shutdown() undoes the registrations and links, and the destructor runs it too. The tables hold
 * bare pointers, so an installed DocumentContext has to be shut down before its memory goes, which
 * the destructor ensures.
 */
#include "platform/renderer/dom/bindings/document_context.h"

#include <unordered_map>
#include <utility>

#include "platform/renderer/dom/bindings/css_style_declaration_binding.h"
#include "platform/renderer/dom/bindings/event_handler_attribute_observer.h"
#include "platform/renderer/dom/bindings/event_handler_attributes.h"
#include "platform/renderer/dom/bindings/event_handler_listener.h"
#include "platform/renderer/dom/bindings/event_target_binding.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/css_style_declaration.h"
#include "platform/renderer/dom/document.h"

namespace velto::renderer::dom {

namespace {

// Allocated once and not freed, so that lookups and erasures still work while other static objects
// are being destroyed. The entries own nothing: Install() adds them and Shutdown() takes them out.
std::unordered_map<const CefV8Context*, DocumentContext*>& ByContext() {
  static auto* const map =
      new std::unordered_map<const CefV8Context*, DocumentContext*>();
  return *map;
}

// The same arrangement keyed by document, for code that starts from a node and not from a running
// context.
std::unordered_map<const Document*, DocumentContext*>& ByDocument() {
  static auto* const map =
      new std::unordered_map<const Document*, DocumentContext*>();
  return *map;
}

// The global's `document`: the wrapper, made on first read.
class DocumentAccessor : public CefV8Accessor {
 public:
  explicit DocumentAccessor(CefRefPtr<Document> document)
      : document_(std::move(document)) {}

  // CefV8Accessor methods:
  bool Get(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    // The cast selects the Node conversion, so the document is wrapped by the same path as the
    // other nodes.
    retval = ToScript(static_cast<Node*>(document_.get()));
    return true;
  }
  // [LegacyUnforgeable] readonly: an assignment changes nothing.
  bool Set(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/,
           CefString& /*exception*/) override {
    return true;
  }

 private:
  const CefRefPtr<Document> document_;

  IMPLEMENT_REFCOUNTING(DocumentAccessor);
};

// window's addEventListener, removeEventListener and dispatchEvent, on the
// window's EventTarget whatever `this` is.
class WindowTargetFunction : public CefV8Handler {
 public:
  using Operation = CefRefPtr<CefV8Value> (*)(EventTarget& target,
                                              const CefV8ValueList& arguments);

  WindowTargetFunction(CefRefPtr<WindowEventTarget> window, Operation operation)
      : window_(std::move(window)), operation_(operation) {}

  // CefV8Handler methods:
  bool Execute(const CefString& /*name*/,
               CefRefPtr<CefV8Value> /*object*/,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& /*exception*/) override {
    ScriptEngine* engine = ScriptEngine::Current();
    // Listeners are held by the target's wrapper, which the context keeps
    // for as long as it lives.
    if (!window_->pinned() && window_->global()) {
      engine->Wrap(window_.get(), kEventTargetInterface);
      engine->PinWrappers(window_.get());
      window_->set_pinned(true);
    }
    // The operation gets the stored window and not the receiver, so a detached call such as `const
    // f = addEventListener; f(...)` reaches the same target.
    retval = operation_(*window_, arguments);
    return true;
  }

 private:
  const CefRefPtr<WindowEventTarget> window_;
  const Operation operation_;

  IMPLEMENT_REFCOUNTING(WindowTargetFunction);
};

// window.onload and the window's other event handlers.
class WindowEventHandlerAccessor : public CefV8Accessor {
 public:
  explicit WindowEventHandlerAccessor(CefRefPtr<WindowEventTarget> window)
      : window_(std::move(window)) {}

  // CefV8Accessor methods:
  bool Get(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    // One accessor serves many names, so the property name says which handler is meant.
    retval = EventHandlerListener::GetHandler(*window_, name.ToString16());
    return true;
  }
  bool Set(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> value,
           CefString& /*exception*/) override {
    EventHandlerListener::SetHandler(*window_, name.ToString16(), value);
    return true;
  }

 private:
  const CefRefPtr<WindowEventTarget> window_;

  IMPLEMENT_REFCOUNTING(WindowEventHandlerAccessor);
};

// N is deduced from the array, so a name added to either table is installed with no count to
// update.
template <size_t N>
void InstallWindowHandlers(ScriptContext& context,
                           const char* const (&names)[N],
                           const CefRefPtr<CefV8Accessor>& accessor) {
  for (const char* name : names) {
    context.SetGlobalAccessor(name, accessor);
  }
}

// getComputedStyle(element).
class ComputedStyleFunction : public CefV8Handler {
 public:
  // CefV8Handler methods:
  bool Execute(const CefString& /*name*/,
               CefRefPtr<CefV8Value> /*object*/,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& /*exception*/) override {
    Element* element = ArgumentAs<Element>(arguments, 0, "getComputedStyle");
    // With no Element to work on, retval stays unset and the call still counts as handled.
    if (element) {
      CefRefPtr<CssStyleDeclaration> style = ComputedStyle(*element);
      retval = ToScript(style.get());
    }
    return true;
  }

 private:
  IMPLEMENT_REFCOUNTING(ComputedStyleFunction);
};

}  // namespace

DocumentContext::DocumentContext(CefRefPtr<ScriptContext> context,
                                 CefRefPtr<Document> document,
                                 Host* host)
    : context_(std::move(context)),
      document_(std::move(document)),
      host_(host),
      window_(WindowEventTarget::Create()) {}

DocumentContext::~DocumentContext() {
  Shutdown();
}

// Does nothing when already installed. If the context cannot be entered, installed_ stays false
// and nothing has been registered, so a later call can try again.
void DocumentContext::Install() {
  if (installed_ || !context_->Enter()) {
    return;
  }
  installed_ = true;
  ByContext()[context_.get()] = this;
  ByDocument()[document_.get()] = this;
  // The document gets a weak pointer, so this link does not keep the window alive; the strong
  // reference is window_.
  document_->event_parent().SetWindow(window_->GetWeakPtr());
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  window_->set_global(global);
  context_->SetGlobalAccessor("document", new DocumentAccessor(document_));
  const CefRefPtr<CefV8Accessor> handlers =
      new WindowEventHandlerAccessor(window_);
  InstallWindowHandlers(*context_, kGlobalEventHandlerNames, handlers);
  InstallWindowHandlers(*context_, kWindowEventHandlerNames, handlers);
  handler_attributes_ =
      std::make_unique<EventHandlerAttributeObserver>(context_);
  // Observing starts before the walk below, so nodes inserted later are handled by the observer
  // and those already in the tree by the walk.
  document_->AddObserver(handler_attributes_.get());
  // A document that has its tree already (one parsed whole) has its
  // handlers from it now.
  for (Node* node = document_->first_child(); node;) {
    // Preorder walk without recursion, so a deep tree does not use up the stack. For a root R with
    // children A and B, where A holds C, the order is R, A, C, B.
    handler_attributes_->InsertionSteps(*node);
    if (node->first_child()) {
      node = node->first_child();
      continue;
    }
    // Climbs from a finished subtree to the nearest ancestor that has a next sibling. From the
    // last node the climb passes the document, which has no parent, so node becomes null and the
    // walk ends.
    while (node && !node->next_sibling()) {
      node = node->parent();
    }
    node = node ? node->next_sibling() : nullptr;
  }
  const struct {
    const char* name;
    WindowTargetFunction::Operation operation;
  } kFunctions[] = {
      {"addEventListener", &AddEventListenerOn},
      {"removeEventListener", &RemoveEventListenerOn},
      {"dispatchEvent", &DispatchEventOn},
  };
  for (const auto& function : kFunctions) {
    global->SetValue(function.name,
                     CefV8Value::CreateFunction(
                         function.name,
                         new WindowTargetFunction(window_, function.operation)),
                     V8_PROPERTY_ATTRIBUTE_NONE);
  }
  global->SetValue("getComputedStyle",
                   CefV8Value::CreateFunction("getComputedStyle",
                                              new ComputedStyleFunction()),
                   V8_PROPERTY_ATTRIBUTE_NONE);
  // Balances the Enter() at the top; between the two there is no early return.
  context_->Exit();
}

// A second call returns at once, so an explicit Shutdown() followed by the destructor is fine.
void DocumentContext::Shutdown() {
  if (!installed_) {
    return;
  }
  installed_ = false;
  ByContext().erase(context_.get());
  ByDocument().erase(document_.get());
  // The document was given a bare pointer to the observer, so it must drop that pointer before the
  // observer is destroyed.
  document_->RemoveObserver(handler_attributes_.get());
  handler_attributes_.reset();
  // The link is cleared just when it still points at this window; if another window has been set
  // on the document since, that one stays.
  if (document_->event_parent().window() == window_.get()) {
    document_->event_parent().SetWindow(WeakPtr<EventTarget>());
  }
  window_->set_global(nullptr);
  if (window_->pinned()) {
    window_->set_pinned(false);
    // The engine may already be gone during teardown. The pinned flag is cleared either way.
    if (ScriptEngine* engine = ScriptEngine::Current()) {
      engine->UnpinWrappers(window_.get());
    }
  }
  host_ = nullptr;
}

// static
DocumentContext* DocumentContext::ForContext(const CefV8Context& context) {
  auto it = ByContext().find(&context);
  return it != ByContext().end() ? it->second : nullptr;
}

// static
DocumentContext* DocumentContext::ForDocument(const Document& document) {
  auto it = ByDocument().find(&document);
  return it != ByDocument().end() ? it->second : nullptr;
}

}  // namespace velto::renderer::dom
