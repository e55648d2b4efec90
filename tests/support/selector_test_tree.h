// A small element tree that implements SelectorElement, for the selector
// tests and benchmarks, read from a markup shorthand: `<div id=a class="x
// y">text<p/></div>`. Elements under <svg> are in the SVG namespace, an
// `xml:lang` attribute is in the XML namespace, and void HTML elements
// (input, img, br, hr, meta, link) take no children. States come from
// attributes as HTML would derive them, simplified.
#ifndef TESTS_SUPPORT_SELECTOR_TEST_TREE_H_
#define TESTS_SUPPORT_SELECTOR_TEST_TREE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/renderer/dom/selectors/selector_element.h"

namespace velto::test {

class TestElement final : public renderer::SelectorElement {
 public:
  TestElement(std::u16string local_name, std::u16string namespace_uri);
  TestElement(const TestElement&) = delete;
  TestElement& operator=(const TestElement&) = delete;
  ~TestElement();

  TestElement* AppendChild(std::unique_ptr<TestElement> child);
  void SetAttribute(std::u16string_view namespace_uri,
                    std::u16string_view local_name,
                    std::u16string_view value);
  void AppendText(std::u16string_view text);
  void set_is_root(bool is_root) { is_root_ = is_root; }

  TestElement* parent() const { return parent_; }
  const std::vector<std::unique_ptr<TestElement>>& children() const {
    return children_;
  }
  // "tag#id", or "tag" without an id: how tests name what they found.
  std::string Label() const;

  // renderer::SelectorElement methods:
  std::u16string_view LocalName() const override { return local_name_; }
  std::u16string_view NamespaceUri() const override { return namespace_uri_; }
  std::u16string_view SelectorId() const override { return id_; }
  size_t ClassCount() const override { return classes_.size(); }
  std::u16string_view ClassAt(size_t index) const override {
    return classes_[index];
  }
  size_t AttributeCount() const override { return attributes_.size(); }
  renderer::SelectorAttribute AttributeAt(size_t index) const override;
  const SelectorElement* SelectorParent() const override { return parent_; }
  const SelectorElement* SelectorPreviousSibling() const override {
    return previous_;
  }
  const SelectorElement* SelectorNextSibling() const override { return next_; }
  const SelectorElement* SelectorFirstChild() const override {
    return children_.empty() ? nullptr : children_.front().get();
  }
  bool IsRoot() const override { return is_root_; }
  bool IsEmpty() const override { return children_.empty() && !has_text_; }
  bool HasState(renderer::ElementState state) const override;

 private:
  friend class TestTree;

  struct Attribute {
    std::u16string namespace_uri;
    std::u16string local_name;
    std::u16string value;
  };

  const Attribute* FindAttribute(std::u16string_view local_name) const;
  bool IsFormControl() const;

  std::u16string local_name_;
  std::u16string namespace_uri_;
  std::u16string id_;
  std::vector<std::u16string> classes_;
  std::vector<Attribute> attributes_;
  std::vector<std::unique_ptr<TestElement>> children_;
  TestElement* parent_ = nullptr;
  TestElement* previous_ = nullptr;
  TestElement* next_ = nullptr;
  bool has_text_ = false;
  bool is_root_ = false;
};

// A document (its one top-level element is the root) or a fragment (any
// number of top-level elements, none the root).
class TestTree {
 public:
  enum class Kind { kDocument, kFragment };

  static std::unique_ptr<TestTree> Parse(std::u16string_view markup,
                                         Kind kind = Kind::kDocument);

  TestElement* AppendTopLevel(std::unique_ptr<TestElement> element);
  const TestElement* first() const {
    return top_level_.empty() ? nullptr : top_level_.front().get();
  }
  // The first element in tree order whose id is |id|; null if none.
  TestElement* ById(std::u16string_view id) const;

 private:
  explicit TestTree(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::vector<std::unique_ptr<TestElement>> top_level_;
};

}  // namespace velto::test

#endif  // TESTS_SUPPORT_SELECTOR_TEST_TREE_H_
