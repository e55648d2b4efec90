// A document: the root of its tree, the node document of its nodes, the
// factory of new ones, and the fields the bindings read (URL, character
// set, content type, compat mode, ready state, current script).
//
// Lifetime: references to the document from outside (the frame, script
// wrappers, C++ callers) are its ScriptWrappable count; each node whose
// node document it is counts apart, in node_references_. When the outside
// references end the document drops its tree (removes its children), so
// that no cycle of document and children outlives them; the nodes that
// something still holds survive, detached, and keep the document until
// they go too.
#ifndef PLATFORM_RENDERER_DOM_DOCUMENT_H_
#define PLATFORM_RENDERER_DOM_DOCUMENT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/atom.h"
#include "platform/renderer/dom/events/document_event_parent.h"
#include "platform/renderer/dom/id_map.h"
#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

class Attr;
class CdataSection;
class Comment;
class DocumentFragment;
class DocumentObserver;
class DocumentType;
class DomImplementation;
class Element;
class HtmlCollection;
class NodeList;
class ProcessingInstruction;
class Text;

class Document : public Node {
 public:
  enum class Kind { kHtml, kXml };
  enum class CompatMode { kNoQuirks, kQuirks, kLimitedQuirks };
  enum class ReadyState { kLoading, kInteractive, kComplete };

  // An HTML document ("text/html") or an XML one ("application/xml"),
  // at about:blank, UTF-8, no-quirks.
  static CefRefPtr<Document> Create(Kind kind = Kind::kHtml);

  bool IsHtmlDocument() const { return kind_ == Kind::kHtml; }
  const std::u16string& url() const { return url_; }
  void set_url(std::u16string url) { url_ = std::move(url); }
  const std::u16string& character_set() const { return character_set_; }
  void set_character_set(std::u16string name) {
    character_set_ = std::move(name);
  }
  const std::u16string& content_type() const { return content_type_; }
  void set_content_type(std::u16string type) {
    content_type_ = std::move(type);
  }
  CompatMode compat_mode() const { return compat_mode_; }
  // Class matching depends on it, so cached collections go.
  void set_compat_mode(CompatMode mode) {
    compat_mode_ = mode;
    BumpDomVersion();
  }
  // "BackCompat" in quirks mode, else "CSS1Compat".
  std::u16string CompatModeName() const;
  ReadyState ready_state() const { return ready_state_; }
  void set_ready_state(ReadyState state) { ready_state_ = state; }
  // document.currentScript: the script element whose script runs now, set
  // by whoever runs it and put back after; held only while it runs.
  Element* current_script() const { return current_script_.get(); }
  void set_current_script(CefRefPtr<Element> script);
  // Whether scripting is enabled for the document's nodes: the parser reads
  // <noscript> as text and the serializer writes it back as such.
  bool scripting_enabled() const { return scripting_enabled_; }
  void set_scripting_enabled(bool enabled) { scripting_enabled_ = enabled; }

  // The factory methods. Names are checked as the standard says.
  DomResult<CefRefPtr<Element>> CreateElement(std::u16string_view local_name);
  DomResult<CefRefPtr<Element>> CreateElementNs(
      std::u16string_view namespace_uri,
      std::u16string_view qualified_name);
  CefRefPtr<Text> CreateTextNode(std::u16string data);
  CefRefPtr<Comment> CreateComment(std::u16string data);
  // NotSupportedError in an HTML document; InvalidCharacterError for data
  // holding "]]>".
  DomResult<CefRefPtr<CdataSection>> CreateCdataSection(std::u16string data);
  DomResult<CefRefPtr<ProcessingInstruction>> CreateProcessingInstruction(
      std::u16string target,
      std::u16string data);
  CefRefPtr<DocumentFragment> CreateDocumentFragment();
  DomResult<CefRefPtr<Attr>> CreateAttribute(std::u16string_view local_name);
  DomResult<CefRefPtr<Attr>> CreateAttributeNs(
      std::u16string_view namespace_uri,
      std::u16string_view qualified_name);
  // NotSupportedError for a document.
  DomResult<CefRefPtr<Node>> ImportNode(Node& node, bool deep);
  DomResult<CefRefPtr<Node>> AdoptNode(CefRefPtr<Node> node);
  CefRefPtr<DomImplementation> Implementation();

