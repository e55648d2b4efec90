/*
 * Exposes a tree of native nodes, a live list of a node's children, a string map and an error type
 * to script through tables of lambdas. A call from script arrives as a ScriptWrappable, which the
 * lambda casts to the class its table belongs to; arguments are converted or unwrapped first, and
 * native objects go back through the current engine's Wrap(). Edits to the tree keep the raw
 * parent pointer and the counted child list in step, and only then tell the moved nodes that their
 * group changed.
 */
#include "tests/unit/test_wrappables.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::test {

namespace {

ScriptEngine* Engine() {
  return ScriptEngine::Current();
}

// A null node becomes script null, so callers can pass parent() straight in. InterfaceOf() picks
// TestElement or TestNode from the node's own flag.
CefRefPtr<CefV8Value> WrapNode(TestNode* node) {
  return node ? Engine()->Wrap(node, InterfaceOf(node))
              : CefV8Value::CreateNull();
}

// A null result means a TypeError has already been thrown, so the caller must return at once
// without touching the node. The pointer is borrowed: no reference is taken for the caller.
TestNode* NodeArgument(const CefV8ValueList& arguments, size_t index) {
  TestNode* node = static_cast<TestNode*>(
      Engine()->Unwrap(Argument(arguments, index), kTestNodeInterface));
  if (!node) {
    ThrowError(ScriptErrorType::kTypeError, u"not a TestNode");
  }
  return node;
}

std::string TextArgument(const CefV8ValueList& arguments, size_t index) {
  std::u16string text;
  ToText(Argument(arguments, index), &text);
  return CefString(text).ToString();
}

// An unchecked downcast, right only for the self of the node tables. Elements qualify too, since
// their constructor also makes a TestNode.
TestNode* AsNode(ScriptWrappable* object) {
  return static_cast<TestNode*>(object);
}

// TestNode.

const ScriptAttribute kNodeAttributes[] = {
    {"name",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateString(AsNode(self)->name());
     },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       // When the conversion fails the node keeps its old name.
       if (ToText(value, &text)) {
         AsNode(self)->set_name(CefString(text).ToString());
       }
     }},
    {"parentNode",
     [](ScriptWrappable* self) { return WrapNode(AsNode(self)->parent()); }},
    {"firstChild",
     [](ScriptWrappable* self) {
       const auto& children = AsNode(self)->children();
       return WrapNode(children.empty() ? nullptr : children[0].get());
     }},
    {"children",
     [](ScriptWrappable* self) {
       // Each read makes a new native list over the same node. The local reference holds it until
       // Wrap() has returned.
       CefRefPtr<TestChildList> list(new TestChildList(AsNode(self)));
       return Engine()->Wrap(list.get(), kTestChildListInterface);
     }},
    {"data",
     [](ScriptWrappable* self) {
       return Engine()->Wrap(AsNode(self)->data(), kTestStringMapInterface);
     }},
};

const ScriptOperation kNodeOperations[] = {
    {"appendChild", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       TestNode* child = NodeArgument(arguments, 0);
       if (!child) {
         return CefRefPtr<CefV8Value>();
       }
       AsNode(self)->AppendChild(child);
       // The script gets back the very value it passed in, with no second wrapping.
       return Argument(arguments, 0);
     }},
    {"removeChild", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       TestNode* child = NodeArgument(arguments, 0);
       if (!child) {
         return CefRefPtr<CefV8Value>();
       }
       // Removing a node that is not a child changes nothing, and the argument is still returned.
       AsNode(self)->RemoveChild(child);
       return Argument(arguments, 0);
     }},
    {"hold", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       // The number returned is what the script later hands to held and release to name this
       // value.
       return CefV8Value::CreateUInt(
           Engine()->HoldValue(self, Argument(arguments, 0)));
     }},
    {"held", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       CefRefPtr<CefV8Value> value =
           Engine()->GetHeldValue(self, Argument(arguments, 0)->GetUIntValue());
       // Script sees null where the engine has no value to give for that number.
       return value ? value : CefV8Value::CreateNull();
     }},
    {"release", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       Engine()->ReleaseHeldValue(self, Argument(arguments, 0)->GetUIntValue());
       return CefRefPtr<CefV8Value>();
     }},
    // Throws its argument, whatever it is.
    {"fail", 1,
     [](ScriptWrappable* /*self*/, const CefV8ValueList& arguments) {
       Engine()->Throw(Argument(arguments, 0));
       return CefRefPtr<CefV8Value>();
     }},
    // Throws a TestError with the message given.
    {"failWithError", 1,
     [](ScriptWrappable* /*self*/, const CefV8ValueList& arguments) {
       CefRefPtr<TestError> error(new TestError(TextArgument(arguments, 0)));
       Engine()->Throw(Engine()->Wrap(error.get(), kTestErrorInterface));
       return CefRefPtr<CefV8Value>();
     }},
};

