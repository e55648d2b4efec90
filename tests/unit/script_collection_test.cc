// What the wrappers' lifetime stands on in each engine. Duktape: when a
// finalizer runs (at once when the last reference goes, at mark-and-sweep
// for a cycle), that a rescued object is finalized again, that an object
// inherits its prototype's finalizer, and a wrapper finalized while script
// still runs. V8: a wrapper once collected never comes back, and what it
// held is released after the collection, not inside it.
#include <string>

#include "gtest/gtest.h"
#include "include/cef_v8.h"
#include "platform/renderer/duktape/duktape_script_engine.h"
#include "platform/renderer/script_engine.h"
#include "tests/unit/test_wrappables.h"
#include "tests/unit/wrapper_fixture.h"

namespace velto::renderer {
namespace {

using test::TestNode;

// The page drops a tree's wrappers, then a native's call collects them
// and wraps the root anew; the page works on with the new wrappers, and
// the tree goes once nothing holds it.
template <typename Engine>
class CollectionTest : public WrapperTest<Engine> {
 protected:
  template <typename Collect>
  bool RewrapsAfterACollectionInACall(Collect collect) {
    CefRefPtr<TestNode> root = TestNode::Create("root");
    root->AppendChild(TestNode::Create("child").get());
    this->Expose("root", root.get());
    CefRefPtr<ScriptContext> context = this->context_;
    TestNode* native = root.get();
    this->Install(
        context, "collectAndRewrap",
        new CountingHandler([collect, native, context](
                                const CefString&, CefRefPtr<CefV8Value>,
                                const CefV8ValueList&, CefRefPtr<CefV8Value>&,
                                CefString&) {
          collect();
          context->GetGlobal()->SetValue(
              "root",
              ScriptEngine::Current()->Wrap(native, test::kTestNodeInterface),
              V8_PROPERTY_ATTRIBUTE_NONE);
          return true;
        }));
    // Marked in a call of its own, whose frame is gone afterwards.
    this->Eval(
        "(function () { root.firstChild.mark = 'old'; })(); root = null;");
    const bool rewrapped = this->EvalBool(
        "(function () {"
        "  collectAndRewrap();"
        "  return root.firstChild.mark === undefined &&"
        "         root.firstChild.name === 'child';"
        "})()");
    this->CollectGarbage();
    const bool alive = TestNode::live() == 2 &&
                       this->EvalBool("root.firstChild.parentNode === root");
    this->Eval("root = null;");
    root = nullptr;
    this->CollectGarbage();
    return rewrapped && alive && TestNode::live() == 0;
  }
};

class DuktapeFinalizerTest : public CollectionTest<DuktapeScriptEngine> {
 protected:
  void SetUp() override {
    CollectionTest<DuktapeScriptEngine>::SetUp();
    Eval(
        "var runs = 0, rescued = null;"
        "function count() { runs++; }");
  }
  int Runs() { return Eval("runs")->GetIntValue(); }
};

TEST_F(DuktapeFinalizerTest, RunsWhenTheLastReferenceGoesOrAtMarkAndSweep) {
  // No cycle: reference counting finalizes it at once.
  Eval("var o = {}; Duktape.fin(o, count); o = null;");
  EXPECT_EQ(Runs(), 1);
  // A cycle waits for mark-and-sweep.
  Eval("var a = {}; a.self = a; Duktape.fin(a, count); a = null;");
  EXPECT_EQ(Runs(), 1);
  CollectGarbage();
  EXPECT_EQ(Runs(), 2);
  // Once: later collections find it gone.
  CollectGarbage();
  EXPECT_EQ(Runs(), 2);
}

TEST_F(DuktapeFinalizerTest, ARescuedObjectIsFinalizedAgain) {
  Eval(
      "var a = {}; a.self = a;"
      "Duktape.fin(a, function (o) { runs++; rescued = o; }); a = null;");
  CollectGarbage();
  EXPECT_EQ(Runs(), 1);
  EXPECT_TRUE(EvalBool("rescued !== null && rescued.self === rescued"));
  // A collection that finds it reachable makes it finalizable again.
  CollectGarbage();
  Eval("rescued = null;");
  CollectGarbage();
  EXPECT_EQ(Runs(), 2);
}

TEST_F(DuktapeFinalizerTest, AnObjectInheritsItsPrototypesFinalizer) {
  Eval(
      "var seen = [];"
      "var base = {}; Duktape.fin(base, function (o) { seen.push(o.tag); });"
      "var derived = Object.create(base); derived.tag = 'derived';"
      "derived = null;");
  EXPECT_EQ(EvalString("seen.join()"), "derived");
  // So a wrapper's finalizer runs for what is made from the wrapper, which
  // must leave the wrapper's object alone.
  CefRefPtr<TestNode> node = TestNode::Create("node");
  Expose("node", node.get());
  node = nullptr;
  Eval("var made = Object.create(node); made = null;");
  CollectGarbage();
  EXPECT_EQ(TestNode::live(), 1);
  EXPECT_EQ(EvalString("node.name"), "node");
}

TEST_F(DuktapeFinalizerTest, AWrapperFinalizedWhileScriptRunsIsMadeAgain) {
  // A collection inside a native's call finalizes the wrappers; what they
  // held waits until script returns, and the page meanwhile gets new ones.
  EXPECT_TRUE(RewrapsAfterACollectionInACall([] {
    static_cast<DuktapeScriptEngine*>(ScriptEngine::Current())
        ->CollectGarbageNow();
  }));
}

class V8WeakCallbackTest : public CollectionTest<V8ScriptEngine> {};

TEST_F(V8WeakCallbackTest, ACollectedWrapperNeverComesBack) {
  CefRefPtr<TestNode> node = TestNode::Create("node");
  Expose("node", node.get());
  Eval("node.mark = 'old'; node = null;");
  CollectGarbage();
  // Only C++ holds the object: its next wrapper is a new one.
  Expose("node", node.get());
  EXPECT_TRUE(EvalBool("node.mark === undefined && node.name === 'node'"));
  EXPECT_EQ(TestNode::live(), 1);
  Eval("node = null;");
  node = nullptr;
  CollectGarbage();
  EXPECT_EQ(TestNode::live(), 0);
}

TEST_F(V8WeakCallbackTest, AWrapperCollectedWhileScriptRunsIsMadeAgain) {
  // The second pass runs at once here, inside the native's call.
  EXPECT_TRUE(RewrapsAfterACollectionInACall(
      [] { V8ScriptEngine::Get()->isolate()->LowMemoryNotification(); }));
}

}  // namespace
}  // namespace velto::renderer
