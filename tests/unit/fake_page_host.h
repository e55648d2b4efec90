// A PageHost for the window API's unit tests: records what page script asks
// of its frame; answers dialogs and fetches from scripts the test sets up,
// and opens each storage area once, recording what the page writes.
#ifndef TESTS_UNIT_FAKE_PAGE_HOST_H_
#define TESTS_UNIT_FAKE_PAGE_HOST_H_

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/string_util.h"
#include "platform/common/task_loop.h"
#include "platform/renderer/cached_storage_area.h"
#include "platform/renderer/page_host.h"

namespace velto::renderer {

constexpr char16_t kPageUrl[] = u"http://site.test/dir/page.html";

// Two navigation types get words; the others appear as the enum's number, so a log entry for one
// of them ends in digits.
inline std::string NavigationName(cef_navigation_type_t type) {
  return type == NAVIGATION_RELOAD  ? "RELOAD"
         : type == NAVIGATION_OTHER ? "OTHER"
                                    : std::to_string(type);
}

// Records what page script asks of its frame; answers dialogs and fetches
// from scripts the test sets up.
class FakePageHost : public PageHost {
 public:
  struct Dialog {
    cef_jsdialog_type_t type;
    std::string message;
    std::string default_prompt;
  };
  struct ConsoleLine {
    ConsoleLevel level;
    std::string message;
    std::string source;
    int line;
  };

