/*
 * Parses markup in the context of an element and puts the result into the tree, for replacing an
 * element's contents, replacing the element itself or inserting next to or inside it. Each of the
 * three entry points settles on a context element and calls ParseHtmlFragment(), which lets gumbo
 * parse the markup and BuildChildren() turn its nodes into a detached DocumentFragment. A single
 * tree operation then moves the fragment into place, so the target is not touched while nodes are
 * still being built. Cases refused for a bad position or parent return before anything is parsed.
 */
#include "platform/renderer/html/fragment_parsing.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/common/ascii.h"
#include "platform/common/string_util.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/element_factory.h"
#include "platform/renderer/dom/html_script_element.h"
#include "platform/renderer/dom/html_template_element.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "platform/renderer/html/gumbo_node_reader.h"
#include "platform/renderer/html/gumbo_parse.h"

namespace velto::renderer::dom {

namespace {

// The context as gumbo takes it. An HTML name gumbo does not know parses
// as any ordinary element's content does; so does an element outside the
// three namespaces gumbo has.
void GumboContext(const Element& context,
                  GumboTag* tag,
                  GumboNamespaceEnum* gumbo_namespace) {
  const DomNames& names = Names();
  std::string name = UTF16ToUTF8(context.local_name().view());
  Atom space = context.namespace_uri();
  if (space == names.svg_namespace) {
    *gumbo_namespace = GUMBO_NAMESPACE_SVG;
    // SVG names keep their mixed case in the DOM, while gumbo's tag names are lower-case:
    // foreignObject is looked up as foreignobject.
    name = ToLowerAscii(std::move(name));
  } else if (space == names.mathml_namespace) {
    *gumbo_namespace = GUMBO_NAMESPACE_MATHML;
  } else if (space == names.html_namespace) {
    *gumbo_namespace = GUMBO_NAMESPACE_HTML;
  } else {
    *gumbo_namespace = GUMBO_NAMESPACE_HTML;
    *tag = GUMBO_TAG_DIV;
    // Leaves before the lookup, since a name from another vocabulary may coincide with an HTML
    // tag: a "table" in an unrelated namespace must not bring in the table parsing rules.
    return;
  }
  *tag = gumbo_tagn_enum(name.data(), static_cast<unsigned>(name.size()));
  // A custom element such as x-card ends up as a div here; an unknown SVG or MathML name stays
  // unknown in its own namespace.
  if (*tag == GUMBO_TAG_UNKNOWN && *gumbo_namespace == GUMBO_NAMESPACE_HTML) {
    *tag = GUMBO_TAG_DIV;
  }
}

// As the input stream gives text (CR, CRLF as LF; NUL as U+FFFD): all of a
// noscript context's markup with scripting on.
std::u16string InputStreamText(std::u16string_view markup) {
  std::u16string text;
  // Enough for the whole result, as a code unit gives at most one in return.
  text.reserve(markup.size());
  for (size_t i = 0; i < markup.size(); ++i) {
    char16_t c = markup[i];
    if (c == u'\r') {
      text += u'\n';
      // The LF of a CRLF pair is skipped, so the pair gives one line break, while two CRs in a row
      // give two.
      if (i + 1 < markup.size() && markup[i + 1] == u'\n') {
        ++i;
      }
    } else if (c == 0) {
      text += u'\uFFFD';
    } else {
      text += c;
    }
  }
  return text;
}

// Null for a node that can have no children, which BuildChildren() treats like an empty list.
const GumboVector* GumboChildren(const GumboNode& node) {
  if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE) {
    return &node.v.element.children;
  }
  return nullptr;
}

// Builds gumbo's nodes under |root| into |target|, in tree order, without
// recursion.
void BuildChildren(const GumboParse& parse,
                   const GumboNode& root,
                   Node& target) {
  struct Frame {
    const GumboVector* children;
    unsigned next;
    Node* container;
  };
  // Deeply nested markup grows this vector instead of the call stack. A container is inserted
  // under |target| before its frame is pushed, so the tree holds it while the frame has only a raw
  // pointer.
  std::vector<Frame> stack = {{GumboChildren(root), 0, &target}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (!frame.children || frame.next >= frame.children->length) {
      stack.pop_back();
      continue;
    }
    const auto& gumbo =
        *static_cast<const GumboNode*>(frame.children->data[frame.next++]);
    // Refers to the node and not to the frame, so it stays valid when push_back() below moves the
    // stack.
    Node& parent = *frame.container;
    Document& document = parent.document();
    if (gumbo.type == GUMBO_NODE_ELEMENT || gumbo.type == GUMBO_NODE_TEMPLATE) {
      std::optional<std::u16string> noscript_text =
          parse.RawNoscriptText(gumbo.v.element);
      CefRefPtr<Element> element = GumboNodeReader::CreateElement(
          gumbo.v.element, document, noscript_text ? Names().noscript : Atom());
      if (!element) {
        continue;
      }
      // By HTML's rules a script that comes from a parsed fragment does not run once it is
      // inserted. The flag is set while the script is still detached, before the fragment can
      // reach a document.
      if (element->HasHtmlName(Names().script)) {
        static_cast<HtmlScriptElement*>(element.get())
            ->set_already_started(true);
      }
      Insert(*element, parent, nullptr);
      // The raw text stands for everything inside the noscript, so no frame is pushed for gumbo's
      // children of it.
      if (noscript_text) {
        if (!noscript_text->empty()) {
          Insert(*Text::Create(document, std::move(*noscript_text)), *element,
                 nullptr);
        }
        continue;
      }
      Node* container = element.get();
      if (element->HasHtmlName(Names().template_)) {
        container =
            &static_cast<HtmlTemplateElement*>(element.get())->Content();
      }
      stack.push_back({&gumbo.v.element.children, 0, container});
      continue;
    }
    if (gumbo.type == GUMBO_NODE_COMMENT) {
      Insert(*GumboNodeReader::CreateCharacterData(gumbo, document), parent,
             nullptr);
      continue;
    }
    // What remains is text, whitespace or CDATA, all read through v.text. Neighbouring runs join
    // into one Text node: "a" followed by "b" gives "ab", not two siblings.
    if (Node* last = parent.last_child();
        last && last->type() == Node::Type::kText) {
      static_cast<Text*>(last)->AppendData(UTF8ToUTF16(gumbo.v.text.text));
      continue;
    }
    Insert(*GumboNodeReader::CreateCharacterData(gumbo, document), parent,
           nullptr);
  }
}

bool IsHtmlElementNamed(const Node* node, Atom name) {
  return node && node->IsElement() &&
         static_cast<const Element*>(node)->HasHtmlName(name);
}

}  // namespace