const ScriptOperation kNodeStaticOperations[] = {
    {"create", 1,
     [](ScriptWrappable* /*self*/, const CefV8ValueList& arguments) {
       // The local reference keeps the new node alive until it is wrapped. The element flag is
       // left false, so this makes a plain TestNode.
       CefRefPtr<TestNode> node = TestNode::Create(TextArgument(arguments, 0));
       return WrapNode(node.get());
     }},
};

const ScriptConstant kNodeConstants[] = {
    {"ELEMENT", 1},
    {"TEXT", 3},
};

// TestChildList.

TestNode* ListNode(ScriptWrappable* self) {
  return static_cast<TestChildList*>(self)->node();
}

// Where several children share a name, the first in child order wins; null when none has it.
TestNode* ChildNamed(ScriptWrappable* self, const CefString& name) {
  const std::string text = name.ToString();
  for (const auto& child : ListNode(self)->children()) {
    if (child->name() == text) {
      return child.get();
    }
  }
  return nullptr;
}

const ScriptIndexedProperties kChildListIndexed = {
    .length =
        [](ScriptWrappable* self) {
          return static_cast<uint32_t>(ListNode(self)->children().size());
        },
    .getter =
        [](ScriptWrappable* self, uint32_t index) {
          // The index is used as it comes, so the caller must keep it below the length given
          // above.
          return WrapNode(ListNode(self)->children()[index].get());
        },
};

const ScriptNamedProperties kChildListNamed = {
    .getter =
        [](ScriptWrappable* self, const CefString& name) {
          TestNode* child = ChildNamed(self, name);
          // An unknown name gives an empty pointer, not the script null that WrapNode() makes of a
          // null node.
          return child ? WrapNode(child) : CefRefPtr<CefV8Value>();
        },
    .names =
        [](ScriptWrappable* self) {
          std::vector<CefString> names;
          for (const auto& child : ListNode(self)->children()) {
            // A repeated name is listed once, at its first place: children a, b, a give a, b. This
            // matches the getter, which reaches only the first child of a name.
            if (std::find(names.begin(), names.end(),
                          CefString(child->name())) == names.end()) {
              names.emplace_back(child->name());
            }
          }
          return names;
        },
    .unenumerable = true,
};

const ScriptAttribute kChildListAttributes[] = {
    {"length",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateUInt(
           static_cast<uint32_t>(ListNode(self)->children().size()));
     }},
};

const ScriptOperation kChildListOperations[] = {
    {"item", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       double index = 0;
       if (!ToNumber(Argument(arguments, 0), &index)) {
         return CefRefPtr<CefV8Value>();
       }
       const auto& children = ListNode(self)->children();
       // The cast to unsigned lets one comparison cover both ends: item(-1) becomes 4294967295,
       // which is past the last child and so gives null.
       const auto position = static_cast<uint32_t>(ToInt32(index));
       return position < children.size() ? WrapNode(children[position].get())
                                         : CefV8Value::CreateNull();
     }},
};

// TestStringMap.

std::map<std::string, std::string>& EntriesOf(ScriptWrappable* self) {
  return static_cast<TestStringMap*>(self)->entries();
}

const ScriptNamedProperties kStringMapNamed = {
    .getter =
        [](ScriptWrappable* self, const CefString& name) {
          auto& entries = EntriesOf(self);
          // A lookup with find() leaves the map as it was, where operator[] would add an empty
          // entry for each name read. An entry holding an empty string is still returned as a
          // string.
          auto it = entries.find(name.ToString());
          return it == entries.end() ? CefRefPtr<CefV8Value>()
                                     : CefV8Value::CreateString(it->second);
        },
    .names =
        [](ScriptWrappable* self) {
          std::vector<CefString> names;
          // Names come in the map's sorted order, not the order they were set: setting b and then
          // a lists a, b.
          for (const auto& [name, value] : EntriesOf(self)) {
            names.emplace_back(name);
          }
          return names;
        },
    .setter =
        [](ScriptWrappable* self,
           const CefString& name,
           const CefRefPtr<CefV8Value>& value) {
          std::u16string text;
          // A value that cannot be converted leaves the entry as it was, or absent.
          if (ToText(value, &text)) {
            EntriesOf(self)[name.ToString()] = CefString(text).ToString();
          }
        },
    .deleter =
        [](ScriptWrappable* self, const CefString& name) {
          EntriesOf(self).erase(name.ToString());
          // The result is true even when there was no such entry, as erasing a missing key does
          // nothing.
          return true;
        },
    .override_builtins = true,
};

const ScriptOperation kStringMapOperations[] = {
    {"count", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       return CefV8Value::CreateUInt(
           static_cast<uint32_t>(EntriesOf(self).size()));
     }},
};

// TestError.

