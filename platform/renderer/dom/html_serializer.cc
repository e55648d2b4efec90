#include "platform/renderer/dom/html_serializer.h"

#include <vector>

#include "platform/renderer/dom/atom.h"
#include "platform/renderer/dom/character_data.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/html_template_element.h"
#include "platform/renderer/dom/processing_instruction.h"

namespace velto::renderer::dom {

namespace {

bool NameIsOneOf(const Element& element,
                 std::initializer_list<std::u16string_view> names) {
  if (!element.IsHtmlElement()) {
    return false;
  }
  std::u16string_view local = element.local_name().view();
  for (std::u16string_view name : names) {
    if (local == name) {
      return true;
    }
  }
  return false;
}

bool SerializesAsVoid(const Node& node) {
  return node.IsElement() &&
         NameIsOneOf(static_cast<const Element&>(node),
                     {u"area", u"base", u"basefont", u"bgsound", u"br", u"col",
                      u"embed", u"frame", u"hr", u"img", u"input", u"keygen",
                      u"link", u"meta", u"param", u"source", u"track", u"wbr"});
}

// Text under these is written as it is.
bool HasLiteralText(const Node* parent) {
  if (!parent || !parent->IsElement()) {
    return false;
  }
  const auto& element = static_cast<const Element&>(*parent);
  if (NameIsOneOf(element, {u"style", u"script", u"xmp", u"iframe", u"noembed",
                            u"noframes", u"plaintext"})) {
    return true;
  }
  return element.HasHtmlName(Names().noscript) &&
         element.document().scripting_enabled();
}

void AppendEscaped(std::u16string_view text,
                   bool attribute_mode,
                   std::u16string* out) {
  for (char16_t c : text) {
    switch (c) {
      case u'&':
        *out += u"&amp;";
        break;
      case u'\u00A0':
        *out += u"&nbsp;";
        break;
      case u'<':
        *out += u"&lt;";
        break;
      case u'>':
        *out += u"&gt;";
        break;
      case u'"':
        if (attribute_mode) {
          *out += u"&quot;";
        } else {
          *out += c;
        }
        break;
      default:
        *out += c;
    }
  }
}

// HTML, SVG and MathML elements are written by local name.
std::u16string TagName(const Element& element) {
  const DomNames& names = Names();
  Atom space = element.namespace_uri();
  if (space == names.html_namespace || space == names.svg_namespace ||
      space == names.mathml_namespace) {
    return element.local_name().str();
  }
  return element.QualifiedName();
}

void AppendAttributeName(const Attribute& attribute, std::u16string* out) {
  const DomNames& names = Names();
  Atom space = attribute.namespace_uri;
  if (!space) {
    *out += attribute.local_name.view();
  } else if (space == names.xml_namespace) {
    *out += u"xml:";
    *out += attribute.local_name.view();
  } else if (space == names.xmlns_namespace) {
    if (attribute.local_name != names.xmlns) {
      *out += u"xmlns:";
    }
    *out += attribute.local_name.view();
  } else if (space == names.xlink_namespace) {
    *out += u"xlink:";
    *out += attribute.local_name.view();
  } else {
    *out += attribute.QualifiedName();
  }
}

void AppendStartTag(const Element& element, std::u16string* out) {
  *out += u'<';
  *out += TagName(element);
  for (const Attribute& attribute : element.attributes()) {
    *out += u' ';
    AppendAttributeName(attribute, out);
    *out += u"=\"";
    AppendEscaped(attribute.value, /*attribute_mode=*/true, out);
    *out += u'"';
  }
  *out += u'>';
}

// Whose children a node's serialization writes: a template's contents.
const Node* ChildrenOf(const Node& node) {
  if (node.IsElement() &&
      static_cast<const Element&>(node).HasHtmlName(Names().template_)) {
    const auto& element = static_cast<const HtmlTemplateElement&>(node);
    return element.content_if_made();
  }
  return &node;
}

// Writes |first| and its following siblings (only |first| when |just_one|)
// with their subtrees.
void SerializeFrom(const Node* first, bool just_one, std::u16string* out) {
  struct Frame {
    // The element whose end tag closes the frame; null for the outermost.
    const Element* element;
    const Node* next;
  };
  std::vector<Frame> stack = {{nullptr, first}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (!frame.next) {
      if (frame.element) {
        *out += u"</";
        *out += TagName(*frame.element);
        *out += u'>';
      }
      stack.pop_back();
      continue;
    }
    const Node* node = frame.next;
    frame.next = just_one && stack.size() == 1 ? nullptr : node->next_sibling();
    switch (node->type()) {
      case Node::Type::kElement: {
        const auto& element = static_cast<const Element&>(*node);
        AppendStartTag(element, out);
        if (SerializesAsVoid(element)) {
          break;
        }
        const Node* children = ChildrenOf(element);
        stack.push_back(
            {&element, children ? children->first_child() : nullptr});
        break;
      }
      case Node::Type::kText:
      case Node::Type::kCdataSection: {
        const auto& text = static_cast<const CharacterData&>(*node);
        if (HasLiteralText(node->parent())) {
          *out += text.data();
        } else {
          AppendEscaped(text.data(), /*attribute_mode=*/false, out);
        }
        break;
      }
      case Node::Type::kComment:
        *out += u"<!--";
        *out += static_cast<const CharacterData&>(*node).data();
        *out += u"-->";
        break;
      case Node::Type::kProcessingInstruction: {
        const auto& pi = static_cast<const ProcessingInstruction&>(*node);
        *out += u"<?";
        *out += pi.target();
        *out += u' ';
        *out += pi.data();
        *out += u'>';
        break;
      }
      case Node::Type::kDocumentType:
        *out += u"<!DOCTYPE ";
        *out += static_cast<const DocumentType&>(*node).name();
        *out += u'>';
        break;
      case Node::Type::kDocument:
      case Node::Type::kDocumentFragment:
      case Node::Type::kAttribute:
        // Never a child; as the node itself, its children stand for it.
        if (const Node* child = node->first_child()) {
          stack.push_back({nullptr, child});
        }
        break;
    }
  }
}

}  // namespace

std::u16string SerializeChildren(const Node& node) {
  std::u16string out;
  if (SerializesAsVoid(node)) {
    return out;
  }
  if (const Node* children = ChildrenOf(node)) {
    SerializeFrom(children->first_child(), /*just_one=*/false, &out);
  }
  return out;
}

std::u16string SerializeNode(const Node& node) {
  std::u16string out;
  SerializeFrom(&node, /*just_one=*/true, &out);
  return out;
}

}  // namespace velto::renderer::dom
