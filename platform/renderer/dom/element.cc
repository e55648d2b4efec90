/*
 * Keeps an element's attributes in one ordered vector and routes changes to them through a shared
 * path. Setters, removers and Attr node calls update the vector first and then reach
 * HandleAttributeChanges, which refreshes the element's derived state and tells the hook and the
 * observers; AppendAttributeToNewElement takes a shorter way. Attr nodes are made only when asked
 * for, and while one is attached its value lives in the vector entry. ClassList(), Dataset() and
 * AttributeMap() hand out shared views of the element, and InsertAdjacent places nodes in or
 * around it.
 */
#include "platform/renderer/dom/element.h"

#include <utility>

#include "platform/common/ascii.h"
#include "platform/renderer/dom/attr.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_observer.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/dom_string_map.h"
#include "platform/renderer/dom/dom_token_list.h"
#include "platform/renderer/dom/name_validation.h"
#include "platform/renderer/dom/named_node_map.h"
#include "platform/renderer/dom/node_rare_data.h"
#include "platform/renderer/dom/node_tree.h"
#include "platform/renderer/dom/ordered_set.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"

namespace velto::renderer::dom {

CefRefPtr<Element> Element::Create(Document& document,
                                   Atom namespace_uri,
                                   Atom prefix,
                                   Atom local_name) {
  return CefRefPtr<Element>(
      new Element(&document, namespace_uri, prefix, local_name));
}

Element::Element(Document* document,
                 Atom namespace_uri,
                 Atom prefix,
                 Atom local_name)
    : Node(document, Type::kElement),
      namespace_uri_(namespace_uri),
      prefix_(prefix),
      local_name_(local_name) {}

// Attached nodes point at the element without owning it, so the pointer has to be cleared before
// the element goes. The value can be moved because the entry dies with the element.
Element::~Element() {
  // Attr nodes that outlive the element keep their last value.
  for (Attribute& attribute : attributes_) {
    if (attribute.node) {
      attribute.node->owner_element_ = nullptr;
      attribute.node->value_ = std::move(attribute.value);
    }
  }
}

bool Element::IsHtmlElement() const {
  return namespace_uri_ == Names().html_namespace;
}

std::u16string Element::QualifiedName() const {
  if (!prefix_) {
    return local_name_.str();
  }
  return prefix_.str() + u":" + local_name_.str();
}

// Capitals are produced only for HTML elements in an HTML document: local name "div" with prefix
// "p" gives "P:DIV". An SVG element, or an HTML element in an XML document, keeps its stored case.
std::u16string Element::TagName() const {
  if (IsHtmlElement() && document().IsHtmlDocument()) {
    if (!prefix_) {
      return local_name_.AsciiUppercase().str();
    }
    return prefix_.AsciiUppercase().str() + u":" +
           local_name_.AsciiUppercase().str();
  }
  return QualifiedName();
}

// Decides whether the methods that take a qualified name lower it before lookup or storage. The Ns
// methods do not consult it.
bool Element::LowercasesNames() const {
  return IsHtmlElement() && document().IsHtmlDocument();
}

// The pointer refers into attributes_, so it is good only until the list or that value changes.
// Null means there is no such attribute, as distinct from an empty value.
const std::u16string* Element::GetAttributeValue(Atom local_name,
                                                 Atom namespace_uri) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.Is(local_name, namespace_uri)) {
      return &attribute.value;
    }
  }
  return nullptr;
}

const Attribute* Element::FindAttribute(const Attr& attr) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.node.get() == &attr) {
      return &attribute;
    }
  }
  return nullptr;
}

const Attribute* Element::FindByQualifiedName(
    std::u16string_view qualified_name) const {
  // Backs the view once the name is lowered, so it has to outlive the first loop. The copy is made
  // only when a capital is present: "onClick" is looked up as "onclick", while "id" is used as
  // given.
  std::u16string lowered;
  if (LowercasesNames()) {
    for (char16_t c : qualified_name) {
      if (c >= u'A' && c <= u'Z') {
        lowered = ToLowerAscii(std::u16string(qualified_name));
        qualified_name = lowered;
        break;
      }
    }
  }
  // Attributes in different namespaces can share a qualified name; the first in list order is the
  // one found.
  for (const Attribute& attribute : attributes_) {
    if (attribute.QualifiedNameIs(qualified_name)) {
      return &attribute;
    }
  }
  return nullptr;
}

Attribute* Element::FindByQualifiedName(std::u16string_view qualified_name) {
  return const_cast<Attribute*>(
      static_cast<const Element*>(this)->FindByQualifiedName(qualified_name));
}

