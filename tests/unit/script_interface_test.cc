// Interfaces over the seam, on every engine: interface objects on the
// global, prototype chains, constructors, receiver checks, constants and
// what natives throw, as a browser's bindings behave. The pages are ES5 for
// Duktape.
#include <string>

#include "gtest/gtest.h"
#include "include/cef_v8.h"
#include "platform/renderer/script_engine.h"
#include "tests/unit/test_wrappables.h"
#include "tests/unit/wrapper_fixture.h"

namespace velto::renderer {
namespace {

using test::TestNode;

// What a thrown error was: "TypeError: message", or "none".
constexpr char kCatch[] =
    "var global = this;"
    "function caught(f) {"
    "  try { f(); return 'none'; }"
    "  catch (e) { return e instanceof Error ? e.name + ': ' + e.message"
    "                                       : 'value ' + String(e); }"
    "}";

template <typename Engine>
class ScriptInterfaceTest : public WrapperTest<Engine> {
 protected:
  void SetUp() override {
    WrapperTest<Engine>::SetUp();
    this->Eval(kCatch);
  }
};

TYPED_TEST_SUITE(ScriptInterfaceTest, ScriptEngineTypes);

TYPED_TEST(ScriptInterfaceTest, InterfaceObjectsAndPrototypesAreAsInABrowser) {
  CefRefPtr<TestNode> node = TestNode::Create("n", /*element=*/true);
  this->Expose("el", node.get());
  const char* kChecks[] = {
      "typeof TestNode === 'function' && TestNode.name === 'TestNode'",
      "TestNode.prototype.constructor === TestNode",
      "Object.getPrototypeOf(TestElement) === TestNode",
      "Object.getPrototypeOf(TestNode) === Function.prototype",
      "Object.getPrototypeOf(TestElement.prototype) === TestNode.prototype",
      "Object.getPrototypeOf(TestNode.prototype) === Object.prototype",
      "Object.getPrototypeOf(el) === TestElement.prototype",
      "el instanceof TestElement && el instanceof TestNode && "
      "el instanceof Object",
      "!(el instanceof TestError)",
      "Object.prototype.toString.call(el) === '[object TestElement]'",
      "String(el) === '[object TestElement]'",
      "TestElement.length === 1 && TestNode.length === 0",
      "TestNode.prototype.appendChild.length === 1",
      "TestNode.prototype.appendChild.name === 'appendChild'",
      "typeof TestNode.create === 'function' && "
      "TestNode.create('c').name === 'c'",
      // Interface objects are not enumerable on the global, and prototype
      // members are.
      "Object.keys(global).indexOf('TestNode') < 0",
      "Object.keys(TestNode.prototype).indexOf('appendChild') >= 0",
      "Object.keys(TestNode.prototype).indexOf('name') >= 0",
      "(function () {"
      "  var d = Object.getOwnPropertyDescriptor(TestNode.prototype, 'name');"
      "  return typeof d.get === 'function' && typeof d.set === 'function' &&"
      "         d.enumerable && d.configurable;"
      "})()",
      "(function () {"
      "  var d = Object.getOwnPropertyDescriptor(TestNode.prototype,"
      "                                          'parentNode');"
      "  return typeof d.get === 'function' && d.set === undefined;"
      "})()",
      "(function () {"
      "  var d = Object.getOwnPropertyDescriptor(TestNode, 'prototype');"
      "  return !d.writable && !d.enumerable && !d.configurable;"
      "})()",
      "typeof TestHidden === 'undefined'",
  };
  for (const char* check : kChecks) {
    EXPECT_TRUE(this->EvalBool(check)) << check;
  }
}

TYPED_TEST(ScriptInterfaceTest, InterfaceObjectIsOnePerContext) {
  CefRefPtr<ScriptContext> other = this->NewContext();
  ASSERT_TRUE(other);
  other->GetGlobal()->SetValue("OtherNode", this->Eval("TestNode"),
                               V8_PROPERTY_ATTRIBUTE_NONE);
  this->context_->GetGlobal()->SetValue(
      "OtherNode", this->Eval("TestNode", other), V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_TRUE(
      this->EvalBool("TestNode === TestNode && TestNode !== OtherNode"));
  EXPECT_TRUE(this->EvalBool(
      "Object.getPrototypeOf(OtherNode.prototype) !== Object.prototype"));
  other->Dispose();
}

TYPED_TEST(ScriptInterfaceTest, InterfaceObjectsMadeForWrappersLast) {
  // Made when C++ first wraps, before script reads the global, and held by
  // the context, not by the wrappers (which hold only prototypes).
  CefRefPtr<TestNode> node = TestNode::Create("n", /*element=*/true);
  this->Expose("el", node.get());
  this->Eval("el.data; el = null;");
  this->CollectGarbage();
  this->Expose("el", node.get());
  EXPECT_TRUE(this->EvalBool(
      "Object.getPrototypeOf(el) === TestElement.prototype &&"
      "Object.getPrototypeOf(el.data) === TestStringMap.prototype &&"
      "TestElement.prototype instanceof TestNode"));
}

TYPED_TEST(ScriptInterfaceTest, PageMayReplaceAnInterfaceObject) {
  // Before and after script first reads it.
  EXPECT_TRUE(
      this->EvalBool("TestNode = 1; global.TestElement = 2;"
                     "TestNode === 1 && TestElement === 2"));
  EXPECT_TRUE(
      this->EvalBool("var before = TestError; TestError = 3;"
                     "TestError === 3 && typeof before === 'function'"));
  // Once read, it is the global's own, to delete. (V8 makes it on the
  // first read, so a delete before that finds nothing.)
  EXPECT_TRUE(this->EvalBool(
      "var map = TestStringMap; delete global.TestStringMap;"
      "typeof TestStringMap === 'undefined' && typeof map === 'function'"));
  // A wrapper still finds its interface, whatever the global says.
  CefRefPtr<TestNode> node = TestNode::Create("n");
  this->Expose("n", node.get());
  EXPECT_EQ(this->EvalString("Object.getPrototypeOf(n).constructor.name"),
            "TestNode");
}

TYPED_TEST(ScriptInterfaceTest, ConstructorsAndIllegalConstructors) {
  const struct {
    const char* code;
    const char* thrown;
  } kCases[] = {
      {"new TestNode()", "TypeError: Illegal constructor"},
      {"TestNode()", "TypeError: Illegal constructor"},
      {"TestElement('a')",
       "TypeError: Failed to construct 'TestElement': Please use the 'new' "
       "operator, this DOM object constructor cannot be called as a "
       "function."},
      {"new TestElement('a')", "none"},
      {"new TestNode.prototype.appendChild()", "TypeError"},
  };
  for (const auto& test : kCases) {
    const std::string result = this->EvalString(
        std::string("caught(function () { ") + test.code + "; })");
    EXPECT_EQ(result.substr(0, std::string(test.thrown).size()), test.thrown)
        << test.code << " gave " << result;
  }
  EXPECT_TRUE(
      this->EvalBool("var made = new TestElement('made');"
                     "made.name === 'made' && made instanceof TestElement &&"
                     "Object.getPrototypeOf(made) === TestElement.prototype"));
}

TYPED_TEST(ScriptInterfaceTest, ReceiverMustBeAWrapperOfTheInterface) {
  CefRefPtr<TestNode> node = TestNode::Create("n");
  this->Expose("n", node.get());
  const char* kIllegal[] = {
      "TestNode.prototype.appendChild.call({}, n)",
      "TestNode.prototype.appendChild.call(null, n)",
      "(0, n.hold)(1)",
      "TestNode.prototype.name",
      "Object.getOwnPropertyDescriptor(TestNode.prototype, 'name')"
      "    .set.call({}, 'x')",
      "Object.create(n).name",
      "Object.create(n).hold(1)",
      // Another interface's member on this wrapper.
      "TestStringMap.prototype.count.call(n)",
      // A base's wrapper is not one of the derived interface.
      "Object.getOwnPropertyDescriptor(TestError.prototype, 'message')"
      "    .get.call(n)",
  };
  for (const char* code : kIllegal) {
    EXPECT_EQ(
        this->EvalString(std::string("caught(function () { ") + code + "; })"),
        "TypeError: Illegal invocation")
        << code;
  }
  // A derived interface's wrapper is one of its base.
  CefRefPtr<TestNode> element = TestNode::Create("e", /*element=*/true);
  this->Expose("e", element.get());
  EXPECT_EQ(this->EvalString("TestNode.prototype.appendChild.call(n, e).name"),
            "e");
  EXPECT_EQ(node->children().size(), 1u);
}

TYPED_TEST(ScriptInterfaceTest, ConstantsAreOnTheInterfaceAndItsPrototype) {
  CefRefPtr<TestNode> node = TestNode::Create("n", /*element=*/true);
  this->Expose("e", node.get());
  EXPECT_TRUE(this->EvalBool(
      "TestNode.ELEMENT === 1 && TestNode.prototype.TEXT === 3 &&"
      "e.ELEMENT === 1 && TestElement.TEXT === 3"));
  EXPECT_TRUE(this->EvalBool(
      "(function () {"
      "  var d = Object.getOwnPropertyDescriptor(TestNode, 'ELEMENT');"
      "  return !d.writable && d.enumerable && !d.configurable;"
      "})()"));
  EXPECT_TRUE(this->EvalBool("TestNode.ELEMENT = 9; TestNode.ELEMENT === 1"));
  EXPECT_EQ(this->EvalString("caught(function () {"
                             "  'use strict'; TestNode.ELEMENT = 9; })")
                .substr(0, 9),
            "TypeError");
}

TYPED_TEST(ScriptInterfaceTest, ErrorInterfaceEndsAtTheContextsErrorPrototype) {
  // The page's Error, replaced before the interface is first made, is not
  // the one its chain ends at.
  EXPECT_TRUE(this->EvalBool(
      "var OwnError = Error; Error = function () {};"
      "var e = new TestError('broken');"
      "e instanceof TestError && e instanceof OwnError &&"
      "Object.getPrototypeOf(TestError.prototype) === OwnError.prototype &&"
      "e.message === 'broken' && e.name === 'TestError' && e.CODE === 7 &&"
      "OwnError.prototype.toString.call(e) === 'TestError: broken'"));
}

TYPED_TEST(ScriptInterfaceTest, NativesThrowAnyValue) {
  CefRefPtr<TestNode> node = TestNode::Create("n");
  this->Expose("n", node.get());
  EXPECT_TRUE(
      this->EvalBool("var thrown = {}; var got;"
                     "try { n.fail(thrown); } catch (e) { got = e; }"
                     "got === thrown"));
  EXPECT_EQ(this->EvalString("caught(function () { n.fail(42); })"),
            "value 42");
  EXPECT_TRUE(this->EvalBool(
      "var error; try { n.failWithError('no'); } catch (e) { error = e; }"
      "error instanceof TestError && error instanceof Error &&"
      "error.message === 'no'"));
  // Uncaught, it fails the script. (How the engine words it differs: V8
  // reads a non-error's name and message only from data properties.)
  EXPECT_NE(this->ThrownBy("n.failWithError('loud')"), "(nothing)");
}

TYPED_TEST(ScriptInterfaceTest, ASetterThatThrowsFailsTheAssignment) {
  CefRefPtr<TestNode> node = TestNode::Create("n");
  this->Expose("n", node.get());
  EXPECT_EQ(this->EvalString(
                "caught(function () {"
                "  n.name = { toString: function () { throw new RangeError("
                "    'no name'); } };"
                "})"),
            "RangeError: no name");
  EXPECT_EQ(node->name(), "n");
}

}  // namespace
}  // namespace velto::renderer
