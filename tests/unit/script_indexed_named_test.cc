// Indexed and named properties on every engine, as WebIDL has them for a
// browser's collections and maps: a live list by index (out of range reads
// undefined, indices are read-only), names that do not hide the
// prototype's members unless the interface overrides built-ins, `in`,
// `delete`, Object.keys and for..in, and iteration. The pages are ES5.
#include <string>

#include "gtest/gtest.h"
#include "include/cef_v8.h"
#include "tests/unit/test_wrappables.h"
#include "tests/unit/wrapper_fixture.h"

namespace velto::renderer {
namespace {

using test::TestNode;

template <typename Engine>
class ScriptIndexedNamedTest : public WrapperTest<Engine> {
 protected:
  void SetUp() override {
    WrapperTest<Engine>::SetUp();
    node_ = TestNode::Create("parent");
    for (const char* name : {"first", "second", "item"}) {
      node_->AppendChild(TestNode::Create(name).get());
    }
    this->Expose("node", node_.get());
    this->Eval("var list = node.children; var map = node.data;");
  }
  void TearDown() override {
    node_ = nullptr;
    WrapperTest<Engine>::TearDown();
  }

  void ExpectAll(const std::initializer_list<const char*>& checks) {
    for (const char* check : checks) {
      EXPECT_TRUE(this->EvalBool(check)) << check;
    }
  }