std::optional<std::u16string> Element::GetAttribute(
    std::u16string_view qualified_name) const {
  if (const Attribute* attribute = FindByQualifiedName(qualified_name)) {
    return attribute->value;
  }
  return std::nullopt;
}

std::optional<std::u16string> Element::GetAttributeNs(
    std::u16string_view namespace_uri,
    std::u16string_view local_name) const {
  // A name nothing has interned is on no element.
  Atom local = Atom::Find(local_name);
  Atom space = Atom::Find(namespace_uri);
  // An empty namespace means none, so a null space is right for it. A non-empty namespace that was
  // never interned also gives null and has to stop here, or it would match an attribute in no
  // namespace.
  if (!local || (!namespace_uri.empty() && !space)) {
    return std::nullopt;
  }
  if (const std::u16string* value = GetAttributeValue(local, space)) {
    return *value;
  }
  return std::nullopt;
}

DomException Element::SetAttribute(std::u16string_view qualified_name,
                                   std::u16string value) {
  if (!IsValidAttributeLocalName(qualified_name)) {
    return InvalidCharacter(qualified_name);
  }
  if (Attribute* attribute = FindByQualifiedName(qualified_name)) {
    // The entry keeps its own local name and namespace, which need not be those of a plain new
    // attribute. They are copied because a hook may change the list, and |value| is copied into
    // the entry so that the pointer passed on does not refer into the list.
    Atom local = attribute->local_name;
    Atom space = attribute->namespace_uri;
    std::u16string old_value = std::exchange(attribute->value, value);
    HandleAttributeChanges(local, space, &old_value, &value);
    return DomException();
  }
  std::u16string name(qualified_name);
  if (LowercasesNames()) {
    name = ToLowerAscii(std::move(name));
  }
  // The new attribute has neither prefix nor namespace: a colon in the name is not split, and the
  // whole name becomes the local name.
  Attribute attribute;
  attribute.local_name = Atom::Intern(std::u16string_view{name});
  attribute.value = std::move(value);
  AppendAttribute(std::move(attribute));
  return DomException();
}

DomException Element::SetAttributeNs(std::u16string_view namespace_uri,
                                     std::u16string_view qualified_name,
                                     std::u16string value) {
  DomResult<ExtractedName> name = ValidateAndExtract(
      namespace_uri, qualified_name, NameContext::kAttribute);
  if (name.IsError()) {
    return name.error();
  }
  SetAttributeValue(name.value().local_name, std::move(value),
                    name.value().prefix, name.value().namespace_uri);
  return DomException();
}

// A match keeps its place in the list and its old prefix; |prefix| counts only for a new entry.
// Writing an equal value still runs the change steps. The loop returns straight after them, since
// a hook may have changed the vector it walks.
void Element::SetAttributeValue(Atom local_name,
                                std::u16string value,
                                Atom prefix,
                                Atom namespace_uri) {
  for (Attribute& attribute : attributes_) {
    if (attribute.Is(local_name, namespace_uri)) {
      std::u16string old_value = std::exchange(attribute.value, value);
      HandleAttributeChanges(local_name, namespace_uri, &old_value, &value);
      return;
    }
  }
  Attribute attribute;
  attribute.namespace_uri = namespace_uri;
  attribute.prefix = prefix;
  attribute.local_name = local_name;
  attribute.value = std::move(value);
  AppendAttribute(std::move(attribute));
}

// Finds the entry by node identity, so an Attr that is not attached to this element changes
// nothing.
void Element::ChangeAttribute(const Attr& attr, const std::u16string& value) {
  for (Attribute& attribute : attributes_) {
    if (attribute.node.get() == &attr) {
      std::u16string old_value = std::exchange(attribute.value, value);
      HandleAttributeChanges(attribute.local_name, attribute.namespace_uri,
                             &old_value, &value);
      return;
    }
  }
}

// |count| is the total capacity wanted, not the number of attributes still to come.
void Element::ReserveAttributes(size_t count) {
  attributes_.reserve(count);
}

