// The HTML serialization of trees the parser cannot make: names in other
// namespaces, raw text under elements of the wrong namespace, children of
// void elements and templates added by script.
#include <string>

#include "gtest/gtest.h"
#include "platform/renderer/dom/comment.h"
#include "platform/renderer/dom/document_fragment.h"
#include "platform/renderer/dom/document_type.h"
#include "platform/renderer/dom/html_template_element.h"
#include "platform/renderer/dom/processing_instruction.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/dom/tree_mutation.h"
#include "tests/unit/dom_test_util.h"

namespace velto::renderer::dom::test {
namespace {

// Elements made in this namespace share names such as script and br with HTML ones, which shows
// that the serializer looks at the namespace as well as the name.
constexpr char16_t kSvg[] = u"http://www.w3.org/2000/svg";

// Each test starts from a fresh, empty document and builds its tree by hand, so that no parser
// rule can move or drop a node before it is serialized.
class DomHtmlSerializerTest : public testing::Test {
 protected:
  DomHtmlSerializerTest() : document_(Document::Create()) {}

  // TakeValue unwraps the result without a check for an error, so pass only names that are valid
  // in the given namespace. A prefix in the name is split off by the DOM.
  CefRefPtr<Element> ElementNs(const char16_t* space, const char16_t* name) {
    return document_->CreateElementNs(space, name).TakeValue();
  }

  // Adds the text as the last child, since a null reference node means the end, and hands back the
  // same element so that calls can be nested inside an expectation.
  CefRefPtr<Element> WithText(CefRefPtr<Element> element, std::u16string text) {
    Insert(*document_->CreateTextNode(std::move(text)), *element, nullptr);
    return element;
  }

  CefRefPtr<Document> document_;
};

TEST_F(DomHtmlSerializerTest, AttributeNamesByNamespace) {
  CefRefPtr<Element> element = Make(*document_, "p");
  struct Attribute {
    const char16_t* space;
    const char16_t* name;
  };
  for (const Attribute& a :
       {Attribute{u"", u"plain"},
        Attribute{u"http://www.w3.org/XML/1998/namespace", u"xml:lang"},
        Attribute{u"http://www.w3.org/2000/xmlns/", u"xmlns"},
        Attribute{u"http://www.w3.org/2000/xmlns/", u"xmlns:svg"},
        Attribute{u"http://www.w3.org/1999/xlink", u"other:href"},
        Attribute{u"urn:x", u"p:q"}, Attribute{u"urn:y", u"bare"}}) {
    // Stops at the first attribute that is refused, so the comparison below does not run on a
    // partial list. The DOM accepts the name xmlns, or that prefix, only together with the xmlns
    // namespace.
    ASSERT_FALSE(element->SetAttributeNs(a.space, a.name, u"v").IsError());
  }
  // XLink attributes take their usual prefix, whatever they were given.
  EXPECT_EQ(Outer(*element),
            "<p plain=\"v\" xml:lang=\"v\" xmlns=\"v\" xmlns:svg=\"v\" "
            "xlink:href=\"v\" p:q=\"v\" bare=\"v\"></p>");
}

TEST_F(DomHtmlSerializerTest, ElementNamesByNamespace) {
  CefRefPtr<Element> root = Make(*document_, "div");
  Insert(*ElementNs(kSvg, u"svg:rect"), *root, nullptr);
  Insert(*ElementNs(u"urn:x", u"x:Thing"), *root, nullptr);
  Insert(*ElementNs(u"http://www.w3.org/1999/xhtml", u"h:b"), *root, nullptr);
  // HTML and SVG elements are written by local name, so their prefixes vanish; an element from an
  // unknown namespace keeps its prefix and its capitals.
  EXPECT_EQ(Inner(*root), "<rect></rect><x:Thing></x:Thing><b></b>");
}

TEST_F(DomHtmlSerializerTest, TextIsEscapedUnderAllButRawTextElements) {
  // Holds the characters that text escaping changes, plus both quotes, which are escaped only in
  // attribute values and must come through here as they are.
  const std::u16string text = u"a<b>&\u00A0\"c'";
  EXPECT_EQ(Inner(*WithText(Make(*document_, "p"), text)),
            "a&lt;b&gt;&amp;&nbsp;\"c'");
  for (const char* raw : {"script", "style", "xmp", "iframe", "noembed",
                          "noframes", "plaintext"}) {
    EXPECT_EQ(Inner(*WithText(Make(*document_, raw), text)), "a<b>&\u00A0\"c'")
        << raw;
  }
  // Escapable raw text is escaped; and raw only in the HTML namespace.
  EXPECT_EQ(Inner(*WithText(Make(*document_, "textarea"), u"<")), "&lt;");
  EXPECT_EQ(Inner(*WithText(ElementNs(kSvg, u"script"), u"<")), "&lt;");
  // A noscript's text is raw only where scripting is on.
  CefRefPtr<Element> noscript = WithText(Make(*document_, "noscript"), u"<");
  EXPECT_EQ(Inner(*noscript), "&lt;");
  document_->set_scripting_enabled(true);
  // The same element now serializes differently, so the scripting flag is read from the document
  // at serialization time and not fixed when the element is made.
  EXPECT_EQ(Inner(*noscript), "<");
}

TEST_F(DomHtmlSerializerTest, VoidElementsAndTemplatesHideTheirChildren) {
  CefRefPtr<Element> br = WithText(Make(*document_, "br"), u"lost");
  EXPECT_EQ(Outer(*br), "<br>");
  // The text really is a child of the br, yet neither the outer nor the inner form shows it.
  EXPECT_EQ(Inner(*br), "");
  // Void only in the HTML namespace.
  EXPECT_EQ(Outer(*WithText(ElementNs(kSvg, u"br"), u"kept")), "<br>kept</br>");
  CefRefPtr<HtmlTemplateElement> template_element =
      HtmlTemplateElement::Create(*document_);
  Insert(*document_->CreateTextNode(u"child"), *template_element, nullptr);
  // A child added to the template element itself is left out, because the serializer reads the
  // contents fragment in its place.
  EXPECT_EQ(Outer(*template_element), "<template></template>");
  Insert(*document_->CreateTextNode(u"content"), template_element->Content(),
         nullptr);
  EXPECT_EQ(Outer(*template_element), "<template>content</template>");
  EXPECT_EQ(Inner(*template_element), "content");
}

TEST_F(DomHtmlSerializerTest, OtherNodes) {
  CefRefPtr<Element> root = Make(*document_, "div");
  Insert(*document_->CreateComment(u" c -- "), *root, nullptr);
  Insert(*document_->CreateProcessingInstruction(u"pi", u"d").TakeValue(),
         *root, nullptr);
  // Comment data is written as it stands, even with "--" inside it, and in HTML a processing
  // instruction ends in ">" and not in "?>".
  EXPECT_EQ(Inner(*root), "<!-- c -- --><?pi d>");
  // Text without a parent has no raw text element around it, so it is escaped.
  EXPECT_EQ(Outer(*document_->CreateTextNode(u"<t>")), "&lt;t&gt;");
  CefRefPtr<Document> document = ParseDocument("<!DOCTYPE html><p>x");
  // A document has no tag of its own, so its outer and inner forms are the same.
  EXPECT_EQ(Outer(*document), Inner(*document));
  EXPECT_EQ(Outer(*document->Doctype()), "<!DOCTYPE html>");
}

}  // namespace
}  // namespace velto::renderer::dom::test
