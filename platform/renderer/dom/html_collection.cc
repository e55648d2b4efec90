/*
 * Builds live element lists over a root node and looks elements up in them by id or name. The
 * factories turn their arguments into a filter, and the collection gives root, scope and filter to
 * its ElementListCache, which length() and Item() read. The name lookups walk the list through
 * those two. A collection holds a reference to its root, while the root's rare data points back at
 * the children list and the owned list without owning them, so the destructor has to clear those
 * pointers.
 */
#include "platform/renderer/dom/html_collection.h"

#include <algorithm>
#include <utility>

#include "platform/common/ascii.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/node_rare_data.h"
#include "platform/renderer/dom/ordered_set.h"

namespace velto::renderer::dom {

CefRefPtr<HtmlCollection> HtmlCollection::Create(
    Node& root,
    Scope scope,
    ElementListCache::Filter filter) {
  return CefRefPtr<HtmlCollection>(
      new HtmlCollection(root, scope, std::move(filter)));
}

CefRefPtr<HtmlCollection> HtmlCollection::CreateChildren(Node& parent) {
  CefRefPtr<HtmlCollection> collection =
      Create(parent, Scope::kChildren, nullptr);
  collection->is_children_ = true;
  // A plain pointer: a reference here would form a cycle with root_, and neither node nor list
  // would be freed.
  parent.EnsureRareData().children = collection.get();
  return collection;
}

CefRefPtr<HtmlCollection> HtmlCollection::OwnedList(
    Node& root,
    ElementListCache::Filter filter) {
  // |filter| counts only for the call that makes the list. While that list lives, later calls get
  // it back and their filter is dropped.
  if (NodeRareData* rare = root.rare_data(); rare && rare->owned_list) {
    return CefRefPtr<HtmlCollection>(rare->owned_list);
  }
  CefRefPtr<HtmlCollection> collection =
      Create(root, Scope::kDescendants, std::move(filter));
  collection->is_owned_list_ = true;
  root.EnsureRareData().owned_list = collection.get();
  return collection;
}

CefRefPtr<HtmlCollection> HtmlCollection::ByTagName(
    Node& root,
    std::u16string_view qualified_name) {
  if (qualified_name == u"*") {
    return Create(root, Scope::kDescendants, nullptr);
  }
  // Interned, not looked up: the list is live, and an element of a name
  // nothing has yet may come later.
  std::u16string name(qualified_name);
  // Both spellings are kept because the choice falls per element: "DIV" finds "div" among HTML
  // elements of an HTML document, but "DIV" as written among others, such as SVG ones.
  std::u16string lowered_name = ToLowerAscii(name);
  const Atom exact = Atom::Intern(std::u16string_view{name});
  const Atom lowered = Atom::Intern(std::u16string_view{lowered_name});
  const Atom html = Names().html_namespace;
  // Captured by value, since the filter outlives this call and the caller's string view.
  return Create(root, Scope::kDescendants, [=](const Element& element) {
    const bool folds =
        element.namespace_uri() == html && element.document().IsHtmlDocument();
    // Without a prefix the qualified name is the local name, so comparing atoms is enough. With
    // one, the full strings are compared.
    if (!element.prefix()) {
      Atom wanted = folds ? lowered : exact;
      return wanted && element.local_name() == wanted;
    }
    return element.QualifiedName() == (folds ? lowered_name : name);
  });
}

CefRefPtr<HtmlCollection> HtmlCollection::ByTagNameNs(
    Node& root,
    std::u16string_view namespace_uri,
    std::u16string_view local_name) {
  const bool any_namespace = namespace_uri == u"*";
  const bool any_name = local_name == u"*";
  // Interned: the list is live (see ByTagName).
  const Atom space = Atom::Intern(namespace_uri);
  const Atom local = Atom::Intern(local_name);
  return Create(root, Scope::kDescendants, [=](const Element& element) {
    return (any_namespace || element.namespace_uri() == space) &&
           (any_name || element.local_name() == local);
  });
}

CefRefPtr<HtmlCollection> HtmlCollection::ByClassName(
    Node& root,
    std::u16string_view class_names) {
  std::vector<std::u16string> classes = ParseOrderedSet(class_names);
  return Create(
      root, Scope::kDescendants,
      [classes = std::move(classes)](const Element& element) {
        // all_of over no classes is true, so without this test an empty argument would match every
        // element instead of none.
        if (classes.empty()) {
          return false;
        }
        const bool quirks =
            element.document().compat_mode() == Document::CompatMode::kQuirks;
        const std::vector<std::u16string>& own = element.class_names();
        // Order and extra classes don't matter: "a b" matches an element with class="b c a".
        return std::all_of(
            classes.begin(), classes.end(), [&](const std::u16string& wanted) {
              return std::any_of(
                  own.begin(), own.end(), [&](const std::u16string& name) {
                    return quirks ? EqualsIgnoringAsciiCase(name, wanted)
                                  : name == wanted;
                  });
            });
      });
}

HtmlCollection::HtmlCollection(Node& root,
                               Scope scope,
                               ElementListCache::Filter filter)
    : root_(&root), cache_(root, scope, std::move(filter)) {}

HtmlCollection::~HtmlCollection() {
  // root_ is still held here, as members are destroyed only after this body.
  NodeRareData* rare = root_->rare_data();
  if (!rare) {
    return;
  }
  // Compared with this first, so that a list that has been replaced doesn't clear the pointer to
  // its successor.
  if (is_children_ && rare->children == this) {
    rare->children = nullptr;
  }
  if (is_owned_list_ && rare->owned_list == this) {
    rare->owned_list = nullptr;
  }
}

Element* HtmlCollection::NamedItem(std::u16string_view key) {
  if (key.empty()) {
    return nullptr;
  }
  const Atom name_attribute = Names().name;
  const size_t count = length();
  for (size_t i = 0; i < count; ++i) {
    Element* element = Item(i);
    // Id and name are both tried before moving on, so an earlier element's name wins over a later
    // element's id.
    const std::u16string* id = element->Id();
    if (id && *id == key) {
      return element;
    }
    if (element->IsHtmlElement()) {
      const std::u16string* name = element->GetAttributeValue(name_attribute);
      if (name && *name == key) {
        return element;
      }
    }
  }
  return nullptr;
}

std::vector<std::u16string> HtmlCollection::SupportedPropertyNames() {
  std::vector<std::u16string> names;
  // The linear search keeps the order of first appearance. Missing and empty values are skipped.
  auto add = [&](const std::u16string* name) {
    if (name && !name->empty() &&
        std::find(names.begin(), names.end(), *name) == names.end()) {
      names.push_back(*name);
    }
  };
  const size_t count = length();
  for (size_t i = 0; i < count; ++i) {
    Element* element = Item(i);
    add(element->Id());
    if (element->IsHtmlElement()) {
      add(element->GetAttributeValue(Names().name));
    }
  }
  return names;
}

ScriptWrappable* HtmlCollection::GetWrapperGroupRoot() {
  return root_->GetWrapperGroupRoot();
}

}  // namespace velto::renderer::dom
