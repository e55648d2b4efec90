/*
 * Calls SimpleHandler's callbacks directly, mostly with a null browser, and checks what they
 * answer and what they leave behind. Load errors go to a RecordingFrame, whose loaded() list holds
 * pairs of page text and URL. Header changes are read back from real CefRequest objects, and
 * dialog answers are collected by CountingDialogCallback. No message loop or browser is started,
 * so each effect has to be there as soon as the call returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libcef_renderer/simple_handler.h"
#include "platform/common/request_impl.h"
#include "tests/support/recording_frame.h"

namespace {

using velto::test::RecordingFrame;

// Stores answers in a list instead of a flag, so a test can tell no answer, one answer and a
// repeated answer apart.
class CountingDialogCallback : public CefJSDialogCallback {
 public:
  std::vector<std::pair<bool, std::string>> answers;

  // CefJSDialogCallback methods:
  void Continue(bool success, const CefString& user_input) override {
    answers.emplace_back(success, user_input.ToString());
  }

 private:
  IMPLEMENT_REFCOUNTING(CountingDialogCallback);
};

// Compared as one whole string, so a change in the order of languages or in a weight fails the
// header test.
constexpr char kLanguages[] = "zh-CN,zh;q=0.9,zh-TW;q=0.8,en-US,en;q=0.7";

struct ErrorPageCase {
  const char* name;
  cef_errorcode_t code;
  const char* text;
  const char* url;
  // The URL as it must appear inside the page's HTML. It differs from url where that holds markup
  // characters: & becomes &amp; and ' becomes &#39;.
  const char* shown_url;
  // The decimal text of code, sign included, as the page prints it between parentheses.
  const char* page_code;
};

TEST(SimpleHandlerLoadTest, ErrorPageNamesUrlErrorAndCode) {
  const ErrorPageCase cases[] = {
      {"unresolved host", ERR_NAME_NOT_RESOLVED, "ERR_NAME_NOT_RESOLVED",
       "http://no.such.host.invalid/", "http://no.such.host.invalid/", "-105"},
      {"certificate", ERR_CERT_AUTHORITY_INVALID, "ERR_CERT_AUTHORITY_INVALID",
       "https://self-signed/", "https://self-signed/", "-202"},
      {"markup in the query", ERR_CONNECTION_REFUSED, "ERR_CONNECTION_REFUSED",
       "http://h/?a=1&b=<i>\"x\"'",
       "http://h/?a=1&amp;b=&lt;i&gt;&quot;x&quot;&#39;", "-102"},
  };
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  for (const ErrorPageCase& c : cases) {
    CefRefPtr<RecordingFrame> frame(new RecordingFrame());
    handler->OnLoadError(nullptr, frame, c.code, c.text, c.url);
    // Stops the test before loaded()[0] is read from an empty list, and catches a page loaded
    // twice.
    ASSERT_EQ(frame->loaded().size(), 1u) << c.name;
    EXPECT_EQ(frame->loaded()[0].first,
              std::string("<html><body bgcolor=\"white\"><h2>Failed to load "
                          "URL ") +
                  c.shown_url + " with error " + c.text + " (" + c.page_code +
                  ").</h2></body></html>")
        << c.name;
    // The frame keeps the URL that failed, unescaped.
    EXPECT_EQ(frame->loaded()[0].second.ToString(), c.url) << c.name;
  }
}

TEST(SimpleHandlerLoadTest, ErrorPageEdges) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  CefRefPtr<RecordingFrame> frame(new RecordingFrame());
  handler->OnLoadError(nullptr, frame, ERR_ABORTED, "ERR_ABORTED", "http://a/");
  EXPECT_TRUE(frame->loaded().empty());

  handler->OnLoadError(nullptr, frame, ERR_FAILED, "", "http://a/");
  // The frame is the one used for ERR_ABORTED, so a size of one also shows that the aborted load
  // added nothing.
  ASSERT_EQ(frame->loaded().size(), 1u);
  // The empty error text leaves the spaces on both sides of it, hence two in a row before the
  // code.
  EXPECT_NE(frame->loaded()[0].first.find("with error  (-2)"),
            std::string::npos);
}

TEST(SimpleHandlerLoadTest, AcceptLanguageIsAddedBesideWhatIsThere) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));

  CefRefPtr<CefRequest> plain = CefRequest::Create();
  CefRequest::HeaderMap headers = {{"Accept", "*/*"}};
  plain->SetHeaderMap(headers);
  EXPECT_EQ(handler->OnBeforeResourceLoad(nullptr, nullptr, plain, nullptr),
            RV_CONTINUE);
  // The same map is passed in again while it still holds Accept. The count of one below shows that
  // the old entry is not doubled.
  plain->GetHeaderMap(headers);
  ASSERT_EQ(headers.count("Accept-Language"), 1u);
  EXPECT_EQ(headers.find("Accept-Language")->second.ToString(), kLanguages);
  EXPECT_EQ(headers.count("Accept"), 1u);

  CefRefPtr<CefRequest> own = CefRequest::Create();
  headers = {{"Accept-Language", "fr"}};
  own->SetHeaderMap(headers);
  handler->OnBeforeResourceLoad(nullptr, nullptr, own, nullptr);
  own->GetHeaderMap(headers);
  // HeaderMap is a multimap, so one name can have several values. Equal keys keep their order of
  // insertion, which lets the check below expect fr before the added languages.
  auto [first, last] = headers.equal_range("Accept-Language");
  std::vector<std::string> values;
  for (auto it = first; it != last; ++it)
    values.push_back(it->second.ToString());
  EXPECT_EQ(values, (std::vector<std::string>{"fr", kLanguages}));

  // A null request has no headers to extend, yet the load still has to be let through.
  EXPECT_EQ(handler->OnBeforeResourceLoad(nullptr, nullptr, nullptr, nullptr),
            RV_CONTINUE);
}

