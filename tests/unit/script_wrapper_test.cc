// Wrappers of native objects on every engine: one per object per context,
// a group's wrappers living and dying together (expandos survive a
// collection while any node of the tree is reachable, everything is freed
// once none is), moves between groups, values held for an object, pins,
// and what disposing a context releases. Collections are forced in the
// middle; natives are counted.
#include <string>

#include "gtest/gtest.h"
#include "include/cef_v8.h"
#include "platform/renderer/script_engine.h"
#include "tests/unit/test_wrappables.h"
#include "tests/unit/wrapper_fixture.h"

namespace velto::renderer {
namespace {

using test::TestNode;

// The shared fixture is enough here; the alias only gives these tests their own suite name.
template <typename Engine>
using ScriptWrapperTest = WrapperTest<Engine>;

TYPED_TEST_SUITE(ScriptWrapperTest, ScriptEngineTypes);

// Checks identity from both sides: C++ compares handles with IsSame, script compares with ===, and
// Unwrap leads from the wrapper back to the object.
TYPED_TEST(ScriptWrapperTest, OneWrapperPerObjectPerContext) {
  CefRefPtr<TestNode> root = TestNode::Create("root");
  CefRefPtr<TestNode> child = TestNode::Create("child");
  root->AppendChild(child.get());
  this->Expose("root", root.get());
  CefRefPtr<CefV8Value> first = this->Wrap(child.get());
  CefRefPtr<CefV8Value> again = this->Wrap(child.get());
  ASSERT_TRUE(first && again);
  EXPECT_TRUE(first->IsSame(again));
  // Puts the wrapper made from C++ on the global, so script can compare it with the one that
  // root.firstChild returns.
  this->context_->GetGlobal()->SetValue("child", first,
                                        V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_TRUE(this->EvalBool(
      "root.firstChild === root.firstChild && root.firstChild === child &&"
      "child.parentNode === root"));
  {
    ScopedEnter enter(this->context_);
    EXPECT_EQ(this->engine()->Unwrap(first, test::kTestNodeInterface),
              child.get());
    // The child was created without the element flag, so asking for the derived interface gives
    // null although the base interface matches.
    EXPECT_EQ(this->engine()->Unwrap(first, test::kTestElementInterface),
              nullptr);
    EXPECT_EQ(
        this->engine()->Unwrap(this->Eval("({})"), test::kTestNodeInterface),
        nullptr);
    // An object that merely inherits from a wrapper is not one: Unwrap does not follow the
    // prototype chain.
    EXPECT_EQ(this->engine()->Unwrap(this->Eval("Object.create(child)"),
                                     test::kTestNodeInterface),
              nullptr);
    EXPECT_EQ(this->engine()->Unwrap(CefV8Value::CreateInt(1),
                                     test::kTestNodeInterface),
              nullptr);
  }
  // Another context has its own wrapper, with its own prototype.
  CefRefPtr<ScriptContext> other = this->NewContext();
  CefRefPtr<CefV8Value> there = this->Wrap(child.get(), other);
  ASSERT_TRUE(there);
  EXPECT_FALSE(there->IsSame(first));
  EXPECT_TRUE(there->IsSame(this->Wrap(child.get(), other)));
  this->context_->GetGlobal()->SetValue("there", there,
                                        V8_PROPERTY_ATTRIBUTE_NONE);
  // The foreign wrapper fails instanceof because its chain ends at the other context's
  // TestNode.prototype. Natives check the object behind it instead, so this context's appendChild
  // accepts it and returns the same wrapper.
  EXPECT_TRUE(this->EvalBool(
      "there !== child && !(there instanceof TestNode) && "
      "there.name === 'child' && TestNode.prototype.appendChild.call("
      "root, there) === there"));
  other->Dispose();
}

TYPED_TEST(ScriptWrapperTest, ExpandosLiveWhileAnyNodeOfTheTreeIsReachable) {
  {
    // The C++ references end with this block. From then on only wrappers can keep the nodes alive,
    // which is what the counts below measure.
    CefRefPtr<TestNode> root = TestNode::Create("root");
    for (const char* name : {"a", "b"}) {
      root->AppendChild(TestNode::Create(name).get());
    }
    root->children()[0]->AppendChild(TestNode::Create("leaf").get());
    this->Expose("root", root.get());
  }
  // The page marks every node, then keeps only the leaf.
  this->Eval(
      "var leaf = root.firstChild.firstChild;"
      "root.mark = 'root'; root.firstChild.mark = 'a';"
      "leaf.mark = 'leaf'; leaf.data.kept = 'on the map';"
      "root.firstChild.onclick = function () { return 'clicked'; };"
      "root = null;");
  this->CollectGarbage();
  // Root, a, b and leaf. Script never touched b, yet it is held with the rest of its tree.
  EXPECT_EQ(TestNode::live(), 4) << "the tree is the group: all held";
  EXPECT_TRUE(this->EvalBool(
      "var a = leaf.parentNode; a.mark === 'a' && leaf.mark === 'leaf' &&"
      "a.parentNode.mark === 'root' && a.onclick() === 'clicked'"));
  // The check above made a second global, a, which would keep the whole group reachable if only
  // leaf were cleared.
  this->Eval("a = null; leaf = null;");
  this->CollectGarbage();
  EXPECT_EQ(TestNode::live(), 0) << "nothing reachable: all freed";
}

// Follows a subtree into another tree, out of it, and then a subtree whose only reachable node is
// a leaf. The live counts show which group the collector assigned the nodes to.
TYPED_TEST(ScriptWrapperTest, WrappersMoveWithTheirSubtree) {
  CefRefPtr<TestNode> tree = TestNode::Create("tree");
  this->Expose("tree", tree.get());
  {
    CefRefPtr<TestNode> detached = TestNode::Create("detached");
    detached->AppendChild(TestNode::Create("inner").get());
    this->Expose("detached", detached.get());
  }
  this->Eval(
      "detached.mark = 'd'; detached.firstChild.mark = 'i';"
      "var inner = detached.firstChild;");
  // Into the held tree: reachable through it once the page lets go.
  this->Eval("tree.appendChild(detached); detached = null; inner = null;");
  this->CollectGarbage();
  // Tree, detached and inner. The marks checked next show that the same wrappers survived, since
  // wrappers made afresh would have no expandos.
  EXPECT_EQ(TestNode::live(), 3);
  EXPECT_TRUE(this->EvalBool(
      "tree.firstChild.mark === 'd' && tree.firstChild.firstChild.mark === "
      "'i'"));
  // Out again, into a group of its own: holding the tree no longer keeps
  // it, nor its subtree.
  this->Eval("tree.removeChild(tree.firstChild);");
  this->CollectGarbage();
  // Only the tree is left, held by both C++ and the page; the removed pair had no other reference.
  EXPECT_EQ(TestNode::live(), 1);
  // A node that becomes a root keeps what was put on it.
  this->Eval(
      "var sub = TestNode.create('sub'); tree.appendChild(sub);"
      "var leaf = TestNode.create('leaf'); sub.appendChild(leaf);"
      "leaf.mark = 'kept'; tree.removeChild(sub); sub = null;");
  this->CollectGarbage();
  EXPECT_TRUE(
      this->EvalBool("leaf.mark === 'kept' && leaf.parentNode.name === 'sub'"));
  // Tree, sub and leaf: the page let go of sub, but the leaf it still holds is in the same group
  // and keeps it.
  EXPECT_EQ(TestNode::live(), 3);
}

TYPED_TEST(ScriptWrapperTest, HeldValuesGoWithTheirWrapper) {
  CefRefPtr<TestNode> node = TestNode::Create("node");
  CefRefPtr<CountingHandler> handler(new CountingHandler());
  this->Install(this->context_, "native", handler);
  // Drops the C++ reference, so that CountingHandler::live() shows only whether the engine still
  // holds the handler.
  handler = nullptr;
  this->Expose("node", node.get());
  // The value held is the only reference to the function.
  const uint32_t id = static_cast<uint32_t>(
      this->Eval("var id = node.hold(native); native = null; id")
          ->GetUIntValue());
  // Zero is not a valid id; it is what HoldValue returns when it refuses, as at the end of this
  // test.
  ASSERT_NE(id, 0u);
  this->CollectGarbage();
  EXPECT_EQ(CountingHandler::live(), 1) << "held by the wrapper";
  EXPECT_TRUE(this->EvalBool("typeof node.held(id) === 'function'"));
  {
    ScopedEnter enter(this->context_);
    CefRefPtr<CefV8Value> held = this->engine()->GetHeldValue(node.get(), id);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->IsFunction());
  }
  // Released by C++: gone with the next collection.
  this->Eval("node.release(id);");
  // The id stops working at once, but the handler itself is freed only by the collection that
  // follows.
  EXPECT_TRUE(this->EvalBool("node.held(id) === null"));
  this->CollectGarbage();
  EXPECT_EQ(CountingHandler::live(), 0);

  // Held, then the wrapper goes: so does the value, though the object
  // lives on in C++.
  this->Install(this->context_, "native", new CountingHandler());
  this->Eval("node.hold(native); native = null; node = null;");
  this->CollectGarbage();
  // The page's node is cleared while the C++ node still points at the object. The wrapper goes and
  // takes the held function with it, and one TestNode stays alive.
  EXPECT_EQ(CountingHandler::live(), 0);
  EXPECT_EQ(TestNode::live(), 1);
  // Without a wrapper in the current context nothing can be held.
  ScopedEnter enter(this->context_);
  // The object still exists, but its wrapper was collected above and HoldValue does not make a new
  // one.
  EXPECT_EQ(this->engine()->HoldValue(node.get(), this->Eval("({})")), 0u);
}

TYPED_TEST(ScriptWrapperTest, PinKeepsTheWrapperAndItsGroup) {
  {
    CefRefPtr<TestNode> root = TestNode::Create("root");
    CefRefPtr<TestNode> child = TestNode::Create("child");
    root->AppendChild(child.get());
    this->Expose("child", child.get());
    this->Eval("child.mark = 'pinned'; child.parentNode.mark = 'root';");
    // Pinned twice on purpose: the count is 2, and the two unpins further down take it to 1 and
    // then 0.
    this->engine()->PinWrappers(child.get());
    this->engine()->PinWrappers(child.get());
    // Wrappers made while pinned are kept too.
    CefRefPtr<ScriptContext> other = this->NewContext();
    other->GetGlobal()->SetValue("late", this->Wrap(child.get(), other),
                                 V8_PROPERTY_ATTRIBUTE_NONE);
    this->Eval("late.mark = 'late'", other);
    // With the global's reference gone, only the pin keeps this context's wrapper through the
    // collection below.
    other->GetGlobal()->DeleteValue("late");
    this->Eval("child = null;");
    this->CollectGarbage();
    EXPECT_EQ(TestNode::live(), 2);
    // Exposing the object again must find the old wrapper; a new one would have no mark.
    this->Expose("child", child.get());
    EXPECT_TRUE(this->EvalBool(
        "child.mark === 'pinned' && child.parentNode.mark === 'root'"));
    other->GetGlobal()->SetValue("late", this->Wrap(child.get(), other),
                                 V8_PROPERTY_ATTRIBUTE_NONE);
    EXPECT_TRUE(this->EvalBool("late.mark === 'late'", other));
    other->GetGlobal()->DeleteValue("late");
    this->Eval("child = null;");
    // Pins count: one unpin leaves it pinned.
    this->engine()->UnpinWrappers(child.get());
    this->CollectGarbage();
    this->Expose("child", child.get());
    EXPECT_TRUE(this->EvalBool("child.mark === 'pinned'"));
    this->Eval("child = null;");
    // The last unpin only makes the group collectable. The nodes go once the block's C++
    // references have ended and the collection after it has run.
    this->engine()->UnpinWrappers(child.get());
    other->Dispose();
  }
  this->CollectGarbage();
  EXPECT_EQ(TestNode::live(), 0);
}

TYPED_TEST(ScriptWrapperTest, AKeptGroupLivesUntilItsContextIsDisposed) {
  {
    CefRefPtr<TestNode> document = TestNode::Create("document");
    // Stands for a root the context itself keeps: no script reference, C++ reference or pin is
    // left after the block, yet both nodes survive until Dispose.
    document->set_keeps_group_alive(true);
    document->AppendChild(TestNode::Create("body").get());
    this->Expose("doc", document.get());
    this->Eval("doc.firstChild.mark = 'body'; doc = null;");
  }
  this->CollectGarbage();
  EXPECT_EQ(TestNode::live(), 2) << "kept by the context, though unreachable";
  this->context_->Dispose();
  this->CollectGarbage();
  EXPECT_EQ(TestNode::live(), 0);
}

TYPED_TEST(ScriptWrapperTest, DisposingAContextReleasesItsWrappers) {
  CefRefPtr<ScriptContext> page = this->NewContext();
  {
    CefRefPtr<TestNode> node = TestNode::Create("node");
    node->AppendChild(TestNode::Create("child").get());
    this->Expose("node", node.get(), page);
    this->Install(page, "native", new CountingHandler());
    this->Eval("node.hold(native); node.firstChild.mark = 1;", page);
  }
  // Another context holds one of its wrappers.
  this->context_->GetGlobal()->SetValue("fromPage", this->Eval("node", page),
                                        V8_PROPERTY_ATTRIBUTE_NONE);
  page->Dispose();
  // Checked before any collection, and while fromPage still refers to a wrapper: disposal releases
  // the natives itself and does not wait for the wrappers to die.
  EXPECT_EQ(TestNode::live(), 0) << "released at once";
  // What script still holds is inert.
  EXPECT_EQ(this->EvalString(
                "(function () { try { return fromPage.name; }"
                "  catch (e) { return e.name + ': ' + e.message; } })()"),
            "TypeError: Illegal invocation");
  this->Eval("fromPage = null;");
  this->CollectGarbage();
  // The handler, unlike the nodes, is counted only after fromPage is cleared and a collection has
  // run.
  EXPECT_EQ(CountingHandler::live(), 0);
}

// Mixes the ways a group can be held over 40 contexts: every second document is kept by its
// context and every third is pinned, so round 0 has both, round 1 neither, round 2 only the first
// and round 3 only the second.
TYPED_TEST(ScriptWrapperTest, ManyContextsLeaveNothingBehind) {
  for (int i = 0; i < 40; ++i) {
    CefRefPtr<ScriptContext> page = this->NewContext();
    CefRefPtr<TestNode> document = TestNode::Create("document");
    document->set_keeps_group_alive(i % 2 == 0);
    this->Expose("doc", document.get(), page);
    this->Install(page, "native", new CountingHandler());
    // Builds cycles through expandos (n.self, list.mark) and holds the handler five times, so
    // plain reference counting could not free what is left.
    this->Eval(
        "for (var i = 0; i < 5; i++) {"
        "  var n = TestNode.create('n' + i); doc.appendChild(n);"
        "  n.listener = n.hold(native); n.self = n; n.data.x = 'y';"
        "}"
        "var list = doc.children; list.mark = list;",
        page);
    if (i % 3 == 0) {
      this->engine()->PinWrappers(document.get());
    }
    page->Dispose();
    // The pin outlives the context it was made in, so unpinning has to work for an object whose
    // wrappers are already released.
    if (i % 3 == 0) {
      this->engine()->UnpinWrappers(document.get());
    }
  }
  this->CollectGarbage();
  EXPECT_EQ(TestNode::live(), 0);
  EXPECT_EQ(CountingHandler::live(), 0);
  // The engine's own tally has to return to zero too, not just the number of live handlers.
  EXPECT_EQ(this->engine()->HeldHandlerCount(), 0u);
}

TYPED_TEST(ScriptWrapperTest, ANativeReleasedAfterACollectionMayUseTheEngine) {
  // Released at a safe point, not inside the collector: its destructor may
  // make values and wrap other objects.
  CefRefPtr<TestNode> survivor = TestNode::Create("survivor");
  // Captured by reference, so it is declared outside the block: the callback runs during the
  // collection, after doomed has gone out of scope.
  bool destroyed = false;
  {
    CefRefPtr<TestNode> doomed = TestNode::Create("doomed");
    TestNode* other = survivor.get();
    ScriptEngine* engine = this->engine();
    CefRefPtr<ScriptContext> context = this->context_;
    doomed->set_on_destroy([&destroyed, engine, other, context] {
      // The callback enters the context itself, since creating values and wrapping need a current
      // one.
      ScopedEnter enter(context);
      // Stays false if the callback never ran as well as if either call failed.
      destroyed = CefV8Value::CreateString("late") != nullptr &&
                  engine->Wrap(other, test::kTestNodeInterface) != nullptr;
    });
    this->Expose("doomed", doomed.get());
  }
  this->Eval("doomed = null;");
  this->CollectGarbage();
  EXPECT_TRUE(destroyed);
}

TYPED_TEST(ScriptWrapperTest, StoppingTheEngineReleasesEverything) {
  CefRefPtr<TestNode> node = TestNode::Create("node");
  this->Expose("node", node.get());
  // A balanced pair, so that the stop also meets an object that was once pinned and no longer is.
  this->engine()->PinWrappers(node.get());
  this->engine()->UnpinWrappers(node.get());
  this->Eval("node.appendChild(TestNode.create('c')); node.data.k = 'v';");
  node = nullptr;
  // The test's own references go first, because anything still alive after Stop would then be held
  // by the engine. Neither Dispose nor a collection comes before it.
  this->context_ = nullptr;
  ScriptEngine::Stop();
  EXPECT_EQ(TestNode::live(), 0);
  // Leaves a running engine for the fixture's teardown and the tests that follow.
  this->StartEngine();
}

}  // namespace
}  // namespace velto::renderer
