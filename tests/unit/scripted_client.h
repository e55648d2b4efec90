// The resource loader tests' client, whose request handler writes down each
// call and answers as the test scripts it, and the requests they load.
#ifndef TESTS_UNIT_SCRIPTED_CLIENT_H_
#define TESTS_UNIT_SCRIPTED_CLIENT_H_

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_client.h"
#include "include/cef_request_handler.h"
#include "include/cef_task.h"
#include "platform/common/fetch.h"
#include "platform/common/string_util.h"

namespace velto::test {

// A GET of |url|.
inline FetchRequest Get(const std::string& url,
                        cef_resource_type_t type = RT_SUB_RESOURCE) {
  // Sets just the URL and the type. The method and the other fields keep the defaults of
  // FetchRequest.
  FetchRequest request;
  request.url = UTF8ToUTF16(url);
  request.type = type;
  return request;
}

// "ui", "io" or "other".
inline std::string ThreadTag() {
  // Record puts this tag in front of each event, so a test can check the thread of a callback by
  // comparing text.
  if (CefCurrentlyOn(TID_UI)) {
    return "ui";
  }
  if (CefCurrentlyOn(TID_IO)) {
    return "io";
  }
  return "other";
}

// Events are built as std::string, so CEF's strings are converted before they are joined on.
inline std::string Utf8(const CefString& text) {
  return text.ToString();
}

// A client whose request handler writes down each call (with the thread it
// came on) and answers as the test scripts it. Scripts are set before the
// load starts.
class ScriptedClient : public CefClient, public CefRequestHandler {
 public:
  // The arguments of one GetAuthCredentials call, copied into strings of its own so they can be
  // read after the callback has returned.
  struct AuthQuestion {
    bool is_proxy;
    std::string host;
    int port;
    std::string realm;
    std::string scheme;
  };

  // Each hook may be left unset: its handler tests it first and falls back to a default, here
  // false. The bool argument is is_redirect. Hooks are read without mutex_, so changing one during
  // a load would be a data race. They are also called without it, so a hook may call events().
  std::function<bool(const CefRefPtr<CefRequest>&, bool)> before_browse;
  // Left unset, the load goes on with RV_CONTINUE. The callback is passed along for a hook that
  // wants to answer later.
  std::function<ReturnValue(const CefRefPtr<CefRequest>&,
                            const CefRefPtr<CefRequestCallback>&)>
      before_resource_load;
  // May change the URL in place, and the change goes back to the caller. The event is recorded
  // beforehand and so shows the URL as it arrived.
  std::function<void(CefString&)> redirect;
  std::function<bool(const CefRefPtr<CefRequest>&,
                     const CefRefPtr<CefResponse>&)>
      response;
  std::function<bool(const AuthQuestion&, const CefRefPtr<CefAuthCallback>&)>
      auth;
  std::function<bool(cef_errorcode_t,
                     const CefRefPtr<CefSSLInfo>&,
                     const CefRefPtr<CefRequestCallback>&)>
      certificate;