CefRefPtr<DocumentFragment> ParseHtmlFragment(const Element& context,
                                              std::u16string_view markup) {
  Document& document = context.document();
  CefRefPtr<DocumentFragment> fragment = DocumentFragment::Create(document);
  const bool scripting = document.scripting_enabled();
  // Gumbo is bypassed, so tags stay characters: the markup "<b>x</b>" becomes one Text node of
  // eight characters.
  if (scripting && context.HasHtmlName(Names().noscript)) {
    // The whole markup is the noscript's raw text.
    if (!markup.empty()) {
      Insert(*Text::Create(document, InputStreamText(markup)), *fragment,
             nullptr);
    }
    return fragment;
  }
  GumboTag tag = GUMBO_TAG_DIV;
  GumboNamespaceEnum gumbo_namespace = GUMBO_NAMESPACE_HTML;
  GumboContext(context, &tag, &gumbo_namespace);
  // Gumbo's nodes live only as long as this local, so the fragment has to be built in full before
  // returning.
  GumboParse parse(UTF16ToUTF8(markup), scripting, tag, gumbo_namespace);
  // Gumbo gives the fragment's nodes as the children of an html root.
  const GumboNode* root = parse.output().root;
  if (root) {
    BuildChildren(parse, *root, *fragment);
  }
  return fragment;
}

void SetInnerHtml(Element& element, std::u16string_view markup) {
  CefRefPtr<DocumentFragment> fragment = ParseHtmlFragment(element, markup);
  Node* target = &element;
  // The template itself is the parsing context, but its children live in its contents, so those
  // are what gets replaced. Empty markup gives an empty fragment and just clears the target.
  if (element.HasHtmlName(Names().template_)) {
    target = &static_cast<HtmlTemplateElement&>(element).Content();
  }
  ReplaceAll(fragment.get(), *target);
}

