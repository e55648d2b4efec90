// A document's tree built from gumbo's parse of its markup. Gumbo parses
// the whole document at once; the builder then inserts its nodes into the
// document in tree order, each into the node that stands for its gumbo
// parent wherever that node is now, and stops after each script element
// once its text is in (as a parser reaches the script's end tag), marked
// parser-inserted. The caller runs the script, then calls Continue() again,
// now or from a later task (an external script's fetch): the builder's
// state is its own. Every insertion goes through the tree algorithms, so
// the document's hooks see iframes, images, links and scripts as they
// come.
//
// A script that moves nodes changes only where they are: the builder goes
// on filling the nodes gumbo parsed into wherever they now stand (a node a
// script removed from the document still gets its children, as a parser's
// open elements do). Where a browser's
// parser would have reparented according to the tree as the script left it
// (foster parenting next to a moved table, the adoption agency across a
// moved formatting element), gumbo's tree as parsed before any script ran
// decides instead.
#ifndef PLATFORM_RENDERER_HTML_DOCUMENT_TREE_BUILDER_H_
#define PLATFORM_RENDERER_HTML_DOCUMENT_TREE_BUILDER_H_

#include <memory>
#include <string>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "platform/renderer/dom/element.h"

// Gumbo's node, named here so that gumbo's header stays in html/.
struct GumboInternalNode;

namespace velto::renderer::dom {

class Document;
class GumboParse;
class Node;

class DocumentTreeBuilder {
 public:
  // Parses |utf8_markup| for |document| (which should be empty), reading
  // <noscript> as the document's scripting flag says. Nothing is inserted
  // until Continue().
  DocumentTreeBuilder(CefRefPtr<Document> document, std::string utf8_markup);
  ~DocumentTreeBuilder();
  DocumentTreeBuilder(const DocumentTreeBuilder&) = delete;
  DocumentTreeBuilder& operator=(const DocumentTreeBuilder&) = delete;

  // Inserts nodes up to the next script element (an HTML or SVG script,
  // with its text in, connected: a script a parser would prepare, not one
  // in a template or a removed subtree) and gives it; null once the whole
  // tree is in.
  CefRefPtr<Element> Continue();
  // The 1-based source line where the script Continue() last gave starts
  // its text (its start tag's when it has none): what its errors count
  // from.
  int script_line() const { return script_line_; }
  bool done() const { return stack_.empty(); }
  // Continue() until done, skipping the scripts.
  void RunToEnd();

  Document& document() const { return *document_; }

 private:
  struct Frame {
    // The gumbo node whose children are being inserted.
    const GumboInternalNode* gumbo;
    unsigned next = 0;
    // Where this gumbo node's children go: its node, or a template's
    // contents.
    CefRefPtr<Node> container;
    // Set for a script's frame: given back when its children are in.
    CefRefPtr<Element> script;
  };

  void InsertDoctypeIfDue(size_t document_children_done);
  // Inserts the node for |gumbo| into |parent|; false when there was none.
  bool InsertChild(const GumboInternalNode& gumbo, Node& parent);
  void Push(const GumboInternalNode* gumbo,
            CefRefPtr<Node> container,
            CefRefPtr<Element> script);

  const CefRefPtr<Document> document_;
  std::unique_ptr<GumboParse> parse_;
  std::vector<Frame> stack_;
  bool doctype_inserted_ = false;
  size_t doctype_offset_ = 0;
  // The element just made by InsertChild, with where its children go.
  CefRefPtr<Element> last_element_;
  CefRefPtr<Node> last_container_;
  int script_line_ = 0;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_HTML_DOCUMENT_TREE_BUILDER_H_
