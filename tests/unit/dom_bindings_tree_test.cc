// The tree through script, over both engines: markup in and out, the
// collections by index and name, the character data nodes.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/dom_bindings_fixture.h"

namespace velto::renderer::dom::test {
namespace {

// Exercises the node tree through script and compares joined strings with literals. Most tests run
// once for each engine; the iteration test at the end uses a fixture fixed to V8 because of its
// syntax. Markup goes through parser and serializer, and the other tests change or query the
// resulting nodes by index, name, text offset or namespace. Scripts within one test share globals
// and the same document, so a later script starts from the tree the earlier one left. Null and
// undefined show up as empty fields in the joined results.
template <typename Engine>
using DomBindingsTreeTest = DomBindingsTest<Engine>;
TYPED_TEST_SUITE(DomBindingsTreeTest, ScriptEngineTypes);

TYPED_TEST(DomBindingsTreeTest, InnerHtmlRoundTrips) {
  this->Load("<body><div id=host></div>");
  // Each: what is written to innerHTML, and what reading it gives back.
  const struct {
    const char* markup;
    const char* serialized;
  } kCases[] = {
      {"<p class=\"a\">x &amp; y</p>", "<p class=\"a\">x &amp; y</p>"},
      {"<b><i>misnested</b></i>", "<b><i>misnested</i></b>"},
      {"<img src=x alt='a\"b'>", "<img src=\"x\" alt=\"a&quot;b\">"},
      {"<table><td>cell</table>",
       "<table><tbody><tr><td>cell</td></tr></tbody></table>"},
      {"<!-- note --><br>&nbsp;\xF0\x9F\x98\x80",
       "<!-- note --><br>&nbsp;\xF0\x9F\x98\x80"},
      {"<svg><circle r=1 /></svg>", "<svg><circle r=\"1\"></circle></svg>"},
      {"<template><li>in</li></template>", "<template><li>in</li></template>"},
      {"", ""},
  };
  // Assigning innerHTML replaces the previous row's content, so the rows do not affect each other.
  // Where the two strings differ, the parser has repaired the tree or the serializer has
  // normalized it: a bare td gains its tbody and tr, and a self-closed circle comes back with an
  // end tag.
  for (const auto& test_case : kCases) {
    // Passing the markup as a global value avoids escaping its quotes inside the script text.
    this->context_->GetGlobal()->SetValue(
        "markup", CefV8Value::CreateString(test_case.markup),
        V8_PROPERTY_ATTRIBUTE_NONE);
    EXPECT_EQ(this->EvalString("var host = document.getElementById('host');"
                               "host.innerHTML = markup; host.innerHTML"),
              test_case.serialized)
        << test_case.markup;
  }
  // Setting outerHTML puts two siblings in place of the span. insertAdjacentText() adds text and
  // not markup, so its angle brackets come back escaped. The children are u, em, i, the text and
  // hr, which makes 5. The outer length is 15 for the start tag, 39 for the content and 6 for the
  // end tag, together 60.
  EXPECT_EQ(
      this->EvalString("var host = document.getElementById('host');"
                       "host.innerHTML = '<span>a</span>';"
                       "host.firstChild.outerHTML = '<em>b</em><i>c</i>';"
                       "host.insertAdjacentHTML('afterbegin', '<u>0</u>');"
                       "host.insertAdjacentText('beforeend', '<d>');"
                       "host.insertAdjacentElement('beforeend',"
                       "    document.createElement('hr'));"
                       "[host.innerHTML, host.outerHTML.length,"
                       " host.querySelector('template') === null,"
                       " host.childNodes.length].join('|')"),
      "<u>0</u><em>b</em><i>c</i>&lt;d&gt;<hr>|60|true|5");
  // Markup written to a template lands in its content fragment, so the element itself has no
  // children.
  EXPECT_EQ(
      this->EvalString(
          "var t = document.createElement('template');"
          "t.innerHTML = '<p>x</p>';"
          "[t.childNodes.length, t.content.childNodes.length,"
          " t.content.firstChild.tagName, t instanceof HTMLTemplateElement,"
          " t.content instanceof DocumentFragment].join()"),
      "0,1,P,true,true");
}

TYPED_TEST(DomBindingsTreeTest, CollectionsByIndexAndName) {
  this->Load(
      "<body><form id=f><input id=user name=u><input name=pass>"
      "<a name=link id=anchor></a></form>");
  // A name is looked up by id and by the name attribute, so link and anchor give the same element.
  // The two empty fields are an unknown name and an index past the end, which read as undefined
  // and do not throw. Names answer to the in operator but are left out of Object.keys(), which
  // lists the indexes alone.
  EXPECT_EQ(this->EvalString(
                "var kids = document.getElementById('f').children;"
                "var inputs = document.getElementsByTagName('input');"
                "function name(e) { return e.getAttribute('name'); }"
                "[kids.length, kids[0].id, name(kids.user), name(kids.pass),"
                " name(kids.namedItem('anchor')), kids.link === kids.anchor,"
                " kids.nothing, kids[9], 'user' in kids,"
                " Object.keys(kids).join(' '), inputs.length,"
                " Object.prototype.toString.call(kids)].join()"),
            "3,user,u,pass,link,true,,,true,0 1 2,2,"
            "[object HTMLCollection]");
  // Live: the same collection sees the tree change.
  EXPECT_EQ(this->EvalString(
                "var inputs = document.getElementsByTagName('input');"
                "var before = inputs.length;"
                "document.body.appendChild(document.createElement('input'));"
                "var list = document.getElementById('f').childNodes;"
                "var n = list.length;"
                "document.getElementById('f').appendChild("
                "    document.createTextNode('t'));"
                "[before, inputs.length, n, list.length,"
                " document.querySelectorAll('input').item(2).name].join()"),
            "2,3,3,4,");
}

TYPED_TEST(DomBindingsTreeTest, CharacterData) {
  this->Load("<body><p id=p>hello</p>");
  // Splitting hello at 2 gives he and llo. The first becomes heL; the second goes through -llo and
  // -Llo to -Ll, where the delete count of 9 is cut to the one character left after offset 3.
  // wholeText joins the adjacent text nodes and stops at the comment, so tail is not part of it.
  // The string passed to after() becomes a text node.
  EXPECT_EQ(this->EvalString(
                "var text = document.getElementById('p').firstChild;"
                "var rest = text.splitText(2);"
                "text.appendData('L'); rest.insertData(0, '-');"
                "rest.replaceData(1, 1, 'L'); rest.deleteData(3, 9);"
                "var c = document.createComment('note');"
                "rest.after(c, 'tail');"
                "[text.data, rest.data, text.wholeText, text.length,"
                " rest.substringData(1, 2), text.nextSibling === rest,"
                " c.nodeName, c.nextSibling.nodeValue,"
                " document.getElementById('p').innerHTML,"
                " new Text('t').ownerDocument === document,"
                " text instanceof CharacterData, c instanceof Comment].join()"),
            "heL,-Ll,heL-Ll,3,Ll,true,#comment,tail,"
            "heL-Ll<!--note-->tail,true,true,true");
}

TYPED_TEST(DomBindingsTreeTest, NodeMembers) {
  this->Load("<body><div id=a><b>1</b><i>2</i></div>");
  // The copy is made before the fragment is prepended, so it no longer equals a. Inserting a
  // fragment moves its children and leaves it empty. The position 20 is 16 for contained plus 4
  // for following. Of the four children x, s, b and i, the first is text, so childElementCount is
  // 3.
  EXPECT_EQ(
      this->EvalString(
          "var a = document.getElementById('a'), b = a.firstChild;"
          "var copy = a.cloneNode(true);"
          "var shallow = a.cloneNode();"
          "var frag = document.createDocumentFragment();"
          "frag.append('x', document.createElement('s'));"
          "a.prepend(frag);"
          "[copy.isEqualNode(a), shallow.childNodes.length, a.contains(b),"
          " b.contains(a), a.compareDocumentPosition(b),"
          " frag.childNodes.length, a.firstChild.nodeValue,"
          " a.childElementCount, b.getRootNode() === document,"
          " copy.getRootNode() === copy, Node.ELEMENT_NODE,"
          " a.TEXT_NODE, b.parentElement === a,"
          " document.body instanceof HTMLElement,"
          " document.body instanceof Element, document instanceof Node,"
          " a instanceof EventTarget, typeof Node.prototype.appendChild"
          "].join()"),
      "false,0,true,false,20,0,x,3,true,true,1,3,true,true,true,true,"
      "true,function");
  // The replaced element stays usable through the variable, but it is no longer connected.
  EXPECT_EQ(this->EvalString("var a = document.getElementById('a');"
                             "a.replaceChildren('only');"
                             "a.replaceWith(document.createElement('hr'));"
                             "document.body.innerHTML + '|' + a.isConnected"),
            "<hr>|false");
}

TYPED_TEST(DomBindingsTreeTest, DatasetIsNamedProperties) {
  this->Load("<body><div id=a data-user-id=7 data-x=''></div>");
  // Keys map between camel case and hyphens, so userId reads data-user-id and newKey writes
  // data-new-key, with 5 stored as a string. Deleting a key removes its attribute. A hyphen before
  // a lowercase letter is refused, since such a key could not be mapped back. Names with no
  // matching attribute, such as toString, are still found on the prototype.
  EXPECT_EQ(this->EvalString(
                "var a = document.getElementById('a'), d = a.dataset;"
                "d.newKey = 5; delete d.x;"
                "var threw = '';"
                "try { d['bad-key'] = 1; } catch (e) { threw = e.name; }"
                "[d.userId, d.newKey, 'x' in d, Object.keys(d).join(' '),"
                " a.getAttribute('data-new-key'), d === a.dataset, threw,"
                " typeof d.toString].join()"),
            "7,5,false,userId newKey,5,true,SyntaxError,function");
}

TYPED_TEST(DomBindingsTreeTest, NamespaceLookups) {
  this->Load(
      "<body><svg xmlns:xl='http://www.w3.org/1999/xlink'><g id=g></g>"
      "</svg>");
  // The three empty fields at the end are null results: the svg namespace is in use without a
  // prefix, the document has no prefix for an empty namespace, and a detached fragment has no
  // element to ask. The xml prefix resolves without being declared.
  EXPECT_EQ(this->EvalString(
                "var g = document.getElementById('g');"
                "var svg = 'http://www.w3.org/2000/svg';"
                "[g.lookupNamespaceURI(null) === svg,"
                " g.isDefaultNamespace(svg), document.body.isDefaultNamespace("
                " 'http://www.w3.org/1999/xhtml'), g.lookupNamespaceURI('xml'),"
                " g.lookupPrefix(svg), document.lookupPrefix(''),"
                " document.createDocumentFragment().lookupNamespaceURI(null)"
                "].join()"),
            "true,true,true,http://www.w3.org/XML/1998/namespace,,,");
}

TYPED_TEST(DomBindingsTreeTest, CookieGoesThroughTheHost) {
  this->Load("<body>");
  // The host starts with a different value so that the read after the write proves the assignment
  // reached it. The test host holds one plain string which the write replaces; it does not merge
  // cookies by name as a browser would.
  this->host_.cookie = "a=1";
  EXPECT_EQ(this->EvalString("document.cookie = 'b=2'; document.cookie"),
            "b=2");
  // A document created by script reads an empty cookie even though one was just set through the
  // page's own document.
  EXPECT_EQ(this->EvalString(
                "document.implementation.createHTMLDocument('t').cookie"),
            "");
}

// Iteration over a NodeList uses ES2015, which Duktape lacks.
using DomBindingsV8TreeTest = DomBindingsTest<V8ScriptEngine>;

// This fixture is a concrete type and not a template parameter's base, so its members can be named
// without this->.
TEST_F(DomBindingsV8TreeTest, NodeListIteration) {
  Load("<body><p>1</p><p>2</p><p>3</p>");
  // The loop adds the texts 1, 2, 3 and forEach() adds the indexes 0, 1, 2. Then come the spread
  // length 3 and the joined keys 012.
  EXPECT_EQ(EvalString("const out = [];"
                       "for (const p of document.querySelectorAll('p'))"
                       "  out.push(p.textContent);"
                       "document.body.childNodes.forEach("
                       "    (n, i) => out.push(i));"
                       "out.push([...document.body.childNodes].length,"
                       "         Array.from(document.body.childNodes.keys())"
                       "             .join(''));"
                       "out.join()"),
            "1,2,3,0,1,2,3,012");
}

}  // namespace
}  // namespace velto::renderer::dom::test
