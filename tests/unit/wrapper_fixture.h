// A running engine whose contexts show the test interfaces
// (test_wrappables.h), for the tests of interfaces and wrappers over both
// engines: every test starts and ends with no test node alive.
#ifndef TESTS_UNIT_WRAPPER_FIXTURE_H_
#define TESTS_UNIT_WRAPPER_FIXTURE_H_

#include <string>

#include "include/cef_v8.h"
#include "platform/renderer/script_engine.h"
#include "tests/unit/script_fixture.h"
#include "tests/unit/test_wrappables.h"

namespace velto::renderer {

template <typename Engine>
class WrapperTest : public ScriptTest<Engine> {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::TestNode::live(), 0) << "a previous test leaked";
    ScriptTest<Engine>::SetUp();
    this->engine()->ExposeInterfaces(test::kTestInterfaces);
    // The fixture's context was made before; this one shows them.
    this->context_ = this->NewContext();
    ASSERT_TRUE(this->context_);
  }

  void TearDown() override {
    ScriptTest<Engine>::TearDown();
    EXPECT_EQ(test::TestNode::live(), 0) << "a node outlived the engine";
  }

  // |node|'s wrapper in |context| (default: the test's).
  CefRefPtr<CefV8Value> Wrap(test::TestNode* node,
                             CefRefPtr<ScriptContext> context = nullptr) {
    context = context ? context : this->context_;
    ScopedEnter enter(context);
    return this->engine()->Wrap(node, test::InterfaceOf(node));
  }

  // Puts |node|'s wrapper on |context|'s global as |name|.
  void Expose(const std::string& name,
              test::TestNode* node,
              CefRefPtr<ScriptContext> context = nullptr) {
    context = context ? context : this->context_;
    ASSERT_TRUE(context->GetGlobal()->SetValue(name, Wrap(node, context),
                                               V8_PROPERTY_ATTRIBUTE_NONE));
  }

  // The message of what |code| threw, or "(nothing)".
  std::string ThrownBy(const std::string& code,
                       CefRefPtr<ScriptContext> context = nullptr) {
    context = context ? context : this->context_;
    CefRefPtr<CefV8Value> retval;
    CefRefPtr<CefV8Exception> exception;
    if (context->Eval(code, retval, exception) || !exception) {
      return "(nothing)";
    }
    return exception->GetMessage().ToString();
  }
};

}  // namespace velto::renderer

#endif  // TESTS_UNIT_WRAPPER_FIXTURE_H_
