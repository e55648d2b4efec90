#include "platform/renderer/dom/bindings/document_binding.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/bindings/collection_binding.h"
#include "platform/renderer/dom/bindings/document_context.h"
#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/event_handler_attributes.h"
#include "platform/renderer/dom/bindings/node_binding.h"
#include "platform/renderer/dom/bindings/node_mixins.h"
#include "platform/renderer/dom/cdata_section.h"
#include "platform/renderer/dom/comment.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/dom_implementation.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/events/create_event.h"
#include "platform/renderer/dom/events/event.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/node_list.h"
#include "platform/renderer/dom/processing_instruction.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/script_values.h"

// windows.h, which the Windows build's headers bring, names CreateEvent:
// undone here too, in case one of them came after create_event.h.
#ifdef CreateEvent
#undef CreateEvent
#endif

namespace velto::renderer::dom {

namespace {

Document& Self(ScriptWrappable* receiver) {
  return NodeSelf<Document>(receiver);
}

CefRefPtr<CefV8Value> Nothing() {
  return nullptr;
}

template <class T>
CefRefPtr<CefV8Value> Created(DomResult<CefRefPtr<T>> result) {
  if (ThrowIfError(result.IsError() ? result.error() : DomException())) {
    return nullptr;
  }
  return ToScript(static_cast<Node*>(result.value().get()));
}

bool OneString(const CefV8ValueList& arguments,
               const char* operation,
               std::u16string* text) {
  return RequireArguments(arguments, 1, operation, "Document") &&
         StringArgument(arguments, 0, text);
}

// A namespace argument: null and "" are no namespace.
bool NamespaceArgument(const CefV8ValueList& arguments,
                       size_t index,
                       std::u16string* namespace_uri) {
  std::optional<std::u16string> text;
  if (!NullableStringArgument(arguments, index, &text)) {
    return false;
  }
  *namespace_uri = text.value_or(u"");
  return true;
}

const char16_t* ReadyStateName(Document::ReadyState state) {
  switch (state) {
    case Document::ReadyState::kLoading:
      return u"loading";
    case Document::ReadyState::kInteractive:
      return u"interactive";
    case Document::ReadyState::kComplete:
      return u"complete";
  }
  return u"complete";
}

CefRefPtr<CefV8Value> CharacterSet(ScriptWrappable* self) {
  return ToScript(Self(self).character_set());
}

CefRefPtr<CefV8Value> Url(ScriptWrappable* self) {
  return ToScript(Self(self).url());
}

DocumentContext::Host* HostOf(ScriptWrappable* self) {
  DocumentContext* context = DocumentContext::ForDocument(Self(self));
  return context ? context->host() : nullptr;
}

constexpr std::array<ScriptAttribute, 22> kDocumentOwnAttributes = {{
    // What lies outside the tree
    // comes from the window's host;
    // a
    // document without a browsing
    // context has no cookie and no
    // location.
    {"cookie",
     [](ScriptWrappable* self) {
       DocumentContext::Host* host = HostOf(self);
       return host ? host->GetCookie() : CefV8Value::CreateString(CefString());
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       if (DocumentContext::Host* host = HostOf(self)) {
         host->SetCookie(value);
       }
     }},
    {"location",
     [](ScriptWrappable* self) {
       DocumentContext::Host* host = HostOf(self);
       CefRefPtr<CefV8Value> location = host ? host->GetLocation() : nullptr;
       return location ? location : CefV8Value::CreateNull();
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       if (DocumentContext::Host* host = HostOf(self)) {
         host->SetLocation(value);
       }
     }},
    {"implementation",
     [](ScriptWrappable* self) {
       CefRefPtr<DomImplementation> implementation =
           Self(self).Implementation();
       return ScriptEngine::Current()->Wrap(implementation.get(),
                                            kDomImplementationInterface);
     }},
    {"URL", &Url},
    {"documentURI", &Url},
    {"compatMode",
     [](ScriptWrappable* self) {
       return ToScript(Self(self).CompatModeName());
     }},
    {"characterSet", &CharacterSet},
    {"charset", &CharacterSet},
    {"inputEncoding", &CharacterSet},
    {"contentType",
     [](ScriptWrappable* self) { return ToScript(Self(self).content_type()); }},
    {"doctype",
     [](ScriptWrappable* self) {
       return ToScript(static_cast<Node*>(Self(self).Doctype()));
     }},
    {"documentElement",
     [](ScriptWrappable* self) {
       return ToScript(static_cast<Node*>(Self(self).DocumentElement()));
     }},
    {"head",
     [](ScriptWrappable* self) {
       return ToScript(static_cast<Node*>(Self(self).Head()));
     }},
    {"body",
     [](ScriptWrappable* self) {
       return ToScript(static_cast<Node*>(Self(self).Body()));
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       Element* body = IsNullish(value) ? nullptr : FromScript<Element>(value);
       if (!body) {
         ThrowError(ScriptErrorType::kTypeError,
                    u"Failed to set the "
                    u"'body' property on "
                    u"'Document': "
                    u"The provided value "
                    u"is not of type "
                    u"'HTMLElement'.");
         return;
       }
       ThrowIfError(Self(self).SetBody(body));
     }},
    {"title",
     [](ScriptWrappable* self) { return ToScript(Self(self).Title()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string title;
       if (!ToDOMString(value, &title)) {
         return;
       }
       if (DocumentContext::Host* host = HostOf(self)) {
         host->SetTitle(title);
       } else {
         Self(self).SetTitle(title);
       }
     }},
    {"readyState",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateString(
           std::u16string(ReadyStateName(Self(self).ready_state())));
     }},
    // Nothing is shown, but a page that waits to be seen must go on: the
    // view counts as visible, as a client's embedded one always is.
    {"hidden", [](ScriptWrappable*) { return CefV8Value::CreateBool(false); }},
    {"visibilityState",
     [](ScriptWrappable*) { return CefV8Value::CreateString("visible"); }},
    {"currentScript",
     [](ScriptWrappable* self) {
       return ToScript(static_cast<Node*>(Self(self).current_script()));
     }},
    // Nothing takes focus in a renderer without a view: the active element
    // is the body (or the document element without one).
    {"activeElement",
     [](ScriptWrappable* self) {
       Document& document = Self(self);
       Element* body = document.Body();
       return ToScript(
           static_cast<Node*>(body ? body : document.DocumentElement()));
     }},
    {"defaultView",
     [](ScriptWrappable* self) {
       return ToScript(Self(self).event_parent().window());
     }},
    {"scrollingElement",
     [](ScriptWrappable* self) {
       Document& document = Self(self);
       Element* element =
           document.compat_mode() == Document::CompatMode::kQuirks
               ? document.Body()
               : document.DocumentElement();
       return ToScript(static_cast<Node*>(element));
     }},
}};
constexpr auto kDocumentAttributes =
    Concat(kDocumentOwnAttributes, kParentNodeAttributes,
           kGlobalEventHandlerAttributes,
           kDocumentAndElementEventHandlerAttributes,
           kDocumentOwnEventHandlerAttributes);

constexpr std::array<ScriptOperation, 18> kDocumentOwnOperations = {{
    {"getElementById", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string id;
       if (!OneString(arguments, "getElementById", &id)) {
         return Nothing();
       }
       return ToScript(static_cast<Node*>(Self(self).GetElementById(id)));
     }},
    {"getElementsByTagName", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!OneString(arguments, "getElementsByTagName", &name)) {
         return Nothing();
       }
       CefRefPtr<HtmlCollection> collection =
           HtmlCollection::ByTagName(Self(self), name);
       return ToScript(collection.get());
     }},
    {"getElementsByTagNameNS", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string local_name;
       if (!RequireArguments(arguments, 2, "getElementsByTagNameNS",
                             "Document") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !StringArgument(arguments, 1, &local_name)) {
         return Nothing();
       }
       CefRefPtr<HtmlCollection> collection =
           HtmlCollection::ByTagNameNs(Self(self), namespace_uri, local_name);
       return ToScript(collection.get());
     }},
    {"getElementsByClassName", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string names;
       if (!OneString(arguments, "getElementsByClassName", &names)) {
         return Nothing();
       }
       CefRefPtr<HtmlCollection> collection =
           HtmlCollection::ByClassName(Self(self), names);
       return ToScript(collection.get());
     }},
    {"getElementsByName", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!OneString(arguments, "getElementsByName", &name)) {
         return Nothing();
       }
       CefRefPtr<NodeList> list = Self(self).GetElementsByName(name);
       return ToScript(list.get());
     }},
    {"createElement", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!OneString(arguments, "createElement", &name)) {
         return Nothing();
       }
       return Created(Self(self).CreateElement(name));
     }},
    {"createElementNS", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string name;
       if (!RequireArguments(arguments, 2, "createElementNS", "Document") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !StringArgument(arguments, 1, &name)) {
         return Nothing();
       }
       return Created(Self(self).CreateElementNs(namespace_uri, name));
     }},
    {"createDocumentFragment", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       CefRefPtr<DocumentFragment> fragment =
           Self(self).CreateDocumentFragment();
       return ToScript(static_cast<Node*>(fragment.get()));
     }},
    {"createTextNode", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string data;
       if (!OneString(arguments, "createTextNode", &data)) {
         return Nothing();
       }
       CefRefPtr<Text> text = Self(self).CreateTextNode(std::move(data));
       return ToScript(static_cast<Node*>(text.get()));
     }},
    {"createComment", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string data;
       if (!OneString(arguments, "createComment", &data)) {
         return Nothing();
       }
       CefRefPtr<Comment> comment = Self(self).CreateComment(std::move(data));
       return ToScript(static_cast<Node*>(comment.get()));
     }},
    {"createCDATASection", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string data;
       if (!OneString(arguments, "createCDATASection", &data)) {
         return Nothing();
       }
       return Created(Self(self).CreateCdataSection(std::move(data)));
     }},
    {"createProcessingInstruction", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string target;
       std::u16string data;
       if (!RequireArguments(arguments, 2, "createProcessingInstruction",
                             "Document") ||
           !StringArgument(arguments, 0, &target) ||
           !StringArgument(arguments, 1, &data)) {
         return Nothing();
       }
       return Created(Self(self).CreateProcessingInstruction(std::move(target),
                                                             std::move(data)));
     }},
    {"createAttribute", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!OneString(arguments, "createAttribute", &name)) {
         return Nothing();
       }
       return Created(Self(self).CreateAttribute(name));
     }},
    {"createAttributeNS", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string name;
       if (!RequireArguments(arguments, 2, "createAttributeNS", "Document") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !StringArgument(arguments, 1, &name)) {
         return Nothing();
       }
       return Created(Self(self).CreateAttributeNs(namespace_uri, name));
     }},
    {"importNode", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Node* node = ArgumentAs<Node>(arguments, 0, "importNode");
       if (!node) {
         return Nothing();
       }
       return NodeResult(
           Self(self).ImportNode(*node, ToBoolean(Argument(arguments, 1))));
     }},
    {"adoptNode", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Node* node = ArgumentAs<Node>(arguments, 0, "adoptNode");
       if (!node) {
         return Nothing();
       }
       return NodeResult(Self(self).AdoptNode(node));
     }},
    {"createEvent", 1,
     [](ScriptWrappable* /*self*/, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!OneString(arguments, "createEvent", &name)) {
         return Nothing();
       }
       CefRefPtr<Event> event = CreateEvent(name);
       if (!event) {
         ThrowIfError(DomException(
             DomExceptionName::kNotSupportedError,
             "Failed to execute 'createEvent' on 'Document': The provided "
             "event type is invalid."));
         return Nothing();
       }
       return ToScript(event.get());
     }},
    {"hasFocus", 0,
     [](ScriptWrappable* /*self*/, const CefV8ValueList& /*arguments*/) {
       // Nothing takes focus in a renderer without a view.
       return ToScript(false);
     }},
}};
constexpr auto kDocumentOperations =
    Concat(kDocumentOwnOperations, kParentNodeOperations);

