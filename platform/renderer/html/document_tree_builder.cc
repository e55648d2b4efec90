/*
 * Replays a finished gumbo parse into a live document, pausing at connected scripts. The
 * constructor parses the markup, settles the compat mode and pushes the document as the bottom
 * frame of stack_. Continue() walks the gumbo tree with that stack; InsertChild() makes one node
 * at a time and leaves in last_element_ and last_container_ what Continue() needs to descend. As
 * the position is kept in stack_ and not in the call stack, the walk can be left at a script and
 * resumed later. The frames point into the tree parse_ owns, so parse_ has to stay as long as they
 * do.
 */
#include "platform/renderer/html/document_tree_builder.h"

#include <utility>

#include "platform/common/string_util.h"
#include "platform/renderer/dom/doctype_compat_mode.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element_factory.h"
#include "platform/renderer/dom/html_script_element.h"
#include "platform/renderer/dom/html_template_element.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "platform/renderer/html/gumbo_node_reader.h"
#include "platform/renderer/html/gumbo_parse.h"

namespace velto::renderer::dom {

namespace {

// Where the doctype token starts: comments before it in the source go
// before it in the document.
size_t DoctypeOffset(const std::string& markup) {
  // The match ignores ASCII case: for "<!-- a --><!DOCTYPE html>" the result is 10. The loop bound
  // is a sum because a subtraction would wrap around for markup shorter than the nine characters
  // sought.
  constexpr std::string_view kDoctype = "<!doctype";
  for (size_t i = 0; i + kDoctype.size() <= markup.size(); ++i) {
    size_t j = 0;
    while (j < kDoctype.size()) {
      char c = markup[i + j];
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
      if (c != kDoctype[j]) {
        break;
      }
      ++j;
    }
    if (j == kDoctype.size()) {
      return i;
    }
  }
  // Without a doctype this value goes unused, since the constructor then sets doctype_inserted_ at
  // once.
  return 0;
}

size_t SourceOffset(const GumboNode& node) {
  switch (node.type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
      return node.v.element.start_pos.offset;
    case GUMBO_NODE_DOCUMENT:
      return 0;
    default:
      return node.v.text.start_pos.offset;
  }
}

// node.v is a union, so only a document, element or template may come here; Push() gets no other
// kind.
const GumboVector& ChildrenOf(const GumboNode& node) {
  return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children
                                          : node.v.element.children;
}

Document::CompatMode CompatModeOf(GumboQuirksModeEnum mode) {
  switch (mode) {
    case GUMBO_DOCTYPE_QUIRKS:
      return Document::CompatMode::kQuirks;
    case GUMBO_DOCTYPE_LIMITED_QUIRKS:
      return Document::CompatMode::kLimitedQuirks;
    case GUMBO_DOCTYPE_NO_QUIRKS:
      break;
  }
  return Document::CompatMode::kNoQuirks;
}

int ScriptLine(const GumboNode& script) {
  const GumboVector& children = script.v.element.children;
  if (children.length > 0) {
    const auto& first = *static_cast<const GumboNode*>(children.data[0]);
    if (first.type == GUMBO_NODE_TEXT || first.type == GUMBO_NODE_WHITESPACE ||
        first.type == GUMBO_NODE_CDATA) {
      return static_cast<int>(first.v.text.start_pos.line);
    }
  }
  return static_cast<int>(script.v.element.start_pos.line);
}

// HasHtmlName() would miss SVG scripts, which have the same local name in another namespace.
bool IsScript(const Element& element) {
  const DomNames& names = Names();
  return element.local_name() == names.script &&
         (element.namespace_uri() == names.html_namespace ||
          element.namespace_uri() == names.svg_namespace);
}

}  // namespace

DocumentTreeBuilder::DocumentTreeBuilder(CefRefPtr<Document> document,
                                         std::string utf8_markup)
    : document_(std::move(document)) {
  // Has to be read before the next statement moves the markup away.
  doctype_offset_ = DoctypeOffset(utf8_markup);
  parse_ = std::make_unique<GumboParse>(std::move(utf8_markup),
                                        document_->scripting_enabled());
  const GumboDocument& parsed = parse_->output().document->v.document;
  // Gumbo 0.10.1's own test of the public identifier lists never matches
  // (in either case), so only its other reasons for quirks (no doctype, a
  // malformed one, another name) are taken from it.
  Document::CompatMode mode = CompatModeOf(parsed.doc_type_quirks_mode);
  // Quirks mode found by gumbo stands; a limited-quirks or no-quirks result is worked out again
  // from the identifiers.
  if (parsed.has_doctype && mode != Document::CompatMode::kQuirks) {
    mode = CompatModeForDoctype(UTF8ToUTF16(parsed.name),
                                UTF8ToUTF16(parsed.public_identifier),
                                UTF8ToUTF16(parsed.system_identifier));
  }
  document_->set_compat_mode(mode);
  doctype_inserted_ = !parsed.has_doctype;
  Push(parse_->output().document, document_, nullptr);
}

// Defaulted here, where GumboParse is a complete type, as the unique_ptr to it needs for deletion.
DocumentTreeBuilder::~DocumentTreeBuilder() = default;

void DocumentTreeBuilder::Push(const GumboNode* gumbo,
                               CefRefPtr<Node> container,
                               CefRefPtr<Element> script) {
  Frame frame;
  frame.gumbo = gumbo;
  frame.container = std::move(container);
  frame.script = std::move(script);
  stack_.push_back(std::move(frame));
}

void DocumentTreeBuilder::InsertDoctypeIfDue(size_t next_offset) {
  // |next_offset| is where the document's next child starts in the source. With a comment at 0,
  // the doctype at 10 and <html> at 25, the comment (0 <= 10) goes in first, and 25 then brings in
  // the doctype ahead of the html element.
  if (doctype_inserted_ || next_offset <= doctype_offset_) {
    return;
  }
  doctype_inserted_ = true;
  const GumboDocument& parsed = parse_->output().document->v.document;
  CefRefPtr<DocumentType> doctype =
      DocumentType::Create(*document_, UTF8ToUTF16(parsed.name),
                           UTF8ToUTF16(parsed.public_identifier),
                           UTF8ToUTF16(parsed.system_identifier));
  // A refusal, as when the document already has a doctype, is dropped and the build goes on.
  Append(doctype, *document_).IsError();
}

bool DocumentTreeBuilder::InsertChild(const GumboNode& gumbo, Node& parent) {
  // Text and comments leave both null, which tells Continue() that there is nothing to descend
  // into; a value left from an earlier child would send it into the wrong node.
  last_element_ = nullptr;
  last_container_ = nullptr;
  // Taken from the parent and not from document_, because a template's contents can belong to a
  // document of their own.
  Document& document = parent.document();
  switch (gumbo.type) {
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
      std::optional<std::u16string> noscript_text =
          parse_->RawNoscriptText(gumbo.v.element);
      CefRefPtr<Element> element = GumboNodeReader::CreateElement(
          gumbo.v.element, document, noscript_text ? Names().noscript : Atom());
      if (!element) {
        return false;
      }
      // Must come before Insert(): by HTML's rules a script without a parser document is prepared
      // when it is connected or gets its text, so it would run by itself instead of waiting for
      // Continue() to give it to the caller.
      if (element->HasHtmlName(Names().script)) {
        static_cast<HtmlScriptElement*>(element.get())
            ->SetParserDocument(document_.get());
      }
      // A document holds a single element child, so gumbo's root is refused if there is one
      // already. Returning false makes Continue() pass over the whole subtree.
      if (parent.IsDocument() &&
          EnsurePreInsertionValidity(*element, parent, nullptr).IsError()) {
        return false;
      }
      Insert(*element, parent, nullptr);
      // last_container_ stays null on this path, so Continue() does not walk gumbo's children of
      // the noscript on top of its raw text.
      if (noscript_text) {
        if (!noscript_text->empty()) {
          Insert(*Text::Create(document, std::move(*noscript_text)), *element,
                 nullptr);
        }
        last_element_ = element;
        return true;
      }
      // Children of a template go into its contents, which are not connected; that is why
      // Continue() does not give out the scripts among them.
      last_container_ =
          element->HasHtmlName(Names().template_)
              ? CefRefPtr<Node>(
                    &static_cast<HtmlTemplateElement*>(element.get())
                         ->Content())
              : CefRefPtr<Node>(element);
      last_element_ = std::move(element);
      return true;
    }
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA: {
      // The DOM allows no Text directly under a document, so whitespace between its top-level
      // nodes is dropped.
      if (parent.IsDocument()) {
        return false;
      }
      // "Insert a character": into the Text node before the insertion
      // point, if there is one.
      if (Node* last = parent.last_child();
          last && last->type() == Node::Type::kText) {
        static_cast<Text*>(last)->AppendData(UTF8ToUTF16(gumbo.v.text.text));
        return true;
      }
      Insert(*GumboNodeReader::CreateCharacterData(gumbo, document), parent,
             nullptr);
      return true;
    }
    case GUMBO_NODE_COMMENT: {
      CefRefPtr<Node> comment =
          GumboNodeReader::CreateCharacterData(gumbo, document);
      Insert(*comment, parent, nullptr);
      return true;
    }
    case GUMBO_NODE_DOCUMENT:
      break;
  }
  return false;
}

