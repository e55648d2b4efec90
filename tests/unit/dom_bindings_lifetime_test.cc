// Wrappers as script sees them over both engines: one per node, what a
// page puts on them kept while the node can be reached, and nodes,
// listeners and closures freed together once nothing reaches them.
#include <gtest/gtest.h>

#include "platform/renderer/dom/node.h"
#include "tests/unit/dom_bindings_fixture.h"

namespace velto::renderer::dom::test {
namespace {

template <typename Engine>
using DomBindingsLifetimeTest = DomBindingsTest<Engine>;
TYPED_TEST_SUITE(DomBindingsLifetimeTest, ScriptEngineTypes);

constexpr char kPage[] =
    "<body><div id=a class=c><p id=p>x</p></div><div id=b class=c></div>";

TYPED_TEST(DomBindingsLifetimeTest, OneWrapperPerNode) {
  this->Load(kPage);
  EXPECT_TRUE(this->EvalBool(
      "var a = document.getElementById('a');"
      "var all = document.querySelectorAll('.c');"
      "a === all[0] && a === document.body.firstChild &&"
      "a === document.getElementsByClassName('c').item(0) &&"
      "document.getElementById('p').parentNode === a &&"
      "a.childNodes === a.childNodes && a.children === a.children &&"
      "a.classList === a.classList && a.attributes === a.attributes &&"
      "document.body === document.body && document === a.ownerDocument"));
  this->CollectGarbage();
  EXPECT_TRUE(this->EvalBool("a === document.querySelector('#a')"));
}

TYPED_TEST(DomBindingsLifetimeTest, ExpandosOutliveACollection) {
  this->Load(kPage);
  // Only the tree reaches the nodes when the collection runs: a connected
  // node, a node moved out to a detached subtree that script holds by its
  // root, and the side objects of each.
  this->Eval(
      "(function () {"
      "  var p = document.getElementById('p');"
      "  p.data = {n: 1}; p.childNodes.tag = 'list';"
      "  var b = document.getElementById('b');"
      "  var kept = document.createElement('section');"
      "  kept.appendChild(b);"
      "  b.data = {n: 2}; b.classList.tag = 'classes';"
      "  this.keptRoot = kept;"
      "})();");
  this->CollectGarbage();
  EXPECT_EQ(
      this->EvalString("var p = document.getElementById('p');"
                       "var b = keptRoot.firstChild;"
                       "[p.data.n, p.childNodes.tag, b.data.n, b.classList.tag,"
                       " b.id].join()"),
      "1,list,2,classes,b");
}

TYPED_TEST(DomBindingsLifetimeTest, UnreachableNodesGoWithTheirListeners) {
  this->Load(kPage);
  const size_t before = Node::LiveCount();
  // A detached subtree whose listeners close over its own nodes: a cycle
  // through the script heap that only the collector can end.
  this->Eval(
      "(function () {"
      "  var root = document.createElement('div');"
      "  for (var i = 0; i < 20; i++) {"
      "    var child = document.createElement('span');"
      "    child.appendChild(document.createTextNode('t' + i));"
      "    child.addEventListener('click', function () { root.x = child; });"
      "    root.appendChild(child);"
      "  }"
      "  root.addEventListener('click', {handleEvent: function () {"
      "    return root; }});"
      "  this.tmp = root;"
      "})();");
  EXPECT_EQ(Node::LiveCount(), before + 41);
  this->Eval("tmp.firstChild.click(); tmp = null;");
  this->CollectGarbage();
  EXPECT_EQ(Node::LiveCount(), before);
}

TYPED_TEST(DomBindingsLifetimeTest, RemovedNodeJoinsItsNewRootsGroup) {
  this->Load(kPage);
  const size_t before = Node::LiveCount();
  // Removed from the document, the paragraph no longer lives with it: once
  // script lets go it is freed, though the document is kept.
  this->Eval(
      "var p = document.getElementById('p');"
      "p.expando = {big: new Array(100).join('x')};"
      "p.remove(); p = null;");
  this->CollectGarbage();
  EXPECT_EQ(Node::LiveCount(), before - 2);  // the paragraph and its text
}

TYPED_TEST(DomBindingsLifetimeTest, DocumentGoesWithItsFrame) {
  this->Load(kPage);
  this->Eval(
      "var list = document.body.children;"
      "document.body.addEventListener('x', function () { return list; });");
  const size_t count = Node::LiveCount();
  ASSERT_GT(count, 0u);
  this->Unload();
  this->context_->Dispose();
  this->CollectGarbage();
  EXPECT_EQ(Node::LiveCount(), 0u);
}

}  // namespace
}  // namespace velto::renderer::dom::test