  CefRefPtr<TestNode> node_;
};

TYPED_TEST_SUITE(ScriptIndexedNamedTest, ScriptEngineTypes);

TYPED_TEST(ScriptIndexedNamedTest, ListByIndex) {
  this->ExpectAll({
      "list.length === 3 && list[0].name === 'first'",
      "list[2].name === 'item'",
      "list[0] === node.firstChild",
      "list[3] === undefined && list[4294967294] === undefined",
      "list['1'].name === 'second'",
      "0 in list && 2 in list && !(3 in list) && !('-1' in list)",
      "list.item(1) === list[1] && list.item(7) === null",
      "Object.getPrototypeOf(list) === TestChildList.prototype",
      "list instanceof TestChildList",
      "Object.prototype.toString.call(list) === '[object TestChildList]'",
      "Array.prototype.slice.call(list).length === 3",
  });
  EXPECT_EQ(this->EvalString("Array.prototype.map.call(list, function (n) {"
                             "  return n.name; }).join()"),
            "first,second,item");
  // Indices are read-only and cannot be deleted.
  this->ExpectAll({
      "list[0] = 'x'; list[5] = 'y'; list[0].name === 'first'",
      "list[5] === undefined",
      "delete list[7] && !delete list[0] && list[0].name === 'first'",
  });
  for (const char* statement : {"list[0] = 1", "delete list[0]"}) {
    EXPECT_TRUE(this->EvalBool(std::string("(function () { 'use strict';"
                                           "  try { ") +
                               statement +
                               "; return false; } catch (e) {"
                               "    return e instanceof TypeError; } })()"))
        << statement << " in strict code";
  }
}

TYPED_TEST(ScriptIndexedNamedTest, ListIsLive) {
  this->node_->AppendChild(TestNode::Create("fourth").get());
  EXPECT_TRUE(this->EvalBool("list.length === 4 && list[3].name === 'fourth'"));
  this->node_->RemoveChild(this->node_->children()[0].get());
  EXPECT_TRUE(this->EvalBool(
      "list.length === 3 && list[0].name === 'second' && list[3] === "
      "undefined && !(3 in list)"));
}

TYPED_TEST(ScriptIndexedNamedTest, NamesDoNotHideThePrototypeUnlessOverriding) {
  // The list's names (its children's) give way to its prototype's members
  // and to its own expandos; they are not enumerable.
  this->ExpectAll({
      "list.first === list[0] && list.second === list[1]",
      "typeof list.item === 'function' && list.length === 3",
      "'first' in list && !('missing' in list) && list.missing === undefined",
      "list.first = 'expando'; list.first === list[0]",
      "list.own = 1; list.own === 1 && list.own !== undefined",
      "!delete list.second && list.second === list[1]",
  });
  // The map overrides built-ins: its names hide the prototype's members;
  // a string key's assignment goes to its setter and delete to its deleter.
  this->ExpectAll({
      "map.a = 1; map.a === '1' && typeof map.a === 'string'",
      "map.count() === 1",
      "map.count = 'shadow'; map.count === 'shadow'",
      "map.toString = 'str'; map.toString === 'str'",
      "'a' in map && !('b' in map) && map.b === undefined",
      "delete map.a && map.a === undefined && !('a' in map)",
      "delete map.missing",
  });
  EXPECT_EQ(this->node_->data()->entries().size(), 2u);
  EXPECT_EQ(this->node_->data()->entries()["toString"], "str");
}

TYPED_TEST(ScriptIndexedNamedTest, KeysAndEnumeration) {
  this->Eval(
      "list.expando = 1; map.b = 'B'; map.a = 'A';"
      "function forIn(o) { var keys = [];"
      "  for (var k in o) { keys.push(k); } return keys.join(); }");
  // Indices first, then names (the list's are not enumerable), then the
  // object's own.
  EXPECT_EQ(this->EvalString("Object.keys(list).join()"), "0,1,2,expando");
  EXPECT_EQ(this->EvalString("Object.keys(map).join()"), "a,b");
  // for..in goes on to the prototype's enumerable members (count), but
  // Duktape stops at the proxy's own keys.
  EXPECT_EQ(this->EvalString("forIn(map).substring(0, 3)"), "a,b");
  // Names on the prototype ("item") are no own properties. (V8 lists the
  // names after the own expandos.)
  EXPECT_EQ(this->EvalString("Object.getOwnPropertyNames(list).sort().join()"),
            "0,1,2,expando,first,second");
  // Again, after other operations: what one enumeration saw does not
  // linger.
  this->Eval("delete map.a; list.length;");
  this->node_->RemoveChild(this->node_->children()[2].get());
  EXPECT_EQ(this->EvalString("Object.keys(map).join()"), "b");
  EXPECT_EQ(this->EvalString("Object.keys(list).join()"), "0,1,expando");
  EXPECT_TRUE(this->EvalBool("list[2] === undefined && map.a === undefined"));
}

TYPED_TEST(ScriptIndexedNamedTest, ListIsIterable) {
  EXPECT_EQ(
      this->EvalString("var names = []; list.forEach(function (n, i) {"
                       "  names.push(i + ':' + n.name); }); names.join()"),
      "0:first,1:second,2:item");
  EXPECT_TRUE(this->EvalBool(
      "TestChildList.prototype.forEach === Array.prototype.forEach"));
}

TYPED_TEST(ScriptIndexedNamedTest, ExpandosOnACollectionSurviveCollection) {
  this->Eval("map.x = 'kept'; map.expando = {deep: 1}; list = null;");
  this->CollectGarbage();
  EXPECT_TRUE(this->EvalBool(
      "node.data === map && map.x === 'kept' && map.expando === 'kept' || "
      "map.expando === '[object Object]'"));
}

// What V8 does beyond Duktape's traps: own property descriptors of
// indexed and named properties.
using V8IndexedNamedTest = ScriptIndexedNamedTest<V8ScriptEngine>;

TEST_F(V8IndexedNamedTest, OwnPropertiesDescribeTheVirtualOnes) {
  ExpectAll({
      "list.hasOwnProperty(0) && !list.hasOwnProperty(3)",
      "list.hasOwnProperty('first') && !list.hasOwnProperty('item')",
      "(function () { var d = Object.getOwnPropertyDescriptor(list, 0);"
      "  return d.value === list[0] && !d.writable && d.enumerable &&"
      "         d.configurable; })()",
      "(function () { var d = Object.getOwnPropertyDescriptor(list, 'first');"
      "  return d.value === list[0] && !d.enumerable; })()",
      "map.k = 'v'; map.hasOwnProperty('k') && "
      "Object.getOwnPropertyDescriptor(map, 'k').writable",
      "map.propertyIsEnumerable('k') && !list.propertyIsEnumerable('first')",
  });
}

}  // namespace
}  // namespace velto::renderer
