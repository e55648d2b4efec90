// A small tree of native objects with interfaces over the script seam,
// standing in for a DOM in the seam's own tests: nodes with a name and
// children (a node's group is its tree), a live list of a node's children
// (indexed, named without overriding built-ins, iterable), a string map
// (named, overriding built-ins, with setter and deleter), and an error type
// whose prototype chain ends at Error.prototype.
#ifndef TESTS_UNIT_TEST_WRAPPABLES_H_
#define TESTS_UNIT_TEST_WRAPPABLES_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "platform/renderer/script_interface.h"
#include "platform/renderer/script_wrappable.h"

namespace velto::renderer::test {

class TestStringMap;

class TestNode : public ScriptWrappable {
 public:
  // An element is wrapped as a TestElement.
  static CefRefPtr<TestNode> Create(const std::string& name,
                                    bool element = false);
  // Nodes alive in the process.
  static int live() { return live_; }

  bool element() const { return element_; }
  const std::string& name() const { return name_; }
  void set_name(const std::string& name) { name_ = name; }
  TestNode* parent() const { return parent_; }
  const std::vector<CefRefPtr<TestNode>>& children() const { return children_; }
  // Takes |child| from its parent first; its subtree changes group.
  void AppendChild(TestNode* child);
  void RemoveChild(TestNode* child);
  // A tree whose root says so is kept by each context, as a document is.
  void set_keeps_group_alive(bool keeps) { keeps_group_alive_ = keeps; }
  // Runs as the node is destroyed.
  void set_on_destroy(std::function<void()> on_destroy) {
    on_destroy_ = std::move(on_destroy);
  }
  // The node's one map (`data`), made on first use.
  TestStringMap* data();

  // ScriptWrappable methods:
  ScriptWrappable* GetWrapperGroupRoot() override;
  bool KeepsWrapperGroupAlive() override { return keeps_group_alive_; }

 protected:
  TestNode(std::string name, bool element);
  ~TestNode() override;

 private:
  // Each node of |node|'s subtree tells the engine its group changed.
  static void GroupChanged(TestNode* node);

  static inline int live_ = 0;
  const bool element_;
  std::string name_;
  TestNode* parent_ = nullptr;
  std::vector<CefRefPtr<TestNode>> children_;
  bool keeps_group_alive_ = false;
  std::function<void()> on_destroy_;
  CefRefPtr<TestStringMap> data_;
};

// The live list of a node's children: by index, and by name.
class TestChildList : public ScriptWrappable {
 public:
  explicit TestChildList(CefRefPtr<TestNode> node) : node_(std::move(node)) {}
  TestNode* node() const { return node_.get(); }
  // The list belongs to its node's tree.
  ScriptWrappable* GetWrapperGroupRoot() override {
    return node_->GetWrapperGroupRoot();
  }

 private:
  ~TestChildList() override = default;
  CefRefPtr<TestNode> node_;
};

// Strings by name, as a dataset has them.
class TestStringMap : public ScriptWrappable {
 public:
  TestStringMap() = default;
  std::map<std::string, std::string>& entries() { return entries_; }

 private:
  ~TestStringMap() override = default;
  std::map<std::string, std::string> entries_;
};

class TestError : public ScriptWrappable {
 public:
  explicit TestError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  ~TestError() override = default;
  std::string message_;
};

// TestNode, with a tree of operations and attributes, and the constants
// ELEMENT (1) and TEXT (3).
extern const ScriptInterface kTestNodeInterface;
// A TestNode that `new TestElement(name)` makes.
extern const ScriptInterface kTestElementInterface;
extern const ScriptInterface kTestChildListInterface;
extern const ScriptInterface kTestStringMapInterface;
// Constructed as `new TestError(message)`; `name` is "TestError".
extern const ScriptInterface kTestErrorInterface;
// Never on the global.
extern const ScriptInterface kTestHiddenInterface;
// Everything above, for ScriptEngine::ExposeInterfaces().
extern const ScriptInterface* const kTestInterfaces[6];

// The interface a node is wrapped as.
const ScriptInterface& InterfaceOf(TestNode* node);

}  // namespace velto::renderer::test

#endif  // TESTS_UNIT_TEST_WRAPPABLES_H_
