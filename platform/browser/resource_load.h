// One resource request on its way through the client's handlers, the
// network transport (or the disk) and any redirects, to exactly one result.
// The same sequence runs whatever transport the build carries.
#ifndef PLATFORM_BROWSER_RESOURCE_LOAD_H_
#define PLATFORM_BROWSER_RESOURCE_LOAD_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "include/cef_request_handler.h"
#include "platform/browser/cors/cors_error.h"
#include "platform/browser/load_access_control.h"
#include "platform/browser/load_context.h"
#include "platform/browser/load_cookies.h"
#include "platform/browser/net/network_transport.h"
#include "platform/common/fetch.h"
#include "platform/common/mutex.h"
#include "platform/common/request_impl.h"
#include "platform/common/thread_annotations.h"
#include "platform/common/trace_span.h"
#include "platform/common/weak_ptr.h"

namespace velto::browser {

class ResourceLoad : public std::enable_shared_from_this<ResourceLoad> {
 public:
  using Done = std::function<void(FetchResult)>;

  ResourceLoad(FetchRequest request,
               LoadContext context,
               std::shared_ptr<net::NetworkTransport> network,
               net::TransferTimeouts timeouts,
               Done done);
  ResourceLoad(const ResourceLoad&) = delete;
  ResourceLoad& operator=(const ResourceLoad&) = delete;
  ~ResourceLoad();

  // IO thread.
  void Start();
  // Any thread: ends the load with ERR_ABORTED now; no handler hears more.
  void Abort();

 private:
  using Step = void (ResourceLoad::*)();

  // The steps of the load, on the IO thread but for Finish. Each Ask waits
  // for one answer, which brings back the pointer BeginWait gave it.
  void AskBeforeBrowse(bool is_redirect, Step next);
  void AfterBeforeBrowse();
  void AskProtocolExecution();
  void BeforeResourceLoad();
  void AfterBeforeResourceLoad();
  // A cross-origin request that is not safelisted asks first.
  void PreflightIfNeeded();
  void AfterPreflight(const FetchResult& preflight, const std::string& method);
  void SendRequest();
  void OnTransferDone(net::TransferResult result);
  void RespondWithHttp(net::TransferResult result);
  void AskCertificateError(int cert_error,
                           const std::string& subject,
                           const std::string& issuer);
  void FollowRedirect(const net::TransferResult& result);
  // The frame of a navigation has its say on the redirect, as it had on the
  // first URL.
  void AskFrameAboutRedirect();
  void AskCredentials(net::TransferResult result, const std::u16string& realm);
  void Respond(FetchResult result);
  void Fail(int error);
  // Fails the load with |error|, telling the asking document's console why.
  void Refuse(int error, const std::string& console_error);
  void RefuseCors(const cors::CorsErrorStatus& status);
  // The local-file and mixed-content rules for a load of |url|: false when
  // they refused it (the load has failed).
  bool PassesLoadPolicy(const std::u16string& url);
  // Any thread: hands the result on, once.
  void Finish(FetchResult result) EXCLUDES(done_mutex_);
  // Any thread: drops the transfer in flight, if there is one.
  void CancelTransfer();

  enum class UrlKind { kInvalid, kHttp, kFile, kOther };
  // An http(s) URL is valid when the transport can read it.
  UrlKind Classify(const std::u16string& url) const;
  bool IsFrameRequest() const;
  // IO thread: a pointer for the answer to the wait that starts now; the
  // answers to earlier ones read null from now on.
  WeakPtr<ResourceLoad> BeginWait();
  // IO thread: whether |wait| answers the wait in progress of a load still
  // running; that wait is then over.
  bool EndWait(const WeakPtr<ResourceLoad>& wait);
  // False when the thread is gone; the load has then been aborted.
  bool PostToIo(std::function<void()> task);
  bool PostToUi(std::function<void()> task);

  const FetchRequest fetch_;
  const LoadContext context_;
  const int browser_id_;
  const int64_t frame_id_;
  CefRefPtr<CefRequestHandler> handler_;
  CefRefPtr<RequestImpl> request_;
  const std::shared_ptr<net::NetworkTransport> network_;
  const net::TransferTimeouts timeouts_;
  // From the load's making to its result.
  const TraceSpan span_;

  // IO thread only.
  LoadCookies cookies_;
  LoadAccessControl access_;
  // The page's own headers as they go now: a redirect that turns a POST
  // into a GET drops those of its body.
  HeaderList script_headers_;
  // What the asking document's console hears with the result.
  std::u16string console_error_;
  std::u16string console_warning_;
  std::string body_;
  // Our credentials for the current URL, once the client gave them.
  std::string authorization_;
  net::TransferResult challenge_;
  int redirects_ = 0;
  int auth_attempts_ = 0;
  bool owes_load_complete_ = false;
  // Origins whose certificate errors the client let pass.
  std::set<std::string> allowed_cert_origins_;

  std::atomic<bool> finished_{false};
  // The transfer in flight, for Abort to cancel.
  std::atomic<net::NetworkTransport::TransferId> transfer_{
      net::NetworkTransport::kNoTransfer};
  Mutex done_mutex_;
  Done done_ GUARDED_BY(done_mutex_);
  // Only for telling a current answer from a stale one: the closures that
  // carry these keep the load alive with shared_from_this().
  WeakPtrFactory<ResourceLoad> wait_factory_{this};
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_RESOURCE_LOAD_H_