CefRefPtr<Element> DocumentTreeBuilder::Continue() {
  while (!stack_.empty()) {
    Frame& frame = stack_.back();
    const bool at_document = stack_.size() == 1;
    const GumboVector& children = ChildrenOf(*frame.gumbo);
    if (frame.next >= children.length) {
      if (at_document) {
        // SIZE_MAX lies past the doctype's offset, so a doctype that no child has brought in goes
        // in last.
        InsertDoctypeIfDue(SIZE_MAX);
      }
      // Moved out first, because pop_back() destroys the frame and leaves |frame| dangling.
      CefRefPtr<Element> script = std::move(frame.script);
      const GumboNode* script_node = frame.gumbo;
      stack_.pop_back();
      // A script inside a template or a subtree removed by an earlier script has been filled like
      // any other node, but is not given to the caller.
      if (script && script->IsConnected()) {
        script_line_ = ScriptLine(*script_node);
        return script;
      }
      continue;
    }
    // next moves on before the child is handled, so after a return for a script the following call
    // resumes at the child behind it.
    const auto& child =
        *static_cast<const GumboNode*>(children.data[frame.next++]);
    if (at_document) {
      InsertDoctypeIfDue(SourceOffset(child));
    }
    // A copy: pushing a frame moves the stack.
    CefRefPtr<Node> container = frame.container;
    if (!InsertChild(child, *container) || !last_element_) {
      continue;
    }
    const bool is_script = IsScript(*last_element_);
    // A script with text travels in its frame and is given back once that frame runs out. One
    // without children, such as <script src="a.js"></script>, gets no frame and is returned by the
    // branch below.
    if (last_container_ && child.v.element.children.length > 0) {
      Push(&child, std::move(last_container_),
           is_script ? last_element_ : nullptr);
    } else if (is_script && last_element_->IsConnected()) {
      CefRefPtr<Element> script = std::move(last_element_);
      script_line_ = ScriptLine(child);
      return script;
    }
  }
  return nullptr;
}

void DocumentTreeBuilder::RunToEnd() {
  while (Continue()) {
  }
}

}  // namespace velto::renderer::dom