// Refreshes the id and class state and calls the element's hook, but neither bumps the document's
// version nor tells observers, so it suits only an element still being built.
void Element::AppendAttributeToNewElement(Atom namespace_uri,
                                          Atom prefix,
                                          Atom local_name,
                                          std::u16string value) {
  // The parser drops duplicates itself; a second one here would be a
  // fault of the caller, and the first one wins as in the tokenizer.
  if (GetAttributeValue(local_name, namespace_uri)) {
    return;
  }
  Attribute attribute;
  attribute.namespace_uri = namespace_uri;
  attribute.prefix = prefix;
  attribute.local_name = local_name;
  attribute.value = std::move(value);
  attributes_.push_back(std::move(attribute));
  const Attribute& added = attributes_.back();
  UpdateBookkeeping(added.local_name, added.namespace_uri, nullptr,
                    &added.value);
  // The element's own class sets its state from it (an input's value).
  AttributeChanged(added.local_name, added.namespace_uri, nullptr,
                   &added.value);
}

void Element::AppendAttribute(Attribute attribute) {
  attributes_.push_back(std::move(attribute));
  Attribute& added = attributes_.back();
  if (added.node) {
    added.node->owner_element_ = this;
  }
  // Copies: a hook may change the list under the reference.
  Atom local = added.local_name;
  Atom space = added.namespace_uri;
  std::u16string value = added.value;
  HandleAttributeChanges(local, space, nullptr, &value);
}

// |index| must be in range. The entry leaves the list before the change steps run, so hooks and
// observers see the element without it, and the local copy keeps the old value alive for them.
void Element::RemoveAttributeAt(size_t index) {
  Attribute removed = std::move(attributes_[index]);
  attributes_.erase(attributes_.begin() + static_cast<ptrdiff_t>(index));
  if (removed.node) {
    removed.node->owner_element_ = nullptr;
    // Copied, not moved: the change steps below still read removed.value.
    removed.node->value_ = removed.value;
  }
  HandleAttributeChanges(removed.local_name, removed.namespace_uri,
                         &removed.value, nullptr);
}

void Element::RemoveAttribute(std::u16string_view qualified_name) {
  if (const Attribute* attribute = FindByQualifiedName(qualified_name)) {
    // The vector is contiguous, so the entry's distance from data() is its index.
    RemoveAttributeAt(static_cast<size_t>(attribute - attributes_.data()));
  }
}

void Element::RemoveAttributeNs(std::u16string_view namespace_uri,
                                std::u16string_view local_name) {
  Atom local = Atom::Find(local_name);
  Atom space = Atom::Find(namespace_uri);
  if (!local || (!namespace_uri.empty() && !space)) {
    return;
  }
  RemoveAttributeValue(local, space);
}

void Element::RemoveAttributeValue(Atom local_name, Atom namespace_uri) {
  for (size_t i = 0; i < attributes_.size(); ++i) {
    if (attributes_[i].Is(local_name, namespace_uri)) {
      RemoveAttributeAt(i);
      return;
    }
  }
}

// On a present attribute, no force or false removes it and true keeps it as it is. On a missing
// one, no force or true adds it with an empty value and false does nothing. The result tells
// whether the attribute is there afterwards.
DomResult<bool> Element::ToggleAttribute(std::u16string_view qualified_name,
                                         std::optional<bool> force) {
  if (!IsValidAttributeLocalName(qualified_name)) {
    return InvalidCharacter(qualified_name);
  }
  if (const Attribute* attribute = FindByQualifiedName(qualified_name)) {
    if (!force.value_or(false)) {
      RemoveAttributeAt(static_cast<size_t>(attribute - attributes_.data()));
      return false;
    }
    return true;
  }
  if (!force.value_or(true)) {
    return false;
  }
  std::u16string name(qualified_name);
  if (LowercasesNames()) {
    name = ToLowerAscii(std::move(name));
  }
  Attribute attribute;
  attribute.local_name = Atom::Intern(std::u16string_view{name});
  AppendAttribute(std::move(attribute));
  return true;
}

bool Element::HasAttribute(std::u16string_view qualified_name) const {
  return FindByQualifiedName(qualified_name) != nullptr;
}

bool Element::HasAttributeNs(std::u16string_view namespace_uri,
                             std::u16string_view local_name) const {
  return GetAttributeNs(namespace_uri, local_name).has_value();
}

std::vector<std::u16string> Element::GetAttributeNames() const {
  std::vector<std::u16string> names;
  names.reserve(attributes_.size());
  for (const Attribute& attribute : attributes_) {
    names.push_back(attribute.QualifiedName());
  }
  return names;
}

// Stores the node in the entry, so later calls return the same object. The node starts with an
// empty value of its own, because the entry holds the real one until RemoveAttributeAt,
// SetAttributeNode or the destructor detaches the node and hands the value over.
CefRefPtr<Attr> Element::EnsureAttr(Attribute& attribute) {
  if (!attribute.node) {
    attribute.node = Attr::Create(document(), attribute.namespace_uri,
                                  attribute.prefix, attribute.local_name, u"");
    attribute.node->owner_element_ = this;
  }
  return attribute.node;
}