TEST(SimpleHandlerLoadTest, DialogsStayThePlatformsAndLeavingIsAnsweredAtOnce) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  CefRefPtr<CountingDialogCallback> callback(new CountingDialogCallback());

  // Starts as true so that the false below can only come from the handler writing to it.
  bool suppress = true;
  EXPECT_FALSE(handler->OnJSDialog(nullptr, "http://a/", JSDIALOGTYPE_PROMPT,
                                   "name?", "x", callback, suppress));
  EXPECT_FALSE(suppress);
  EXPECT_TRUE(callback->answers.empty());

  for (bool is_reload : {false, true}) {
    // Clearing per pass makes the size check count the answers of this call alone.
    callback->answers.clear();
    EXPECT_TRUE(
        handler->OnBeforeUnloadDialog(nullptr, "Stay?", is_reload, callback));
    ASSERT_EQ(callback->answers.size(), 1u);
    EXPECT_TRUE(callback->answers[0].first);
    EXPECT_EQ(callback->answers[0].second, "");
  }
  // With no callback there is nobody to answer, so the handler reports the dialog as not handled.
  EXPECT_FALSE(handler->OnBeforeUnloadDialog(nullptr, "Stay?", false, nullptr));
}

TEST(SimpleHandlerLoadTest, MessagesAndNavigationsAsTheBridgeNeeds) {
  CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  CefRefPtr<CefClient> client = handler.get();
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create("msg_from_txrb_render");
  EXPECT_FALSE(
      client->OnProcessMessageReceived(nullptr, PID_RENDERER, message));

  CefRefPtr<CefRenderProcessHandler> renderer = handler.get();
  // The handler has several base classes, and a pointer to one base may differ from a pointer to
  // another. The cast picks the CefLoadHandler part so that like is compared with like.
  EXPECT_EQ(renderer->GetLoadHandler().get(),
            static_cast<CefLoadHandler*>(handler.get()));
  // Walks the enum by number from its first to its last type. A result of true cancels the
  // navigation, which is expected for back and forward alone, redirected or not.
  for (int type = NAVIGATION_LINK_CLICKED; type <= NAVIGATION_OTHER; ++type) {
    for (bool redirect : {false, true}) {
      EXPECT_EQ(renderer->OnBeforeNavigation(
                    nullptr, nullptr, CefRequest::Create(),
                    static_cast<cef_navigation_type_t>(type), redirect),
                type == NAVIGATION_BACK_FORWARD)
          << "type " << type << " redirect " << redirect;
    }
  }
}

}  // namespace
