// A document context as a frame gets one, over V8 or Duktape by type: the
// DOM's interfaces exposed, a document built from markup installed as the
// global's `document`, and a host that keeps what listeners threw.
#ifndef TESTS_UNIT_DOM_BINDINGS_FIXTURE_H_
#define TESTS_UNIT_DOM_BINDINGS_FIXTURE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/renderer/dom/bindings/document_context.h"
#include "platform/renderer/dom/bindings/dom_interfaces.h"
#include "platform/renderer/dom/document.h"
#include "tests/unit/dom_test_util.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer::dom::test {

class RecordingHost : public DocumentContext::Host {
 public:
  const std::vector<std::string>& errors() const { return errors_; }
  std::string cookie;

  // DocumentContext::Host methods:
  bool CanRunScript() override { return true; }
  void ReportException(CefRefPtr<CefV8Exception> exception,
                       CefRefPtr<CefV8StackTrace> /*stack_trace*/) override {
    errors_.push_back(exception ? exception->GetMessage().ToString()
                                : std::string("(no exception)"));
  }
  CefRefPtr<CefV8Value> GetCookie() override {
    return CefV8Value::CreateString(cookie);
  }
  void SetCookie(const CefRefPtr<CefV8Value>& value) override {
    cookie = value->GetStringValue().ToString();
  }
  CefRefPtr<CefV8Value> GetLocation() override { return nullptr; }
  void SetLocation(const CefRefPtr<CefV8Value>& /*value*/) override {}
  // As the frame's title path does: the tree's title changes.
  void SetTitle(const std::u16string& title) override {
    titles.push_back(Utf8(title));
    DocumentContext::ForContext(*context)->document().SetTitle(title);
  }

  std::vector<std::string> titles;
  CefRefPtr<CefV8Context> context;

 private:
  std::vector<std::string> errors_;
};

template <typename Engine>
class DomBindingsTest : public ScriptTest<Engine> {
 protected:
  using Base = ScriptTest<Engine>;

  void SetUp() override {
    Base::SetUp();
    Base::engine()->ExposeInterfaces(DomInterfaces());
    // A context made after the interfaces were exposed.
    this->context_->Dispose();
    this->context_ = Base::NewContext();
    ASSERT_TRUE(this->context_);
  }

  void TearDown() override {
    host_.context = nullptr;
    document_context_.reset();
    document_ = nullptr;
    Base::TearDown();
  }

  // Builds |markup| and makes it the context's document.
  void Load(std::string_view markup) {
    document_ = ParseDocument(markup);
    host_.context = this->context_;
    document_context_ =
        std::make_unique<DocumentContext>(this->context_, document_, &host_);
    document_context_->Install();
  }

  // Ends the document as a frame does when it goes: the context's
  // bindings first, then the frame's reference.
  void Unload() {
    document_context_.reset();
    document_ = nullptr;
  }

  RecordingHost host_;
  CefRefPtr<Document> document_;
  std::unique_ptr<DocumentContext> document_context_;
};

}  // namespace velto::renderer::dom::test

#endif  // TESTS_UNIT_DOM_BINDINGS_FIXTURE_H_
