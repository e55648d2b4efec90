#include "platform/renderer/dom/document.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/common/ascii.h"
#include "platform/common/url_util.h"
#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/cdata_section.h"
#include "platform/renderer/dom/comment.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/dom_implementation.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/element_factory.h"
#include "platform/renderer/dom/live_element_node_list.h"
#include "platform/renderer/dom/name_validation.h"
#include "platform/renderer/dom/node_clone.h"
#include "platform/renderer/dom/node_traversal.h"
#include "platform/renderer/dom/ordered_set.h"
#include "platform/renderer/dom/processing_instruction.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"

namespace velto::renderer::dom {

namespace {

// One counter for every document of the thread, so that a version never
// comes back: a collection whose root moved to another document cannot
// mistake that document's version for the one it cached.
uint64_t NextDomVersion() {
  thread_local uint64_t version = 0;
  return ++version;
}

uint64_t NextSerial() {
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

}  // namespace

CefRefPtr<Document> Document::Create(Kind kind) {
  return CefRefPtr<Document>(new Document(kind));
}

Document::Document(Kind kind)
    : Node(this, Type::kDocument),
      kind_(kind),
      serial_(NextSerial()),
      content_type_(kind == Kind::kHtml ? u"text/html" : u"application/xml"),
      dom_version_(NextDomVersion()) {}

Document::~Document() = default;

void Document::LastReferenceReleased() const {
  // A hook's passing reference while the tree drops.
  if (dropping_tree_) {
    return;
  }
  auto* self = const_cast<Document*>(this);
  if (node_references_ > 0) {
    self->DropTree();
  }
  if (node_references_ == 0 && !HasAtLeastOneRef()) {
    delete this;
  }
}

void Document::DropTree() {
  dropping_tree_ = true;
  current_script_ = nullptr;
  while (Node* child = last_child()) {
    Remove(*child);
  }
  dropping_tree_ = false;
}

void Document::ReleaseNodeReference() {
  --node_references_;
  if (node_references_ == 0 && !HasAtLeastOneRef() && !dropping_tree_) {
    delete this;
  }
}

void Document::set_current_script(CefRefPtr<Element> script) {
  current_script_ = std::move(script);
}

std::u16string Document::CompatModeName() const {
  return compat_mode_ == CompatMode::kQuirks ? u"BackCompat" : u"CSS1Compat";
}

DomResult<CefRefPtr<Element>> Document::CreateElement(
    std::u16string_view local_name) {
  if (!IsValidElementLocalName(local_name)) {
    return InvalidCharacter(local_name);
  }
  std::u16string name(local_name);
  if (IsHtmlDocument()) {
    name = ToLowerAscii(std::move(name));
  }
  const bool html_namespace =
      IsHtmlDocument() || content_type_ == u"application/xhtml+xml";
  return ElementFactory::Create(
      *this, Atom::Intern(std::u16string_view{name}),
      html_namespace ? Names().html_namespace : Atom());
}

DomResult<CefRefPtr<Element>> Document::CreateElementNs(
    std::u16string_view namespace_uri,
    std::u16string_view qualified_name) {
  DomResult<ExtractedName> name =
      ValidateAndExtract(namespace_uri, qualified_name, NameContext::kElement);
  if (name.IsError()) {
    return name.error();
  }
  return ElementFactory::Create(*this, name.value().local_name,
                                name.value().namespace_uri,
                                name.value().prefix);
}

CefRefPtr<Text> Document::CreateTextNode(std::u16string data) {
  return Text::Create(*this, std::move(data));
}

CefRefPtr<Comment> Document::CreateComment(std::u16string data) {
  return Comment::Create(*this, std::move(data));
}

DomResult<CefRefPtr<CdataSection>> Document::CreateCdataSection(
    std::u16string data) {
  if (IsHtmlDocument()) {
    return DomException(DomExceptionName::kNotSupportedError,
                        "HTML documents have no CDATA sections.");
  }
  if (data.find(u"]]>") != std::u16string::npos) {
    return DomException(DomExceptionName::kInvalidCharacterError,
                        "A CDATA section cannot hold ']]>'.");
  }
  return CdataSection::Create(*this, std::move(data));
}

DomResult<CefRefPtr<ProcessingInstruction>>
Document::CreateProcessingInstruction(std::u16string target,
                                      std::u16string data) {
  if (!IsXmlName(target)) {
    return InvalidCharacter(target);
  }
  if (data.find(u"?>") != std::u16string::npos) {
    return DomException(DomExceptionName::kInvalidCharacterError,
                        "A processing instruction cannot hold '?>'.");
  }
  return ProcessingInstruction::Create(*this, std::move(target),
                                       std::move(data));
}

CefRefPtr<DocumentFragment> Document::CreateDocumentFragment() {
  return DocumentFragment::Create(*this);
}

DomResult<CefRefPtr<Attr>> Document::CreateAttribute(
    std::u16string_view local_name) {
  if (!IsValidAttributeLocalName(local_name)) {
    return InvalidCharacter(local_name);
  }
  std::u16string name(local_name);
  if (IsHtmlDocument()) {
    name = ToLowerAscii(std::move(name));
  }
  return Attr::Create(*this, Atom(), Atom(),
                      Atom::Intern(std::u16string_view{name}), u"");
}

DomResult<CefRefPtr<Attr>> Document::CreateAttributeNs(
    std::u16string_view namespace_uri,
    std::u16string_view qualified_name) {
  DomResult<ExtractedName> name = ValidateAndExtract(
      namespace_uri, qualified_name, NameContext::kAttribute);
  if (name.IsError()) {
    return name.error();
  }
  return Attr::Create(*this, name.value().namespace_uri, name.value().prefix,
                      name.value().local_name, u"");
}

DomResult<CefRefPtr<Node>> Document::ImportNode(Node& node, bool deep) {
  if (node.IsDocument()) {
    return DomException(DomExceptionName::kNotSupportedError,
                        "A document cannot be imported.");
  }
  return Clone(node, this, deep);
}

DomResult<CefRefPtr<Node>> Document::AdoptNode(CefRefPtr<Node> node) {
  if (node->IsDocument()) {
    return DomException(DomExceptionName::kNotSupportedError,
                        "A document cannot be adopted.");
  }
  if (node->IsDocumentFragment() &&
      static_cast<DocumentFragment*>(node.get())->host()) {
    return node;
  }
  Adopt(*node, *this);
  return node;
}

CefRefPtr<DomImplementation> Document::Implementation() {
  if (implementation_) {
    return implementation_;
  }
  CefRefPtr<DomImplementation> implementation =
      DomImplementation::Create(*this);
  implementation_ = implementation.get();
  return implementation;
}

DocumentType* Document::Doctype() const {
  for (Node* child = first_child(); child; child = child->next_sibling()) {
    if (child->IsDocumentType()) {
      return static_cast<DocumentType*>(child);
    }
  }
  return nullptr;
}

Element* Document::DocumentElement() const {
  return FirstElementChild();
}

namespace {

// The first child of the html element that is an HTML element named one
// of |names|.
Element* HtmlChild(const Document& document, Atom name, Atom other = Atom()) {
  Element* html = document.DocumentElement();
  if (!html || !html->HasHtmlName(Names().html)) {
    return nullptr;
  }
  for (Node* child = html->first_child(); child;
       child = child->next_sibling()) {
    if (!child->IsElement()) {
      continue;
    }
    auto* element = static_cast<Element*>(child);
    if (element->HasHtmlName(name) || (other && element->HasHtmlName(other))) {
      return element;
    }
  }
  return nullptr;
}

std::u16string StripAndCollapseWhitespace(std::u16string_view text) {
  std::u16string result;
  bool pending_space = false;
  for (char16_t c : text) {
    if (IsHtmlWhitespace(c)) {
      pending_space = !result.empty();
      continue;
    }
    if (pending_space) {
      result += u' ';
      pending_space = false;
    }
    result += c;
  }
  return result;
}

bool IsSvgElement(const Node* node, Atom local_name) {
  if (!node || !node->IsElement()) {
    return false;
  }
  const auto* element = static_cast<const Element*>(node);
  return element->local_name() == local_name &&
         element->namespace_uri() == Names().svg_namespace;
}

Element* SvgTitleChild(const Element& svg) {
  for (Node* child = svg.first_child(); child; child = child->next_sibling()) {
    if (IsSvgElement(child, Names().title)) {
      return static_cast<Element*>(child);
    }
  }
  return nullptr;
}

}  // namespace

Element* Document::Head() const {
  return HtmlChild(*this, Names().head);
}

Element* Document::Body() const {
  return HtmlChild(*this, Names().body, Names().frameset);
}

DomException Document::SetBody(CefRefPtr<Element> body) {
  const DomNames& names = Names();
  if (!body ||
      !(body->HasHtmlName(names.body) || body->HasHtmlName(names.frameset))) {
    return DomException(DomExceptionName::kHierarchyRequestError,
                        "The body must be a body or frameset element.");
  }
  Element* current = Body();
  if (current == body.get()) {
    return DomException();
  }
  if (current) {
    DomResult<CefRefPtr<Node>> replaced =
        Replace(*current, body, *current->parent());
    return replaced.IsError() ? replaced.error() : DomException();
  }
  Element* document_element = DocumentElement();
  if (!document_element) {
    return DomException(DomExceptionName::kHierarchyRequestError,
                        "There is no document element to hold the body.");
  }
  DomResult<CefRefPtr<Node>> appended = Append(body, *document_element);
  return appended.IsError() ? appended.error() : DomException();
}

Element* Document::TitleElement() const {
  for (Node* node = first_child(); node;
       node = NodeTraversal::Next(*node, this)) {
    if (node->IsElement() &&
        static_cast<Element*>(node)->HasHtmlName(Names().title)) {
      return static_cast<Element*>(node);
    }
  }
  return nullptr;
}

std::u16string Document::Title() const {
  Element* document_element = DocumentElement();
  Element* title = nullptr;
  if (IsSvgElement(document_element, Names().svg)) {
    title = SvgTitleChild(*document_element);
  } else {
    title = TitleElement();
  }
  return title ? StripAndCollapseWhitespace(title->ChildTextContent())
               : std::u16string();
}

void Document::SetTitle(std::u16string_view title) {
  const DomNames& names = Names();
  Element* document_element = DocumentElement();
  Element* element = nullptr;
  CefRefPtr<Element> made;
  if (IsSvgElement(document_element, names.svg)) {
    element = SvgTitleChild(*document_element);
    if (!element) {
      made = ElementFactory::Create(*this, names.title, names.svg_namespace);
      Insert(*made, *document_element, document_element->first_child());
      element = made.get();
    }
  } else if (document_element && document_element->IsHtmlElement()) {
    element = TitleElement();
    if (!element) {
      Element* head = Head();
      if (!head) {
        return;
      }
      made = ElementFactory::Create(*this, names.title, names.html_namespace);
      Insert(*made, *head, nullptr);
      element = made.get();
    }
  } else {
    return;
  }
  StringReplaceAll(title, *element);
}

Element* Document::GetElementById(std::u16string_view id) {
  if (id.empty()) {
    return nullptr;
  }
  return id_map_.Get(id, *this);
}

CefRefPtr<NodeList> Document::GetElementsByName(std::u16string name) {
  return LiveElementNodeList::Create(
      *this, [name = std::move(name)](const Element& element) {
        if (!element.IsHtmlElement()) {
          return false;
        }
        const std::u16string* value = element.GetAttributeValue(Names().name);
        return value && *value == name;
      });
}

void Document::ElementIdAdded(const std::u16string& id, Element& element) {
  id_map_.Add(id, element);
}

void Document::ElementIdRemoved(const std::u16string& id, Element& element) {
  id_map_.Remove(id, element);
}

std::u16string Document::BaseUrl() const {
  for (Node* node = first_child(); node;
       node = NodeTraversal::Next(*node, this)) {
    if (!node->IsElement()) {
      continue;
    }
    auto* element = static_cast<Element*>(node);
    if (!element->HasHtmlName(Names().base)) {
      continue;
    }
    if (const std::u16string* href = element->GetAttributeValue(Names().href)) {
      std::u16string resolved = ResolveUrl(url_, *href);
      return resolved.empty() ? url_ : resolved;
    }
  }
  return url_;
}

Document& Document::TemplateContentsOwner() {
  if (is_template_contents_owner_) {
    return *this;
  }
  if (!template_contents_owner_) {
    template_contents_owner_ = Create(kind_);
    template_contents_owner_->is_template_contents_owner_ = true;
  }
  return *template_contents_owner_;
}

void Document::AddObserver(DocumentObserver* observer) {
  observers_.push_back(observer);
}

bool Document::HasObserver(const DocumentObserver* observer) const {
  return std::find(observers_.begin(), observers_.end(), observer) !=
         observers_.end();
}

void Document::RemoveObserver(DocumentObserver* observer) {
  auto it = std::find(observers_.begin(), observers_.end(), observer);
  if (it == observers_.end()) {
    return;
  }
  if (notification_depth_ > 0) {
    *it = nullptr;
    observers_removed_ = true;
  } else {
    observers_.erase(it);
  }
}

void Document::EndNotification() {
  if (--notification_depth_ == 0 && observers_removed_) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), nullptr),
                     observers_.end());
    observers_removed_ = false;
  }
}

void Document::BumpDomVersion() {
  dom_version_ = NextDomVersion();
}

}  // namespace velto::renderer::dom