CefRefPtr<ScriptWrappable> ConstructDocument(
    const CefV8ValueList& /*arguments*/) {
  return Document::Create(Document::Kind::kXml);
}

CefRefPtr<ScriptWrappable> ConstructFragment(
    const CefV8ValueList& /*arguments*/) {
  return CurrentDocument()->CreateDocumentFragment();
}

// DocumentType.

DocumentType& AsDoctype(ScriptWrappable* receiver) {
  return NodeSelf<DocumentType>(receiver);
}

const ScriptAttribute kDocumentTypeAttributes[] = {
    {"name",
     [](ScriptWrappable* self) { return ToScript(AsDoctype(self).name()); }},
    {"publicId",
     [](ScriptWrappable* self) {
       return ToScript(AsDoctype(self).public_id());
     }},
    {"systemId",
     [](ScriptWrappable* self) {
       return ToScript(AsDoctype(self).system_id());
     }},
};

// DOMImplementation.

DomImplementation& AsImplementation(ScriptWrappable* receiver) {
  return static_cast<DomImplementation&>(*receiver);
}

const ScriptOperation kDomImplementationOperations[] = {
    {"createDocumentType", 3,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       std::u16string public_id;
       std::u16string system_id;
       if (!RequireArguments(arguments, 3, "createDocumentType",
                             "DOMImplementation") ||
           !StringArgument(arguments, 0, &name) ||
           !StringArgument(arguments, 1, &public_id) ||
           !StringArgument(arguments, 2, &system_id)) {
         return Nothing();
       }
       return Created(AsImplementation(self).CreateDocumentType(
           name, std::move(public_id), std::move(system_id)));
     }},
    {"createDocument", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string namespace_uri;
       std::u16string name;
       if (!RequireArguments(arguments, 2, "createDocument",
                             "DOMImplementation") ||
           !NamespaceArgument(arguments, 0, &namespace_uri) ||
           !ToDOMString(arguments[1], &name, /*null_to_empty=*/true)) {
         return Nothing();
       }
       DocumentType* doctype = nullptr;
       if (!IsNullish(Argument(arguments, 2))) {
         doctype = ArgumentAs<DocumentType>(arguments, 2, "createDocument");
         if (!doctype) {
           return Nothing();
         }
       }
       return Created(
           AsImplementation(self).CreateDocument(namespace_uri, name, doctype));
     }},
    {"createHTMLDocument", 0,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::optional<std::u16string> title;
       if (HasArgument(arguments, 0)) {
         std::u16string text;
         if (!ToDOMString(arguments[0], &text)) {
           return Nothing();
         }
         title = std::move(text);
       }
       CefRefPtr<Document> document =
           AsImplementation(self).CreateHtmlDocument(std::move(title));
       return ToScript(static_cast<Node*>(document.get()));
     }},
    {"hasFeature", 0,
     [](ScriptWrappable* /*self*/, const CefV8ValueList& /*arguments*/) {
       return ToScript(true);
     }},
};

}  // namespace