  std::u16string GetDocumentUrl() override { return url; }
  // The origin is worked out from |url| at each call, so a test that assigns |url| gets the
  // matching origin next time. The reference is to the member, and a later call changes what an
  // earlier caller still holds.
  const Origin& GetOrigin() override {
    origin = Origin::FromUrl(url);
    return origin;
  }
  bool ScriptEnabled() override { return script_enabled; }
  std::u16string GetCookies() override {
    calls.push_back("GetCookies");
    return cookies;
  }
  // The line is only logged: |cookies| stays as the test set it, so a later GetCookies() does not
  // show the write. SetTitle() treats |title| the same way.
  void SetCookie(const std::u16string& line) override {
    calls.push_back("SetCookie " + UTF16ToUTF8(line));
  }
  // The window API reaches no tree.
  dom::Document* GetDocument() override { return nullptr; }
  std::u16string GetTitle() override { return title; }
  void SetTitle(const std::u16string& new_title) override {
    calls.push_back("SetTitle " + UTF16ToUTF8(new_title));
  }
  void Navigate(const std::u16string& target,
                cef_navigation_type_t type) override {
    calls.push_back("Navigate " + UTF16ToUTF8(target) + " " +
                    NavigationName(type));
  }
  void GoHistory(int offset) override {
    calls.push_back("GoHistory " + std::to_string(offset));
  }
  void OpenPopup(const std::u16string& target) override {
    calls.push_back("OpenPopup " + UTF16ToUTF8(target));
  }
  void CloseWindow() override { calls.push_back("CloseWindow"); }
  DialogResult RunDialog(cef_jsdialog_type_t type,
                         const std::u16string& message,
                         const std::u16string& default_prompt) override {
    // The dialog is recorded whether or not an answer is waiting. Answers are used up front first,
    // one per dialog; once they run out, each dialog gets a default DialogResult.
    dialogs.push_back(
        {type, UTF16ToUTF8(message), UTF16ToUTF8(default_prompt)});
    if (answers.empty()) {
      return DialogResult();
    }
    DialogResult answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void AddConsoleMessage(ConsoleLevel level,
                         const std::u16string& message,
                         const std::u16string& source,
                         int line) override {
    console.push_back({level, UTF16ToUTF8(message), UTF16ToUTF8(source), line});
  }
  FetchResult Fetch(const FetchRequest& request) override {
    // The request is recorded before |respond| runs, so a test's |respond| can already find it at
    // the back of |fetches|. |respond| must hold a function: calling an empty std::function
    // throws.
    fetches.push_back(request);
    return respond(request);
  }
  void FetchAsync(const FetchRequest& request,
                  std::function<void(FetchResult)> done) override {
    fetches.push_back(request);
    // The answer is computed now, so replacing |respond| later does not alter it. |done| is
    // reached only through the task posted to |loop|, which keeps its own copies of the callback
    // and the result.
    FetchResult result = respond(request);
    loop.PostTask([done, result] { done(result); });
  }
  void ReportException(CefRefPtr<CefV8Exception> exception,
                       CefRefPtr<CefV8StackTrace> stack_trace) override {
    // A null exception still leaves an entry, "(none)", so the number of reports stays right. The
    // stack trace is not recorded.
    exceptions.push_back(exception ? exception->GetMessage().ToString()
                                   : std::string("(none)"));
  }
  TaskLoop& Loop() override { return loop; }
  std::shared_ptr<CachedStorageArea> OpenStorage(
      bool session,
      std::string* refusal) override {
    // Logged ahead of the refusal check, so refused attempts count too.
    calls.push_back(session ? "OpenStorage session" : "OpenStorage local");
    // Checked on every call, so a refusal set after an area was made still applies, and clearing
    // it brings the same area back. |refusal| must not be null when |storage_refusal| is set.
    if (!storage_refusal.empty()) {
      *refusal = storage_refusal;
      return nullptr;
    }
    // A reference to the member itself, so that the assignment below fills the slot that the next
    // call finds.
    std::shared_ptr<CachedStorageArea>& area =
        session ? session_storage : local_storage;
    if (!area) {
      // |storage_quota| is read here, once per area, so a test must set it before the first open.
      // The callback captures this host, and a shared area may be held longer than the host: it
      // must not report a write after the host is gone.
      area = std::make_shared<CachedStorageArea>(
          session ? 2 : 1,
          std::vector<std::pair<std::u16string, std::u16string>>(),
          [this](int /*browser_id*/, const control::StorageWrite& write) {
            // Both areas report into this one list.
            storage_writes.push_back(write);
          },
          storage_quota);
    }
    return area;
  }
  int BrowserId() override { return 7; }

  std::u16string url = kPageUrl;
  // Overwritten by each GetOrigin(); a test changes |url| instead.
  Origin origin;
  bool script_enabled = true;
  std::u16string cookies;
  std::u16string title = u"The Title";
  // One log for cookies, titles, navigation, popups, closing and storage, so a test can check the
  // order between them. Dialogs, console lines, fetches and exceptions have their own lists.
  std::vector<std::string> calls;
  std::vector<Dialog> dialogs;
  std::deque<DialogResult> answers;
  std::vector<ConsoleLine> console;
  std::vector<FetchRequest> fetches;
  std::function<FetchResult(const FetchRequest&)> respond =
      [](const FetchRequest& request) {
        FetchResult result;
        result.status = 200;
        result.status_text = u"OK";
        result.mime_type = u"text/plain";
        // The same header comes twice in different case, giving code that looks names up without
        // regard to case two values to combine.
        result.headers = {{u"Content-Type", u"text/plain"},
                          {u"X-Multi", u"a"},
                          {u"x-multi", u"b"}};
        // Eight bytes but seven characters, since the last one takes two bytes in UTF-8; a mix-up
        // of bytes and characters shows.
        result.body = "hello \xC3\xA9";
        result.final_url = request.url;
        return result;
      };
  std::vector<std::string> exceptions;
  TaskLoop loop;
  // What OpenStorage() answers: a refusal, or the areas, made on first use
  // with |storage_quota|.
  std::string storage_refusal;
  size_t storage_quota = kStorageQuotaUnits;
  std::shared_ptr<CachedStorageArea> local_storage;
  std::shared_ptr<CachedStorageArea> session_storage;
  std::vector<control::StorageWrite> storage_writes;
};

}  // namespace velto::renderer

#endif  // TESTS_UNIT_FAKE_PAGE_HOST_H_
