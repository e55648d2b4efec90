/*
 * Turns the changes a document reports about its tree into calls on a client: child frames,
 * subresource fetches and title updates. PostConnectionSteps() derives a Load from the element's
 * attributes, which runs at once or, before Start(), joins held_. Titles take two steps: the
 * insertion and removal hooks only raise a flag, and ChildListChanged() then reads the title again
 * and compares it with title_. Until Start() is called, nothing but an iframe's release reaches
 * the client.
 */
#include "platform/renderer/frame_tree_observer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/common/string_util.h"
#include "platform/common/url_util.h"
#include "platform/renderer/dom/atom.h"
#include "platform/renderer/dom/character_data.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/html/html_text.h"

namespace velto::renderer {

namespace {

struct LoadAttributeNames {
  dom::Atom rel = dom::Atom::Intern(u"rel");
  dom::Atom src = dom::Atom::Intern(u"src");
};

// The function-local static interns the names on the first call, not during static initialization.
const LoadAttributeNames& AttributeNames() {
  static const LoadAttributeNames names;
  return names;
}

bool IsHtmlTitle(const dom::Node& node) {
  return node.IsElement() &&
         static_cast<const dom::Element&>(node).HasHtmlName(dom::Names().title);
}

// A URL attribute that names something: the attribute resolved against
// the document's base URL, else empty (missing, blank or unreadable).
std::u16string UrlAttribute(const dom::Element& element, dom::Atom name) {
  const std::u16string* value = element.GetAttributeValue(name);
  // Caught before resolving, because by URL rules an empty reference resolves to the base URL
  // itself: src="" would load the page again as an image or frame.
  if (!value || IsBlank(UTF16ToUTF8(*value))) {
    return std::u16string();
  }
  return ResolveUrl(element.document().BaseUrl(), *value);
}

bool IsStyleSheetLink(const dom::Element& link) {
  const std::u16string* rel = link.GetAttributeValue(AttributeNames().rel);
  if (!rel) {
    return false;
  }
  const std::string tokens = UTF16ToUTF8(*rel);
  // Alternate style sheets are not loaded until chosen.
  return HasToken(tokens, "stylesheet") && !HasToken(tokens, "alternate");
}

}  // namespace

FrameTreeObserver::FrameTreeObserver(CefRefPtr<dom::Document> document,
                                     Client* client)
    : document_(std::move(document)), client_(client) {
  document_->AddObserver(this);
}

// document_ holds a reference, so the document is still there to unregister from, even when
// nothing else refers to it any more.
FrameTreeObserver::~FrameTreeObserver() {
  document_->RemoveObserver(this);
}

void FrameTreeObserver::Start() {
  started_ = true;
  // Taken as already known to the browser, so only a later difference is sent.
  title_ = document_->Title();
  // Swapped into a local first: should a Run() lead back into RemovingSteps(), which erases from
  // held_, this loop's iterators stay valid.
  std::vector<Load> held;
  held.swap(held_);
  for (const Load& load : held) {
    Run(load);
  }
}

void FrameTreeObserver::InsertionSteps(dom::Node& node) {
  if (IsHtmlTitle(node) && node.IsConnected()) {
    title_element_moved_ = true;
  }
}

void FrameTreeObserver::PostConnectionSteps(dom::Node& node) {
  if (!node.IsElement()) {
    return;
  }
  std::optional<Load> load = LoadFor(static_cast<dom::Element&>(node));
  if (!load) {
    return;
  }
  if (!started_) {
    held_.push_back(std::move(*load));
    return;
  }
  Run(*load);
}

void FrameTreeObserver::RemovingSteps(dom::Node& node, dom::Node* old_parent) {
  // Without the IsConnected() test of InsertionSteps(), a title taken out of a detached tree costs
  // at most a rereading that finds the same text.
  if (IsHtmlTitle(node)) {
    title_element_moved_ = true;
    return;
  }
  if (!node.IsElement() ||
      !static_cast<dom::Element&>(node).HasHtmlName(dom::Names().iframe)) {
    return;
  }
  auto& iframe = static_cast<dom::Element&>(node);
  // An iframe gone before Start() must not get a frame later. Fetches have a null iframe and stay
  // queued, so an image removed early is still fetched.
  std::erase_if(held_,
                [&iframe](const Load& held) { return held.iframe == &iframe; });
  client_->ReleaseChildFrame(iframe);
}

void FrameTreeObserver::ChildListChanged(dom::Node& parent,
                                         const std::vector<dom::Node*>& added,
                                         const std::vector<dom::Node*>& removed,
                                         dom::Node* previous_sibling,
                                         dom::Node* next_sibling) {
  // The flag covers title elements moved within any subtree; the second test covers a title whose
  // own children were replaced.
  if (title_element_moved_ || (IsHtmlTitle(parent) && parent.IsConnected())) {
    TitleMayHaveChanged();
  }
}

void FrameTreeObserver::CharacterDataChanged(dom::CharacterData& node,
                                             const std::u16string& old_data) {
  const dom::Node* parent = node.parent();
  if (parent && IsHtmlTitle(*parent) && parent->IsConnected()) {
    TitleMayHaveChanged();
  }
}

// static
std::optional<FrameTreeObserver::Load> FrameTreeObserver::LoadFor(
    dom::Element& element) {
  const dom::DomNames& names = dom::Names();
  Load load;
  if (element.HasHtmlName(names.iframe)) {
    load.iframe = &element;
    load.url = UrlAttribute(element, AttributeNames().src);
    if (load.url.empty()) {
      load.url = u"about:blank";
    }
    if (const std::u16string* name = element.GetAttributeValue(names.name)) {
      load.name = *name;
    }
    return load;
  }
  if (element.HasHtmlName(names.img)) {
    load.type = RT_IMAGE;
    load.url = UrlAttribute(element, AttributeNames().src);
  } else if (element.HasHtmlName(names.link) && IsStyleSheetLink(element)) {
    load.type = RT_STYLESHEET;
    load.url = UrlAttribute(element, names.href);
  }
  // An element of another kind never had its url set and ends here too, like an img without a
  // usable src.
  if (load.url.empty()) {
    return std::nullopt;
  }
  return load;
}

void FrameTreeObserver::Run(const Load& load) {
  if (load.iframe) {
    client_->CreateChildFrame(*load.iframe, load.url, load.name);
  } else {
    client_->FetchSubresource(load.url, load.type);
  }
}

void FrameTreeObserver::TitleMayHaveChanged() {
  // Cleared even before Start(), or a flag raised during parsing would linger and make a later,
  // unrelated mutation read the title.
  title_element_moved_ = false;
  if (!started_) {
    return;
  }
  std::u16string title = document_->Title();
  if (title == title_) {
    return;
  }
  title_ = std::move(title);
  client_->TitleChanged(title_);
}

}  // namespace velto::renderer