  // The queries.
  DocumentType* Doctype() const;
  Element* DocumentElement() const;
  Element* Head() const;
  // "The body element": the html element's first body or frameset child.
  Element* Body() const;
  // HierarchyRequestError for an element other than body or frameset, or
  // when there is no document element to hold it.
  DomException SetBody(CefRefPtr<Element> body);
  // The title element's text with whitespace stripped and collapsed.
  std::u16string Title() const;
  void SetTitle(std::u16string_view title);
  Element* TitleElement() const;
  // The first element in tree order with this id.
  Element* GetElementById(std::u16string_view id);
  // The live list of HTML elements whose name attribute is |name|.
  CefRefPtr<NodeList> GetElementsByName(std::u16string name);
  // The first base element's href resolved against the URL, else the URL.
  std::u16string BaseUrl() const;

  // The document that owns templates' contents: a document of its own,
  // made on first use (its own for a document that is one).
  Document& TemplateContentsOwner();

  // The mutation hooks. An observer must be removed before it goes; it may
  // be removed (or others added) from within a hook.
  void AddObserver(DocumentObserver* observer);
  void RemoveObserver(DocumentObserver* observer);
  bool has_observers() const { return !observers_.empty(); }
  bool HasObserver(const DocumentObserver* observer) const;
  template <class Function>
  void NotifyObservers(const Function& function);

  // Changes whenever the document's trees change (nodes, attributes); live
  // collections keep their caches while it stays.
  uint64_t dom_version() const { return dom_version_; }
  void BumpDomVersion();

  // The id map's upkeep, for connected elements.
  void ElementIdAdded(const std::u16string& id, Element& element);
  void ElementIdRemoved(const std::u16string& id, Element& element);

  // Unique among the process's documents, never 0.
  uint64_t serial() const { return serial_; }

  // How many nodes this is the node document of (tests count them).
  uint32_t node_references() const { return node_references_; }

  // Its window while it has a browsing context: the parent of its events
  // but load.
  DocumentEventParent& event_parent() { return event_parent_; }
  const DocumentEventParent& event_parent() const { return event_parent_; }

  // Node methods:
  std::u16string NodeName() const override { return u"#document"; }

  // EventTarget methods:
  EventTarget* GetTheParent(const Event& event) override {
    return event_parent_.GetTheParent(event);
  }

  // ScriptWrappable methods:
  // A document with a browsing context keeps what script put on its nodes
  // while it is the frame's, reachable from script or not.
  bool KeepsWrapperGroupAlive() override {
    return event_parent_.window() != nullptr;
  }

 protected:
  explicit Document(Kind kind);
  ~Document() override;

  // ScriptWrappable methods:
  void LastReferenceReleased() const override;

 private:
  friend class Node;

  void AddNodeReference() { ++node_references_; }
  void ReleaseNodeReference();
  void DropTree();
  void EndNotification();

  const Kind kind_;
  const uint64_t serial_;
  std::u16string url_ = u"about:blank";
  std::u16string character_set_ = u"UTF-8";
  std::u16string content_type_;
  CompatMode compat_mode_ = CompatMode::kNoQuirks;
  ReadyState ready_state_ = ReadyState::kComplete;
  bool scripting_enabled_ = false;
  CefRefPtr<Element> current_script_;

  uint32_t node_references_ = 0;
  bool dropping_tree_ = false;
  uint64_t dom_version_ = 0;
  IdMap id_map_;
  std::vector<DocumentObserver*> observers_;
  int notification_depth_ = 0;
  bool observers_removed_ = false;
  // Held: a template's contents keep their owner through their nodes.
  CefRefPtr<Document> template_contents_owner_;
  bool is_template_contents_owner_ = false;
  DomImplementation* implementation_ = nullptr;
  DocumentEventParent event_parent_;

  friend class DomImplementation;
};

template <class Function>
void Document::NotifyObservers(const Function& function) {
  if (observers_.empty()) {
    return;
  }
  ++notification_depth_;
  // By index: a hook may add observers; one removed meanwhile is nulled.
  for (size_t i = 0; i < observers_.size(); ++i) {
    if (DocumentObserver* observer = observers_[i]) {
      function(*observer);
    }
  }
  EndNotification();
}

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_DOCUMENT_H_