  // Returns a copy made under the lock, since callbacks on another thread may append while the
  // test reads.
  std::vector<std::string> events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  // Empty until the first GetAuthCredentials call. Each later call replaces the question.
  std::optional<AuthQuestion> last_auth_question() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_auth_question_;
  }
  // Taken from the latest certificate error, and empty until there is one.
  std::string subject_name() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return subject_name_;
  }
  // Identity only: holding them would keep the browser and its client alive
  // in a cycle.
  const CefBrowser* seen_browser() const {
    // The pointer may outlast the browser, so compare it but do not dereference it.
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_browser_;
  }
  const CefFrame* seen_frame() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_frame_;
  }

  // CefClient methods:
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // CefRequestHandler methods:
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request,
                      bool is_redirect) override {
    // Recorded before the hook runs, so the event is there whatever the hook answers. The text is
    // the thread tag, the name and the URL, then " redirect" and " read-only" where they apply.
    Record("OnBeforeBrowse " + Utf8(request->GetURL()) +
           (is_redirect ? " redirect" : "") +
           (request->IsReadOnly() ? " read-only" : ""));
    return before_browse && before_browse(request, is_redirect);
  }
  ReturnValue OnBeforeResourceLoad(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request,
      CefRefPtr<CefRequestCallback> callback) override {
    {
      // The lock is released at the end of this block because Record takes the same mutex, and a
      // std::mutex locked twice by one thread can deadlock.
      std::lock_guard<std::mutex> lock(mutex_);
      seen_browser_ = browser.get();
      seen_frame_ = frame.get();
    }
    Record("OnBeforeResourceLoad " + Utf8(request->GetMethod()) + " " +
           Utf8(request->GetURL()));
    return before_resource_load ? before_resource_load(request, callback)
                                : RV_CONTINUE;
  }
  void OnResourceRedirect(CefRefPtr<CefBrowser> browser,
                          CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request,
                          CefString& new_url) override {
    Record("OnResourceRedirect " + Utf8(request->GetURL()) + " -> " +
           Utf8(new_url));
    if (redirect) {
      redirect(new_url);
    }
  }
  bool OnResourceResponse(CefRefPtr<CefBrowser> browser,
                          CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request,
                          CefRefPtr<CefResponse> response_object) override {
    Record("OnResourceResponse " +
           std::to_string(response_object->GetStatus()) + " " +
           Utf8(response_object->GetMimeType()));
    return response && response(request, response_object);
  }
  void OnResourceLoadComplete(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefRequest> request,
                              CefRefPtr<CefResponse> response_object,
                              URLRequestStatus status,
                              int64 received_content_length) override {
    // The status is written as the number of its enum value, followed by the received length.
    Record("OnResourceLoadComplete " + std::to_string(status) + " " +
           std::to_string(received_content_length));
  }
  bool GetAuthCredentials(CefRefPtr<CefBrowser> browser,
                          CefRefPtr<CefFrame> frame,
                          bool isProxy,
                          const CefString& host,
                          int port,
                          const CefString& realm,
                          const CefString& scheme,
                          CefRefPtr<CefAuthCallback> callback) override {
    // Built once and used twice: stored for last_auth_question and passed to the hook, which
    // therefore needs no lock to read it.
    AuthQuestion question{isProxy, Utf8(host), port, Utf8(realm), Utf8(scheme)};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      last_auth_question_ = question;
    }
    Record("GetAuthCredentials");
    return auth && auth(question, callback);
  }
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser,
                           const CefString& url,
                           bool& allow_os_execution) override {
    // The flag is recorded as it came in, before the line below overwrites it.
    Record("OnProtocolExecution " + Utf8(url) +
           (allow_os_execution ? " allowed" : ""));
    // There is no hook for this call: the answer is yes for every URL.
    allow_os_execution = true;
  }
  bool OnCertificateError(CefRefPtr<CefBrowser> browser,
                          cef_errorcode_t cert_error,
                          const CefString& request_url,
                          CefRefPtr<CefSSLInfo> ssl_info,
                          CefRefPtr<CefRequestCallback> callback) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Read before the hook runs, so ssl_info must not be null even when no hook is set.
      subject_name_ = Utf8(ssl_info->GetSubjectName());
    }
    Record("OnCertificateError " + std::to_string(cert_error) + " " +
           Utf8(request_url));
    return certificate && certificate(cert_error, ssl_info, callback);
  }

 private:
  // Runs on the thread of the callback, which is what makes the tag right. Events from several
  // threads form one list, in the order in which they take the lock.
  void Record(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(ThreadTag() + ": " + event);
  }

  // Guards the fields below but not the hooks. It is mutable so that the const readers can lock
  // it.
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::optional<AuthQuestion> last_auth_question_;
  std::string subject_name_;
  const CefBrowser* seen_browser_ = nullptr;
  const CefFrame* seen_frame_ = nullptr;

  // Client and request handler are one object with one count, so a reference held through either
  // interface, such as the one GetRequestHandler returns, keeps the whole object alive.
  IMPLEMENT_REFCOUNTING(ScriptedClient);
};

}  // namespace velto::test

#endif  // TESTS_UNIT_SCRIPTED_CLIENT_H_