DomException SetOuterHtml(Element& element, std::u16string_view markup) {
  CefRefPtr<Node> parent(element.parent());
  // An element without a parent has no place to be replaced in; that counts as success with
  // nothing done, while a document as parent is an error.
  if (!parent) {
    return DomException();
  }
  if (parent->IsDocument()) {
    return DomException(DomExceptionName::kNoModificationAllowedError,
                        "The element's parent is a document.");
  }
  CefRefPtr<Element> context;
  // A fragment is no element and cannot serve as context, so a body made for this purpose stands
  // in for it.
  if (parent->IsDocumentFragment()) {
    context = ElementFactory::Create(element.document(), Names().body,
                                     Names().html_namespace);
  } else {
    // The cast holds because, with documents and fragments ruled out, an element is the only kind
    // of node left that can be a parent.
    context = static_cast<Element*>(parent.get());
  }
  CefRefPtr<DocumentFragment> fragment = ParseHtmlFragment(*context, markup);
  DomResult<CefRefPtr<Node>> replaced = Replace(element, fragment, *parent);
  return replaced.IsError() ? replaced.error() : DomException();
}

DomException InsertAdjacentHtml(Element& element,
                                std::u16string_view position,
                                std::u16string_view markup) {
  enum class Where { kBeforeBegin, kAfterBegin, kBeforeEnd, kAfterEnd };
  Where where;
  if (EqualsIgnoringAsciiCase(position, u"beforebegin")) {
    where = Where::kBeforeBegin;
  } else if (EqualsIgnoringAsciiCase(position, u"afterbegin")) {
    where = Where::kAfterBegin;
  } else if (EqualsIgnoringAsciiCase(position, u"beforeend")) {
    where = Where::kBeforeEnd;
  } else if (EqualsIgnoringAsciiCase(position, u"afterend")) {
    where = Where::kAfterEnd;
  } else {
    // The position is judged before the parent, so an unknown one gives the syntax error even for
    // a detached element.
    return DomException(DomExceptionName::kSyntaxError,
                        "The position is not beforebegin, afterbegin, "
                        "beforeend or afterend.");
  }
  CefRefPtr<Node> context;
  // These two positions insert a sibling, so they need a parent that can take one. A fragment
  // passes this test and gets a body as its context below.
  if (where == Where::kBeforeBegin || where == Where::kAfterEnd) {
    context = element.parent();
    if (!context || context->IsDocument()) {
      return DomException(DomExceptionName::kNoModificationAllowedError,
                          "The element has no parent element to insert into.");
    }
  } else {
    context = &element;
  }
  // With html as context the parser would supply a head and a body of its own, and "<p>x</p>"
  // would arrive wrapped in them; a body context gives just the paragraph.
  if (!context->IsElement() ||
      (context->document().IsHtmlDocument() &&
       IsHtmlElementNamed(context.get(), Names().html))) {
    context = ElementFactory::Create(element.document(), Names().body,
                                     Names().html_namespace);
  }
  CefRefPtr<DocumentFragment> fragment =
      ParseHtmlFragment(static_cast<Element&>(*context), markup);
  // Worked out from |element| and not from |context|, which may by now be a body that is in no
  // tree.
  Node* parent = &element;
  // Null means at the end of |parent|. It stays null for beforeend, and also results from
  // afterbegin on an empty element and from afterend on a last child.
  Node* child = nullptr;
  switch (where) {
    case Where::kBeforeBegin:
      parent = element.parent();
      child = &element;
      break;
    case Where::kAfterBegin:
      child = element.first_child();
      break;
    case Where::kBeforeEnd:
      break;
    case Where::kAfterEnd:
      parent = element.parent();
      child = element.next_sibling();
      break;
  }
  // The parse ran no script, so the parent is still there.
  DomResult<CefRefPtr<Node>> inserted = PreInsert(fragment, *parent, child);
  return inserted.IsError() ? inserted.error() : DomException();
}

}  // namespace velto::renderer::dom
