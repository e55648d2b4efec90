// The window API's `document` over both engines: the frame's tree, with
// the window's cookie, location and title path, and the window as the
// document's event parent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/common/origin.h"
#include "platform/common/string_util.h"
#include "platform/common/task_loop.h"
#include "platform/renderer/dom/bindings/dom_interfaces.h"
#include "platform/renderer/page_host.h"
#include "platform/renderer/window_api.h"
#include "tests/unit/dom_test_util.h"
#include "tests/unit/script_fixture.h"

namespace velto::renderer {
namespace {

// Both the tree's URL and the host's origin come from this one constant, so the two agree. It is
// also the base for relative links: next.html replaces page.html under the same host.
constexpr char16_t kPageUrl[] = u"http://site.test/page.html";

// A frame's host with a tree; records what the page asks of it.
class TreeHost : public PageHost {
 public:
  std::u16string GetDocumentUrl() override { return kPageUrl; }
  const Origin& GetOrigin() override { return origin; }
  bool ScriptEnabled() override { return true; }
  std::u16string GetCookies() override { return cookies; }
  void SetCookie(const std::u16string& line) override {
    // The line is only recorded. cookies keeps its value, so a test can tell what the page wrote
    // from what it reads back.
    calls.push_back("SetCookie " + UTF16ToUTF8(line));
  }
  dom::Document* GetDocument() override { return document.get(); }
  // The tree's tests open no storage.
  std::shared_ptr<CachedStorageArea> OpenStorage(bool,
                                                 std::string* refusal) override {
    *refusal = "opaque";
    return nullptr;
  }
  int BrowserId() override { return 1; }
  // As a frame's: the title is the tree's.
  std::u16string GetTitle() override { return document->Title(); }
  void SetTitle(const std::u16string& new_title) override {
    calls.push_back("SetTitle " + UTF16ToUTF8(new_title));
    // The call is recorded and then passed on to the tree. Without this step GetTitle and a later
    // document.title would still give the parsed title.
    document->SetTitle(new_title);
  }
  void Navigate(const std::u16string& url, cef_navigation_type_t) override {
    calls.push_back("Navigate " + UTF16ToUTF8(url));
  }
  void GoHistory(int) override {}
  void OpenPopup(const std::u16string&) override {}
  void CloseWindow() override {}
  DialogResult RunDialog(cef_jsdialog_type_t,
                         const std::u16string&,
                         const std::u16string&) override {
    return DialogResult();
  }
  void AddConsoleMessage(ConsoleLevel,
                         const std::u16string&,
                         const std::u16string&,
                         int) override {}
  FetchResult Fetch(const FetchRequest&) override { return FetchResult(); }
  void FetchAsync(const FetchRequest&,
                  std::function<void(FetchResult)>) override {}
  void ReportException(CefRefPtr<CefV8Exception> exception,
                       CefRefPtr<CefV8StackTrace>) override {
    exceptions.push_back(exception->GetMessage().ToString());
  }
  TaskLoop& Loop() override { return loop; }

  // GetOrigin returns a reference to this member, so it lives exactly as long as the host does.
  const Origin origin = Origin::FromUrl(kPageUrl);
  CefRefPtr<dom::Document> document;
  std::u16string cookies = u"k=v";
  std::vector<std::string> calls;
  std::vector<std::string> exceptions;
  TaskLoop loop;
};

// The suite runs once for each engine type in ScriptEngineTypes. The base class depends on the
// template parameter, which is why inherited members are reached through this->.
template <typename Engine>
class WindowDocumentTest : public ScriptTest<Engine> {
 protected:
  void SetUp() override {
    ScriptTest<Engine>::SetUp();
    // The base SetUp has already made a context. The interfaces are added to the engine first, and
    // the context is then thrown away and made again, so the window under test belongs to a
    // context created after DomInterfaces was exposed.
    this->engine()->ExposeInterfaces(dom::DomInterfaces());
    this->context_->Dispose();
    this->context_ = this->NewContext();
    host_.document = dom::test::ParseDocument(
        "<title>Tree title</title><body><button id=go>Go</button>");
    host_.document->set_url(kPageUrl);
    api_ = WindowApi::Create(this->context_, &host_);
    api_->Install();
  }