const ScriptInterface kDocumentInterface = {
    .name = "Document",
    .parent = &kNodeInterface,
    .constructor = &ConstructDocument,
    .operations = kDocumentOperations,
    .attributes = kDocumentAttributes,
};

const ScriptInterface kDocumentFragmentInterface = {
    .name = "DocumentFragment",
    .parent = &kNodeInterface,
    .constructor = &ConstructFragment,
    .operations = kParentNodeOperations,
    .attributes = kParentNodeAttributes,
};

const ScriptInterface kDocumentTypeInterface = {
    .name = "DocumentType",
    .parent = &kNodeInterface,
    .operations = kChildNodeOperations,
    .attributes = kDocumentTypeAttributes,
};

const ScriptInterface kDomImplementationInterface = {
    .name = "DOMImplementation",
    .operations = kDomImplementationOperations,
};

template <>
const ScriptInterface& InterfaceFor<Document>() {
  return kDocumentInterface;
}

template <>
const ScriptInterface& InterfaceFor<DocumentType>() {
  return kDocumentTypeInterface;
}

// The current context's document (a new one in a context without), which
// new Text(), new Comment() and new DocumentFragment() make their nodes in.
CefRefPtr<Document> CurrentDocument() {
  CefRefPtr<CefV8Context> context =
      ScriptEngine::Current()->GetCurrentContext();
  DocumentContext* document_context =
      context ? DocumentContext::ForContext(*context) : nullptr;
  return document_context ? CefRefPtr<Document>(&document_context->document())
                          : Document::Create();
}

}  // namespace velto::renderer::dom