CefRefPtr<Attr> Element::AttrAt(size_t index) {
  return index < attributes_.size() ? EnsureAttr(attributes_[index]) : nullptr;
}

CefRefPtr<Attr> Element::GetAttributeNode(std::u16string_view qualified_name) {
  Attribute* attribute = FindByQualifiedName(qualified_name);
  return attribute ? EnsureAttr(*attribute) : nullptr;
}

CefRefPtr<Attr> Element::GetAttributeNodeNs(std::u16string_view namespace_uri,
                                            std::u16string_view local_name) {
  Atom local = Atom::Find(local_name);
  Atom space = Atom::Find(namespace_uri);
  if (!local || (!namespace_uri.empty() && !space)) {
    return nullptr;
  }
  for (Attribute& attribute : attributes_) {
    if (attribute.Is(local, space)) {
      return EnsureAttr(attribute);
    }
  }
  return nullptr;
}

DomResult<CefRefPtr<Attr>> Element::SetAttributeNode(CefRefPtr<Attr> attr) {
  // Tested before Adopt, so a refused attribute also stays in its own document.
  if (attr->owner_element() && attr->owner_element() != this) {
    return DomException(DomExceptionName::kInUseAttributeError,
                        "The attribute is another element's.");
  }
  // An Attr from another document comes with its element's document.
  Adopt(*attr, document());
  for (size_t i = 0; i < attributes_.size(); ++i) {
    Attribute& old = attributes_[i];
    if (!old.Is(attr->local_name(), attr->namespace_uri())) {
      continue;
    }
    // Setting the node that is already in place is no change, so no change steps run.
    if (old.node == attr) {
      return attr;
    }
    // "Replace": the new entry takes the old one's place.
    CefRefPtr<Attr> old_node = EnsureAttr(old);
    // Both values are read before any owner changes: old_value goes to the detached node, and
    // |value| is in the entry by the time attr gets this element as its owner. The locals also
    // give the change steps strings that do not refer into the list.
    std::u16string old_value = old.value;
    std::u16string value = attr->Value();
    old_node->owner_element_ = nullptr;
    old_node->value_ = old_value;
    old.prefix = attr->prefix();
    old.value = value;
    old.node = attr;
    attr->owner_element_ = this;
    HandleAttributeChanges(attr->local_name(), attr->namespace_uri(),
                           &old_value, &value);
    return old_node;
  }
  Attribute attribute;
  attribute.namespace_uri = attr->namespace_uri();
  attribute.prefix = attr->prefix();
  attribute.local_name = attr->local_name();
  attribute.value = attr->Value();
  attribute.node = attr;
  AppendAttribute(std::move(attribute));
  // A null node without an error means that nothing was replaced.
  return CefRefPtr<Attr>();
}

DomResult<CefRefPtr<Attr>> Element::RemoveAttributeNode(Attr& attr) {
  for (size_t i = 0; i < attributes_.size(); ++i) {
    if (attributes_[i].node.get() == &attr) {
      // RemoveAttributeAt drops the list's reference to the node; this one keeps it alive to be
      // returned.
      CefRefPtr<Attr> keep(&attr);
      RemoveAttributeAt(i);
      return keep;
    }
  }
  return DomException(DomExceptionName::kNotFoundError,
                      "The attribute is not this element's.");
}

// A null old_value means the attribute is new, and a null value that it was removed. An id or
// class in a namespace is an ordinary attribute and has no effect here.
void Element::UpdateBookkeeping(Atom local_name,
                                Atom namespace_uri,
                                const std::u16string* old_value,
                                const std::u16string* value) {
  const DomNames& names = Names();
  if (namespace_uri) {
    return;
  }
  if (local_name == names.id) {
    // Ids are reported to the document only while the element is connected, and empty ones not at
    // all. Changing id from "a" to "b" withdraws "a" and then adds "b"; removing the attribute
    // does only the first step.
    if (IsConnected()) {
      if (old_value && !old_value->empty()) {
        document().ElementIdRemoved(*old_value, *this);
      }
      if (value && !value->empty()) {
        document().ElementIdAdded(*value, *this);
      }
    }
  } else if (local_name == names.class_) {
    class_names_ =
        value ? ParseOrderedSet(*value) : std::vector<std::u16string>();
  }
}