const ScriptAttribute kErrorAttributes[] = {
    {"message",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateString(
           static_cast<TestError*>(self)->message());
     }},
    {"name",
     [](ScriptWrappable* /*self*/) {
       return CefV8Value::CreateString("TestError");
     }},
};

const ScriptConstant kErrorConstants[] = {{"CODE", 7}};

}  // namespace

const ScriptInterface kTestNodeInterface = {
    .name = "TestNode",
    .operations = kNodeOperations,
    .static_operations = kNodeStaticOperations,
    .attributes = kNodeAttributes,
    .constants = kNodeConstants,
};

// Has no operations or attributes of its own and names TestNode as its parent. The parent's
// lambdas can cast an element's self because the native object is a TestNode either way.
const ScriptInterface kTestElementInterface = {
    .name = "TestElement",
    .parent = &kTestNodeInterface,
    .constructor =
        [](const CefV8ValueList& arguments) {
          // The temporary reference from Create() lives to the end of the statement, so the
          // returned one is taken before it is dropped.
          return CefRefPtr<ScriptWrappable>(
              TestNode::Create(TextArgument(arguments, 0), /*element=*/true)
                  .get());
        },
    .constructor_length = 1,
};

const ScriptInterface kTestChildListInterface = {
    .name = "TestChildList",
    .operations = kChildListOperations,
    .attributes = kChildListAttributes,
    .indexed = &kChildListIndexed,
    .named = &kChildListNamed,
    .iterable = true,
};

const ScriptInterface kTestStringMapInterface = {
    .name = "TestStringMap",
    .operations = kStringMapOperations,
    .named = &kStringMapNamed,
};

const ScriptInterface kTestErrorInterface = {
    .name = "TestError",
    .constructor =
        [](const CefV8ValueList& arguments) {
          return CefRefPtr<ScriptWrappable>(
              new TestError(TextArgument(arguments, 0)));
        },
    .constructor_length = 1,
    .attributes = kErrorAttributes,
    .constants = kErrorConstants,
    .error_prototype = true,
};

const ScriptInterface kTestHiddenInterface = {
    .name = "TestHidden",
    .exposed = false,
};

// The size is also written in the header's declaration, so a new interface means changing both.
const ScriptInterface* const kTestInterfaces[6] = {
    &kTestNodeInterface,      &kTestElementInterface, &kTestChildListInterface,
    &kTestStringMapInterface, &kTestErrorInterface,   &kTestHiddenInterface,
};

const ScriptInterface& InterfaceOf(TestNode* node) {
  return node->element() ? kTestElementInterface : kTestNodeInterface;
}

// static
CefRefPtr<TestNode> TestNode::Create(const std::string& name, bool element) {
  return CefRefPtr<TestNode>(new TestNode(name, element));
}

TestNode::TestNode(std::string name, bool element)
    : element_(element), name_(std::move(name)) {
  ++live_;
}

// Children held elsewhere outlive this node, so their raw parent pointers are cleared first;
// otherwise a later walk to the root would follow a dangling one. The child references themselves
// go only after this body, so a child that dies with its parent runs its own callback after the
// parent's.
TestNode::~TestNode() {
  for (const auto& child : children_) {
    child->parent_ = nullptr;
  }
  --live_;
  if (on_destroy_) {
    // The count has already dropped, so a callback that reads live() no longer finds this node in
    // it.
    on_destroy_();
  }
}

TestStringMap* TestNode::data() {
  if (!data_) {
    data_ = new TestStringMap();
  }
  return data_.get();
}

// Climbs to the node without a parent; a detached node is its own root.
ScriptWrappable* TestNode::GetWrapperGroupRoot() {
  TestNode* root = this;
  while (root->parent_) {
    root = root->parent_;
  }
  return root;
}

void TestNode::AppendChild(TestNode* child) {
  // Leaving the old parent may drop the last other reference, so this one carries the child across
  // the move.
  CefRefPtr<TestNode> keep(child);
  if (child->parent_) {
    // Appending a node to the parent it already has moves it to the end: a, b, c becomes b, c, a.
    // The removal sends its own notice, so a moved subtree is told twice: once detached and once
    // in its new place.
    child->parent_->RemoveChild(child);
  }
  child->parent_ = this;
  children_.push_back(keep);
  // Comes after both links are set, so that a root looked up during the notice is the new one.
  GroupChanged(child);
}

void TestNode::RemoveChild(TestNode* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) {
    return;
  }
  // The list may hold the last reference, and the child is still used after the erase.
  CefRefPtr<TestNode> keep(child);
  children_.erase(it);
  child->parent_ = nullptr;
  GroupChanged(child);
}

// static
void TestNode::GroupChanged(TestNode* node) {
  // Descendants must hear of it as well, since their root changed with the node's: moving a node
  // with two leaf children sends three notices, the node's own first.
  node->WrapperGroupChanged();
  for (const auto& child : node->children_) {
    GroupChanged(child.get());
  }
}

}  // namespace velto::renderer::test