  // Teardown runs from the outside in: the window API is shut down and freed while the host, tree
  // and context still exist, then the tree is released, and the base class ends the engine side
  // last.
  void TearDown() override {
    api_->Shutdown();
    api_.reset();
    host_.document = nullptr;
    ScriptTest<Engine>::TearDown();
  }

  // api_ is given a raw pointer to host_. Members are destroyed in reverse order of declaration,
  // so host_ must stay declared before api_.
  TreeHost host_;
  std::unique_ptr<WindowApi> api_;
};

TYPED_TEST_SUITE(WindowDocumentTest, ScriptEngineTypes);

TYPED_TEST(WindowDocumentTest, DocumentIsTheFramesTree) {
  // join() turns the eight results into one string, so a single comparison covers them all and a
  // failure shows which position differs. k=v comes from the host's cookies field, and the title
  // from the parsed markup.
  EXPECT_EQ(
      this->EvalString(
          "[document instanceof Document, document.defaultView === window,"
          " document.title, document.URL, document.location === location,"
          " document.cookie, document.getElementById('go').textContent,"
          " document === window.document].join()"),
      "true,true,Tree title,http://site.test/page.html,true,k=v,Go,true");
  // Assigning null to document must leave the property as it was. The next EvalString still reads
  // document.title through it.
  this->Eval(
      "document.title = 'Set by page'; document.cookie = 'a=1';"
      "document.location = 'next.html'; document = null;");
  EXPECT_EQ(UTF16ToUTF8(this->host_.document->Title()), "Set by page");
  EXPECT_EQ(this->EvalString("document.title"), "Set by page");
  // The calls arrive in the order of the page's statements. The host is handed an absolute URL, so
  // next.html was resolved against the page before Navigate was called.
  EXPECT_EQ(this->host_.calls,
            (std::vector<std::string>{"SetTitle Set by page", "SetCookie a=1",
                                      "Navigate http://site.test/next.html"}));
}

TYPED_TEST(WindowDocumentTest, ClicksReachWindowAndErrorsTheHost) {
  // On the first click the document's listener logs and throws, yet the event still goes on to the
  // window, giving document,window:true. The second click comes after the window listener was
  // removed and adds only document. The function passed to removeEventListener must be the same
  // one that was added.
  EXPECT_EQ(
      this->EvalString(
          "var log = [];"
          "function onWindow(e) { log.push('window:' + (this === window)); }"
          "window.addEventListener('click', onWindow);"
          "document.addEventListener('click', function () {"
          "  log.push('document'); throw new TypeError('broken');"
          "});"
          "document.getElementById('go').click();"
          "window.removeEventListener('click', onWindow);"
          "document.getElementById('go').click();"
          "log.join()"),
      "document,window:true,document");
  // Each of the two clicks runs the throwing listener once. Both errors go to the host, and
  // neither stops the script that called click(), or log.join() would not have been reached.
  ASSERT_EQ(this->host_.exceptions.size(), 2u);
  EXPECT_EQ(this->host_.exceptions[0], "Uncaught TypeError: broken");
}

TYPED_TEST(WindowDocumentTest, ShutdownEndsTheWindowAsEventParent) {
  // A window listener pins the window's wrapper, which shutdown lets go.
  this->Eval("window.addEventListener('ping', function () {});");
  dom::Document& document = *this->host_.document;
  // This check comes first so that the null below shows a change made by Shutdown and not a parent
  // that was never set.
  EXPECT_NE(document.event_parent().window(), nullptr);
  // TearDown calls Shutdown again after this, so a second call has to be harmless.
  this->api_->Shutdown();
  EXPECT_EQ(document.event_parent().window(), nullptr);
}

}  // namespace
}  // namespace velto::renderer