void Element::HandleAttributeChanges(Atom local_name,
                                     Atom namespace_uri,
                                     const std::u16string* old_value,
                                     const std::u16string* value) {
  // A hook or observer may drop the last other reference to the element; this one keeps it alive
  // to the end of the call.
  CefRefPtr<Element> keep(this);
  Document& document = this->document();
  document.BumpDomVersion();
  // Runs before the hook and the observers, so that they already find the new class names and id.
  // The document was taken above, so a hook that moves the element elsewhere does not change whose
  // observers are told.
  UpdateBookkeeping(local_name, namespace_uri, old_value, value);
  AttributeChanged(local_name, namespace_uri, old_value, value);
  document.NotifyObservers([&](DocumentObserver& observer) {
    observer.AttributeChangeSteps(*this, local_name, old_value, value,
                                  namespace_uri);
  });
}

const std::u16string* Element::Id() const {
  return GetAttributeValue(Names().id);
}

bool Element::HasClass(std::u16string_view name) const {
  for (const std::u16string& class_name : class_names_) {
    if (class_name == name) {
      return true;
    }
  }
  return false;
}

// The rare data holds a plain pointer: the list owns a reference to the element, and an owning
// pointer back would form a cycle. While a caller holds the list, each call returns the same
// object. When the list dies its destructor clears the pointer, and the next call makes a new one.
CefRefPtr<DomTokenList> Element::ClassList() {
  NodeRareData& rare = EnsureRareData();
  if (rare.class_list) {
    return rare.class_list;
  }
  CefRefPtr<DomTokenList> list = DomTokenList::Create(*this, Names().class_);
  rare.class_list = list.get();
  return list;
}

CefRefPtr<DomStringMap> Element::Dataset() {
  NodeRareData& rare = EnsureRareData();
  if (rare.dataset) {
    return rare.dataset;
  }
  CefRefPtr<DomStringMap> map = DomStringMap::Create(*this);
  rare.dataset = map.get();
  return map;
}

CefRefPtr<NamedNodeMap> Element::AttributeMap() {
  NodeRareData& rare = EnsureRareData();
  if (rare.attribute_map) {
    return rare.attribute_map;
  }
  CefRefPtr<NamedNodeMap> map = NamedNodeMap::Create(*this);
  rare.attribute_map = map.get();
  return map;
}

// Success can carry a null node: beforebegin and afterend need a parent, and without one nothing
// is inserted and no error is given. An unknown position is a SyntaxError. Positions match in any
// ASCII case.
DomResult<Node*> Element::InsertAdjacent(std::u16string_view where,
                                         CefRefPtr<Node> node) {
  auto result = [](DomResult<CefRefPtr<Node>> inserted) -> DomResult<Node*> {
    if (inserted.IsError()) {
      return inserted.error();
    }
    return inserted.value().get();
  };
  if (EqualsIgnoringAsciiCase(where, u"beforebegin")) {
    if (!parent()) {
      // The cast gives the null its pointer type, so that it becomes the result's value.
      return static_cast<Node*>(nullptr);
    }
    return result(PreInsert(std::move(node), *parent(), this));
  }
  if (EqualsIgnoringAsciiCase(where, u"afterbegin")) {
    return result(PreInsert(std::move(node), *this, first_child()));
  }
  if (EqualsIgnoringAsciiCase(where, u"beforeend")) {
    return result(PreInsert(std::move(node), *this, nullptr));
  }
  if (EqualsIgnoringAsciiCase(where, u"afterend")) {
    if (!parent()) {
      return static_cast<Node*>(nullptr);
    }
    // When the element is the last child, next_sibling() is null and the node is appended to the
    // parent, as for beforeend.
    return result(PreInsert(std::move(node), *parent(), next_sibling()));
  }
  return DomException(DomExceptionName::kSyntaxError,
                      "The position is not beforebegin, afterbegin, "
                      "beforeend or afterend.");
}

DomResult<Element*> Element::InsertAdjacentElement(std::u16string_view where,
                                                   CefRefPtr<Element> element) {
  DomResult<Node*> inserted = InsertAdjacent(where, element);
  if (inserted.IsError()) {
    return inserted.error();
  }
  // The cast holds because a non-null result is the node passed in, which is an Element; null
  // stays null.
  return static_cast<Element*>(inserted.value());
}

DomException Element::InsertAdjacentText(std::u16string_view where,
                                         std::u16string data) {
  DomResult<Node*> inserted =
      InsertAdjacent(where, Text::Create(document(), std::move(data)));
  // The null result of a position without a parent counts as success here, and the new text node
  // is simply released.
  return inserted.IsError() ? inserted.error() : DomException();
}

}  // namespace velto::renderer::dom
