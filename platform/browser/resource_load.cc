/*
 * Drives one request through a chain of steps on the IO thread: URL and policy checks, questions
 * to the client, a CORS preflight where needed, the send, and then redirect, certificate or login
 * handling before the result. A step that waits takes a weak pointer from BeginWait, and its
 * answer goes on only if EndWait accepts that pointer, so late or repeated answers fall away.
 * Redirects and retries loop back to an earlier step with the same request_, which holds the
 * current URL, method and headers, while fetch_ keeps the original ones. The endings meet in
 * Finish, which hands over one result whichever thread gets there first. The load must already be
 * owned by a shared_ptr when Start runs, since the waiting closures hold it through
 * shared_from_this.
 */
#include "platform/browser/resource_load.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/browser/auth_callback_impl.h"
#include "platform/browser/file_resource.h"
#include "platform/browser/load_policy.h"
#include "platform/browser/net/http_util.h"
#include "platform/browser/net/net_error_names.h"
#include "platform/browser/request_callback_impl.h"
#include "platform/browser/resource_loader.h"
#include "platform/browser/response_impl.h"
#include "platform/browser/ssl_info_impl.h"
#include "platform/common/ascii.h"
#include "platform/common/fetch_headers.h"
#include "platform/common/frame_ids.h"
#include "platform/common/named_threads.h"
#include "platform/common/string_util.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/common/trace_span.h"
#include "platform/common/url_util.h"

namespace velto::browser {
namespace {

using net::NetErrorResult;
using net::NetworkTransport;

// As Chromium: the 21st redirect fails.
constexpr int kMaxRedirects = 20;
// A client that keeps answering with wrong credentials must not loop.
constexpr int kMaxAuthAttempts = 5;
// SendRequest logs these two in place of authorization_ and the jar's cookies, so the trace shows
// that the header went out but not its value.
constexpr char kRedactedBasic[] = "Basic [redacted]";
constexpr char kRedactedCookies[] = "[redacted]";

// Used only when the context names no transition of its own: a sub-frame load then gets
// TT_AUTO_SUBFRAME, and an image gets TT_LINK.
cef_transition_type_t DefaultTransition(cef_resource_type_t type) {
  switch (type) {
    case RT_MAIN_FRAME:
      return TT_EXPLICIT;
    case RT_SUB_FRAME:
      return TT_AUTO_SUBFRAME;
    default:
      return TT_LINK;
  }
}

}  // namespace

// Members are built in the order the class declares them, whatever the order of this list. fetch_
// comes before context_, so Vet reads |context| before it is moved from, and both exist by the
// time cookies_ and access_ are built from them. script_headers_ and body_ are copies because a
// redirect may strip them, while fetch_ is const.
ResourceLoad::ResourceLoad(FetchRequest request,
                           LoadContext context,
                           std::shared_ptr<NetworkTransport> network,
                           net::TransferTimeouts timeouts,
                           Done done)
    : fetch_(LoadAccessControl::Vet(std::move(request),
                                    context.cors_preflight)),
      context_(std::move(context)),
      browser_id_(context_.browser ? context_.browser->GetIdentifier()
                                   : BrowserIdOfFrame(fetch_.frame_id)),
      frame_id_(context_.frame ? context_.frame->GetIdentifier()
                               : fetch_.frame_id),
      network_(std::move(network)),
      timeouts_(timeouts),
      span_(TraceSpan::Start(TraceSpan::Kind::kAsync)),
      cookies_(fetch_, context_),
      access_(fetch_, context_),
      script_headers_(fetch_.headers),
      body_(fetch_.body),
      done_(std::move(done)) {
  // This is the object the client's handlers see and may change, so later steps read the URL,
  // method and headers back from it and not from fetch_.
  request_ = new RequestImpl(
      fetch_.url, fetch_.method, fetch_.type,
      context_.transition_type.value_or(DefaultTransition(fetch_.type)));
  CefRequest::HeaderMap headers;
  // Equal names keep their order in a multimap, so the page's order holds.
  for (const auto& [name, value] : fetch_.headers) {
    headers.emplace(name, value);
  }
  request_->SetHeaderMap(headers);
}

ResourceLoad::~ResourceLoad() = default;

void ResourceLoad::Start() {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  handler_ = context_.client ? context_.client->GetRequestHandler() : nullptr;
  if (Classify(fetch_.url) == UrlKind::kInvalid) {
    // Finish is enough here: BeforeResourceLoad has not run, so no OnResourceLoadComplete is owed
    // to the client.
    Finish(NetErrorResult(ERR_INVALID_URL, fetch_.url));
    return;
  }
  // A preflight is built by the load it serves, not by a page, so it skips the checks on what a
  // page may ask for.
  if (!context_.cors_preflight) {
    // No page may send these, whatever its renderer says.
    if (IsForbiddenMethod(UTF16ToUTF8(fetch_.method))) {
      Finish(NetErrorResult(ERR_INVALID_ARGUMENT, fetch_.url));
      return;
    }
    if (!PassesLoadPolicy(fetch_.url)) {
      return;
    }
    if (std::optional<cors::CorsErrorStatus> error =
            access_.EnterUrl(fetch_.url)) {
      RefuseCors(*error);
      return;
    }
  }
  if (IsFrameRequest() && handler_) {
    AskBeforeBrowse(false, &ResourceLoad::AfterBeforeBrowse);
    return;
  }
  AfterBeforeBrowse();
}

void ResourceLoad::Abort() {
  // Finish comes first because it sets finished_ before CancelTransfer looks for a transfer;
  // SendRequest relies on that order. The error names fetch_.url, which is const, as request_ may
  // be changing on the IO thread meanwhile.
  Finish(NetErrorResult(ERR_ABORTED, fetch_.url));
  CancelTransfer();
}

// |next| is where the load goes on when the client does not cancel: AfterBeforeBrowse for the
// first URL, AskFrameAboutRedirect for a redirected one.
void ResourceLoad::AskBeforeBrowse(bool is_redirect, Step next) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // The client gets request_ on the UI thread for reading only. The answer lifts the mark back on
  // the IO thread, before the next step, where OnBeforeResourceLoad may change the request.
  request_->SetReadOnly(true);
  PostToUi([self = shared_from_this(), wait = BeginWait(), is_redirect, next] {
    // An Abort may have come while this task was queued, and after it no handler may be called.
    if (self->finished_) {
      return;
    }
    const bool cancel = self->handler_->OnBeforeBrowse(
        self->context_.browser, self->context_.frame, self->request_.get(),
        is_redirect);
    self->PostToIo([self, wait, cancel, next] {
      if (!self->EndWait(wait)) {
        return;
      }
      self->request_->SetReadOnly(false);
      if (cancel) {
        self->Fail(ERR_ABORTED);
        return;
      }
      ((*self).*next)();
    });
  });
}

void ResourceLoad::AfterBeforeBrowse() {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // Only schemes the load cannot fetch, such as mailto, branch off here. An invalid URL goes on
  // and fails in AfterBeforeResourceLoad, once the client has had its chance to replace it.
  if (Classify(request_->GetURL()) == UrlKind::kOther) {
    AskProtocolExecution();
    return;
  }
  BeforeResourceLoad();
}

void ResourceLoad::AskProtocolExecution() {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  if (!handler_) {
    Fail(ERR_UNKNOWN_URL_SCHEME);
    return;
  }
  // Nothing on this thread waits for the answer: it ends the load.
  wait_factory_.InvalidateWeakPtrs();
  // The URL is copied while still on the IO thread, so the UI task need not read request_.
  PostToUi([self = shared_from_this(), url = request_->GetURL()] {
    if (self->finished_) {
      return;
    }
    // The platform has no handler to hand the URL to, so the answer changes
    // nothing.
    bool allow_os_execution = false;
    self->handler_->OnProtocolExecution(self->context_.browser, url,
                                        allow_os_execution);
    // Finish may run on any thread, while Fail is bound to the IO thread and this is the UI
    // thread.
    self->Finish(NetErrorResult(ERR_UNKNOWN_URL_SCHEME, url));
  });
}

void ResourceLoad::BeforeResourceLoad() {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // From here on Fail also reports to OnResourceLoadComplete, which closes what
  // OnBeforeResourceLoad opens. The flag stays set, so a failure after a later redirect is
  // reported too.
  owes_load_complete_ = true;
  if (!handler_) {
    AfterBeforeResourceLoad();
    return;
  }
  // The wait begins before the handler is called, because the client may answer from another
  // thread before OnBeforeResourceLoad has even returned. Such an answer is posted, so it runs
  // after this step is done.
  CefRefPtr<RequestCallbackImpl> callback(new RequestCallbackImpl(
      [self = shared_from_this(), wait = BeginWait()](bool allow) {
        self->PostToIo([self, wait, allow] {
          if (!self->EndWait(wait)) {
            return;
          }
          if (allow) {
            self->AfterBeforeResourceLoad();
          } else {
            self->Fail(ERR_ABORTED);
          }
        });
      }));
  const cef_return_value_t answer = handler_->OnBeforeResourceLoad(
      context_.browser, context_.frame, request_.get(), callback.get());
  if (answer == RV_CONTINUE_ASYNC) {
    return;
  }
  // The return value was the answer. The callback is about to be dropped, and one dropped
  // unanswered would send a cancel of its own.
  callback->Detach();
  if (answer == RV_CONTINUE) {
    AfterBeforeResourceLoad();
  } else {
    Fail(ERR_ABORTED);
  }
}

void ResourceLoad::AfterBeforeResourceLoad() {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // The handler may have pointed the request elsewhere.
  switch (Classify(request_->GetURL())) {
    case UrlKind::kInvalid:
      Fail(ERR_INVALID_URL);
      return;
    case UrlKind::kOther:
      Fail(ERR_UNKNOWN_URL_SCHEME);
      return;
    case UrlKind::kHttp:
      PreflightIfNeeded();
      return;
    case UrlKind::kFile:
      SendRequest();
      return;
  }
}

void ResourceLoad::PreflightIfNeeded() {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // The client's handler may have pointed the request elsewhere.
  if (std::optional<cors::CorsErrorStatus> error =
          access_.EnterUrl(request_->GetURL())) {
    RefuseCors(*error);
    return;
  }
  const std::string method = UTF16ToUTF8(request_->GetMethod().ToString16());
  // The method is the one the client left in request_, but the headers are the page's own, so a
  // header added by a client handler is not put to this question.
  if (!access_.NeedsPreflight(method, script_headers_)) {
    SendRequest();
    return;
  }
  // The preflight is a load of its own with its own result. Only the browser, frame and client
  // carry over, and cors_preflight makes OnTransferDone hand back a redirect or a 401 as it is,
  // without following it or asking for a login.
  LoadContext preflight_context;
  preflight_context.browser = context_.browser;
  preflight_context.frame = context_.frame;
  preflight_context.client = context_.client;
  preflight_context.cors_preflight = true;
  FetchRequest preflight = access_.PreflightRequest(method, script_headers_);
  preflight.frame_id = fetch_.frame_id;
  StartResourceLoad(
      preflight, std::move(preflight_context),
      [self = shared_from_this(), wait = BeginWait(),
       method](FetchResult result) {
        // The preflight may finish on any thread, as Abort may end it, so its result is posted to
        // the IO thread before this load's state is touched.
        self->PostToIo([self, wait, method, result = std::move(result)] {
          if (self->EndWait(wait)) {
            self->AfterPreflight(result, method);
          }
        });
      });
}

void ResourceLoad::AfterPreflight(const FetchResult& preflight,
                                  const std::string& method) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // A preflight that got no answer fails the request with its own error.
  if (preflight.error) {
    Fail(preflight.error);
    return;
  }
  if (std::optional<cors::CorsErrorStatus> error =
          access_.TakePreflightResult(preflight, method, script_headers_)) {
    RefuseCors(*error);
    return;
  }
  SendRequest();
}

// Each attempt passes through here: the first one, and those after a redirect, an allowed
// certificate or a login. The headers are built anew each time, so a retry after a 401 asks the
// jar again and can carry a cookie which that 401 set.
void ResourceLoad::SendRequest() {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  const std::u16string url = request_->GetURL();
  const std::string method = UTF16ToUTF8(request_->GetMethod().ToString16());
  // A client handler may have set any method, and a space or line break in it would corrupt the
  // request line.
  if (!net::IsToken(method)) {
    Fail(ERR_INVALID_ARGUMENT);
    return;
  }
  CefRequest::HeaderMap map;
  request_->GetHeaderMap(map);
  net::WireHeaders wire;
  nlohmann::json logged = nlohmann::json::array();
  cookies_.EnterUrl(url);
  // The jar's cookies take the place of any the client set.
  const std::string cookies = Classify(url) == UrlKind::kHttp
                                  ? cookies_.CookieHeader(method)
                                  : std::string();
  const std::optional<std::string> origin = access_.OriginHeader(method);
  for (const auto& [name16, value16] : map) {
    const std::string name = UTF16ToUTF8(name16.ToString16());
    const std::string value = UTF16ToUTF8(value16.ToString16());
    // Dropped rather than repaired: a mended value is not what was asked.
    if (!net::IsToken(name) || !net::IsSafeHeaderValue(value)) {
      continue;
    }
    // Where the load brings its own Authorization, Cookie or Origin, the one in the map is left
    // out, or the field would go out twice. Names are compared without case, so "cookie" is caught
    // as well.
    if (!authorization_.empty() &&
        EqualsIgnoringAsciiCase(name, "Authorization")) {
      continue;
    }
    if (!cookies.empty() && EqualsIgnoringAsciiCase(name, "Cookie")) {
      continue;
    }
    if (origin && EqualsIgnoringAsciiCase(name, "Origin")) {
      continue;
    }
    wire.emplace_back(name, value);
    logged.push_back({name, value});
  }
  if (!authorization_.empty()) {
    wire.emplace_back("Authorization", authorization_);
    logged.push_back({"Authorization", kRedactedBasic});
  }
  if (origin) {
    wire.emplace_back("Origin", *origin);
    logged.push_back({"Origin", *origin});
  }
  if (!cookies.empty()) {
    wire.emplace_back("Cookie", cookies);
    logged.push_back({"Cookie", kRedactedCookies});
  }
  Trace({{"event", trace_events::kRequest},
         {"browser", browser_id_},
         {"frame", frame_id_},
         {"url", UTF16ToUTF8(url)},
         {"method", method},
         {"headers", std::move(logged)}});

  // Taken before the work is handed over, since the result can be on its way back before PostTask
  // or Start returns.
  WeakPtr<ResourceLoad> wait = BeginWait();
  if (Classify(url) == UrlKind::kFile) {
    // The file is read in a task given to the transport, not in this step. Its result goes
    // straight to Respond, past OnTransferDone, whose cookies, redirects and logins belong to
    // HTTP.
    const bool posted =
        network_->PostTask([self = shared_from_this(), wait, url] {
          FetchResult result = ReadFileResource(url);
          self->PostToIo([self, wait, result = std::move(result)]() mutable {
            if (!self->EndWait(wait)) {
              return;
            }
            if (result.error) {
              self->Fail(result.error);
            } else {
              self->Respond(std::move(result));
            }
          });
        });
    if (!posted) {
      Fail(ERR_ABORTED);
    }
    return;
  }

  const std::optional<net::HttpUrl> target = network_->ParseHttpUrl(url);
  if (!target) {
    Fail(ERR_INVALID_URL);
    return;
  }
  net::TransferRequest transfer;
  transfer.url = target->url;
  transfer.method = method;
  transfer.headers = std::move(wire);
  // body_ may still be filled when the client has turned a POST into a GET through request_; it
  // then stays behind.
  if (method != "GET" && method != "HEAD") {
    transfer.body = body_;
  }
  // Verification is off only for an origin whose certificate error the client let pass in
  // AskCertificateError. A redirect to another origin is verified again.
  transfer.verify_tls = !allowed_cert_origins_.contains(target->origin);
  // Without a handler nobody reads the certificate's names.
  transfer.describe_certificate_errors = handler_ != nullptr;
  transfer.timeouts = timeouts_;
  const NetworkTransport::TransferId id = network_->Start(
      std::move(transfer),
      [self = shared_from_this(), wait](net::TransferResult result) {
        self->PostToIo([self, wait, result = std::move(result)]() mutable {
          if (self->EndWait(wait)) {
            self->OnTransferDone(std::move(result));
          }
        });
      });
  if (id == NetworkTransport::kNoTransfer) {
    Fail(ERR_ABORTED);
    return;
  }
  // The id is stored before finished_ is read, while Abort sets finished_ before it reads
  // transfer_. Whichever comes second therefore sees the other, and no transfer is left running.
  // The transfer's own result cannot get in between, as it is handled in a later task on this
  // thread.
  transfer_ = id;
  // An Abort on another thread may have come before |id| was known.
  if (finished_) {
    CancelTransfer();
  }
}

void ResourceLoad::OnTransferDone(net::TransferResult result) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // The transfer is over, so a later Abort must find no id to cancel.
  transfer_ = NetworkTransport::kNoTransfer;
  if (result.net_error) {
    if (net::IsCertificateError(result.net_error) && handler_) {
      AskCertificateError(result.net_error, result.certificate_subject,
                          result.certificate_issuer);
      return;
    }
    Fail(result.net_error);
    return;
  }
  // Every response may set cookies: a redirect's and a challenge's too.
  cookies_.TakeSetCookies(result.head.headers,
                          UTF16ToUTF8(request_->GetMethod().ToString16()),
                          browser_id_, frame_id_);
  if (context_.cors_preflight) {
    RespondWithHttp(std::move(result));
    return;
  }
  // A redirect status without a target to go to is delivered as an ordinary response.
  if (net::IsRedirectStatus(result.head.status) &&
      !result.redirect_url.empty()) {
    FollowRedirect(result);
    return;
  }
  // auth_attempts_ counts credentials sent. The client is asked at counts 0 to 4, so after five
  // wrong answers the sixth 401 becomes the response. A 401 for which BasicRealm finds no realm is
  // passed on at once.
  if (result.head.status == 401 && handler_ &&
      auth_attempts_ < kMaxAuthAttempts) {
    if (std::optional<std::string> realm =
            net::BasicRealm(result.head.headers)) {
      AskCredentials(std::move(result), UTF8ToUTF16(*realm));
      return;
    }
  }
  RespondWithHttp(std::move(result));
}

void ResourceLoad::RespondWithHttp(net::TransferResult result) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // Checked before anything is copied, so a refused response reaches neither OnResourceResponse
  // nor the page.
  if (std::optional<cors::CorsErrorStatus> error =
          access_.CheckResponse(result.head)) {
    RefuseCors(*error);
    return;
  }
  FetchResult fetched;
  fetched.status = result.head.status;
  fetched.status_text = UTF8ToUTF16(result.head.status_text);
  fetched.mime_type = UTF8ToUTF16(net::MimeType(result.head.headers));
  for (const auto& [name, value] : result.head.headers) {
    fetched.headers.emplace_back(UTF8ToUTF16(name), UTF8ToUTF16(value));
  }
  fetched.body = std::move(result.body);
  fetched.final_url = request_->GetURL();
  fetched.cors_same_origin = cookies_.same_origin_chain();
  Respond(std::move(fetched));
}

void ResourceLoad::AskCertificateError(int cert_error,
                                       const std::string& subject,
                                       const std::string& issuer) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  const std::u16string url = request_->GetURL();
  CefRefPtr<RequestCallbackImpl> callback(
      new RequestCallbackImpl([self = shared_from_this(), wait = BeginWait(),
                               cert_error, url](bool allow) {
        self->PostToIo([self, wait, cert_error, url, allow] {
          if (!self->EndWait(wait)) {
            return;
          }
          if (!allow) {
            self->Fail(cert_error);
            return;
          }
          // The allowance is noted before the resend, because SendRequest looks it up to decide
          // whether to verify. The URL is the one that was asked about, captured before the wait.
          if (std::optional<net::HttpUrl> allowed =
                  self->network_->ParseHttpUrl(url)) {
            self->allowed_cert_origins_.insert(allowed->origin);
          }
          self->SendRequest();
        });
      }));
  CefRefPtr<CefSSLInfo> ssl_info(
      new SSLInfoImpl(static_cast<cef_errorcode_t>(cert_error),
                      UTF8ToUTF16(subject), UTF8ToUTF16(issuer)));
  PostToUi([self = shared_from_this(), cert_error, url, ssl_info, callback] {
    if (self->finished_) {
      return;
    }
    if (!self->handler_->OnCertificateError(
            self->context_.browser, static_cast<cef_errorcode_t>(cert_error),
            url, ssl_info, callback.get())) {
      // A false return counts as a refusal. Cancel takes the same way back to the IO thread as a
      // late answer, and the load fails there with cert_error, not with ERR_ABORTED.
      callback->Cancel();
    }
  });
}

void ResourceLoad::FollowRedirect(const net::TransferResult& result) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  if (redirects_ >= kMaxRedirects) {
    Fail(ERR_TOO_MANY_REDIRECTS);
    return;
  }
  ++redirects_;
  if (std::optional<cors::CorsErrorStatus> error =
          access_.CheckRedirect(result.head, result.redirect_url)) {
    RefuseCors(*error);
    return;
  }
  // The client may rewrite new_url in OnResourceRedirect, so the scheme, policy and CORS checks
  // come after that call and judge the URL that will really be loaded.
  CefString new_url(UTF8ToUTF16(result.redirect_url));
  if (handler_) {
    handler_->OnResourceRedirect(context_.browser, context_.frame,
                                 request_.get(), new_url);
  }
  switch (Classify(new_url.ToString16())) {
    case UrlKind::kHttp:
      break;
    case UrlKind::kInvalid:
      Fail(ERR_INVALID_URL);
      return;
    case UrlKind::kFile:
    case UrlKind::kOther:
      // A server may not send a page to the disk or to another program.
      Fail(ERR_UNSAFE_REDIRECT);
      return;
  }
  if (!PassesLoadPolicy(new_url.ToString16())) {
    return;
  }
  if (std::optional<cors::CorsErrorStatus> error =
          access_.EnterUrl(new_url.ToString16())) {
    RefuseCors(*error);
    return;
  }
  const std::string method = UTF16ToUTF8(request_->GetMethod().ToString16());
  // The handlers see the redirected request afresh, with the page's own
  // headers: what they added to the first one they add again.
  if (net::RedirectBecomesGet(method, result.head.status)) {
    request_->SetMethod(u"GET");
    body_.clear();
    std::erase_if(script_headers_, [](const auto& header) {
      return net::IsBodyHeader(UTF16ToUTF8(header.first));
    });
  }
  CefRequest::HeaderMap map;
  for (const auto& [name, value] : script_headers_) {
    map.emplace(name, value);
  }
  request_->SetHeaderMap(map);
  request_->SetURL(new_url);
  // Credentials given for the old URL must not follow to the new one, which may be another server.
  // That one gets five attempts of its own.
  authorization_.clear();
  auth_attempts_ = 0;
  if (IsFrameRequest() && handler_) {
    AskBeforeBrowse(true, &ResourceLoad::AskFrameAboutRedirect);
    return;
  }
  AskFrameAboutRedirect();
}

void ResourceLoad::AskFrameAboutRedirect() {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  if (!context_.ask_redirect) {
    // Going back to this step lets the client's OnBeforeResourceLoad see, and change, the
    // redirected request as it did the first.
    BeforeResourceLoad();
    return;
  }
  context_.ask_redirect(request_->GetURL(), [self = shared_from_this(),
                                             wait = BeginWait()](bool follow) {
    self->PostToIo([self, wait, follow] {
      if (!self->EndWait(wait)) {
        return;
      }
      if (follow) {
        self->BeforeResourceLoad();
      } else {
        self->Fail(ERR_ABORTED);
      }
    });
  });
}

void ResourceLoad::AskCredentials(net::TransferResult result,
                                  const std::u16string& realm) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  const std::optional<net::HttpUrl> url =
      network_->ParseHttpUrl(request_->GetURL());
  if (!url) {
    RespondWithHttp(std::move(result));
    return;
  }
  // The 401 is kept while the client decides, because it is still the response to deliver if no
  // credentials come.
  challenge_ = std::move(result);
  CefRefPtr<AuthCallbackImpl> callback(new AuthCallbackImpl(
      [self = shared_from_this(), wait = BeginWait()](
          std::optional<AuthCallbackImpl::Credentials> credentials) {
        // The header value is built on the thread that answers, and only that string travels to
        // the IO thread, where authorization_ may be set.
        std::optional<std::string> authorization;
        if (credentials) {
          authorization =
              net::BasicAuthorization(UTF16ToUTF8(credentials->username),
                                      UTF16ToUTF8(credentials->password));
        }
        self->PostToIo([self, wait, authorization] {
          if (!self->EndWait(wait)) {
            return;
          }
          if (authorization) {
            self->authorization_ = *authorization;
            ++self->auth_attempts_;
            self->SendRequest();
            return;
          }
          // No credentials: the 401 is the answer.
          self->RespondWithHttp(std::move(self->challenge_));
        });
      }));
  if (!handler_->GetAuthCredentials(context_.browser, context_.frame, false,
                                    UTF8ToUTF16(url->host), url->port, realm,
                                    u"basic", callback.get())) {
    callback->Detach();
    RespondWithHttp(std::move(challenge_));
  }
}

void ResourceLoad::Respond(FetchResult result) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  if (finished_) {
    return;
  }
  CefRefPtr<ResponseImpl> response(new ResponseImpl());
  response->SetStatus(result.status);
  response->SetStatusText(result.status_text);
  response->SetMimeType(result.mime_type);
  CefResponse::HeaderMap headers;
  for (const auto& [name, value] : result.headers) {
    headers.emplace(name, value);
  }
  response->SetHeaderMap(headers);
  // The client may change the request here, not the response; returning true from
  // OnResourceResponse sends the changed request.
  response->SetReadOnly(true);
  if (handler_ &&
      handler_->OnResourceResponse(context_.browser, context_.frame,
                                   request_.get(), response.get())) {
    // The client changed the request and wants it made again.
    if (redirects_ >= kMaxRedirects) {
      Fail(ERR_TOO_MANY_REDIRECTS);
      return;
    }
    // A repeat counts against the same limit as redirects, so a client that asks for one each time
    // is stopped after 20. The credentials go too, since the client may have changed the URL.
    ++redirects_;
    authorization_.clear();
    auth_attempts_ = 0;
    BeforeResourceLoad();
    return;
  }
  if (handler_) {
    // An HTTP error status is still a completed load: a 404 with a body of 512 bytes is reported
    // as UR_SUCCESS with 512. Finish follows at once, and Fail does nothing after it, so the
    // client is not told a second time.
    handler_->OnResourceLoadComplete(context_.browser, context_.frame,
                                     request_.get(), response.get(), UR_SUCCESS,
                                     static_cast<int64>(result.body.size()));
  }
  // The client's handlers see a response whole; no renderer is told its
  // cookies, HttpOnly ones least of all, nor what another origin keeps
  // from it.
  access_.FilterResponseHeaders(&result.headers);
  result.console_warning = console_warning_;
  Finish(std::move(result));
}

void ResourceLoad::Fail(int error) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // Keeps a step that goes wrong after an Abort from telling the client about a load that has
  // already ended.
  if (finished_) {
    return;
  }
  const std::u16string url = request_->GetURL();
  if (handler_ && owes_load_complete_) {
    CefRefPtr<ResponseImpl> response(new ResponseImpl());
    response->SetReadOnly(true);
    handler_->OnResourceLoadComplete(
        context_.browser, context_.frame, request_.get(), response.get(),
        error == ERR_ABORTED ? UR_CANCELED : UR_FAILED, 0);
  }
  FetchResult result = NetErrorResult(error, url);
  result.console_error = console_error_;
  result.console_warning = console_warning_;
  Finish(std::move(result));
}

void ResourceLoad::Refuse(int error, const std::string& console_error) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // Must be set before Fail, which copies it into the result.
  console_error_ = UTF8ToUTF16(console_error);
  Fail(error);
}

void ResourceLoad::RefuseCors(const cors::CorsErrorStatus& status) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // The reason goes to the console only, while the error code is the same ERR_FAILED for each CORS
  // refusal.
  console_error_ = access_.ErrorMessage(status);
  Fail(ERR_FAILED);
}

bool ResourceLoad::PassesLoadPolicy(const std::u16string& url) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // References, not copies: the request below holds pointers to these values, which live in
  // context_ and so outlast the check.
  const std::optional<Origin>& initiator = context_.initiator;
  const std::optional<Origin>& top = context_.top_frame_origin;
  LoadPolicyRequest request;
  request.url = UTF16ToUTF8(url);
  request.type = fetch_.type;
  request.mode = fetch_.mode;
  request.initiator = initiator ? &*initiator : nullptr;
  request.initiator_url = UTF16ToUTF8(context_.initiator_url);
  request.top_frame_origin = top ? &*top : nullptr;
  request.top_frame_url = UTF16ToUTF8(context_.top_frame_url);
  request.settings = context_.security;
  const LoadPolicyAnswer answer = CheckLoadPolicy(request);
  if (answer.error) {
    Refuse(answer.error, answer.console_error);
    return false;
  }
  // A later URL without a warning leaves an earlier one in place, so the final result still
  // carries what was said about the URL before a redirect.
  if (!answer.console_warning.empty()) {
    console_warning_ = UTF8ToUTF16(answer.console_warning);
  }
  return true;
}

void ResourceLoad::Finish(FetchResult result) {
  Done done;
  {
    MutexLock lock(&done_mutex_);
    // The swap empties done_, so a second caller finds nothing and its result is dropped. |done|
    // runs after the lock is released, and may therefore call Abort on this load without a
    // deadlock.
    done.swap(done_);
    finished_ = true;
  }
  if (!done) {
    return;
  }
  if (span_.timing()) {
    nlohmann::json event = {{"event", trace_events::kResourceLoad},
                            {"browser", browser_id_},
                            {"frame", frame_id_},
                            {"url", UTF16ToUTF8(fetch_.url)},
                            {"type", static_cast<int>(fetch_.type)},
                            {"status", result.status},
                            {"bytes", result.body.size()},
                            {"error", result.error}};
    if (result.error) {
      event["error_text"] = UTF16ToUTF8(result.error_text);
    }
    TraceStep(span_, std::move(event));
  }
  done(std::move(result));
}

// Text without a scheme is invalid, and so is an http URL the transport cannot parse. The latter
// fails as ERR_INVALID_URL and is not offered to OnProtocolExecution, as a URL of kind kOther may
// be.
ResourceLoad::UrlKind ResourceLoad::Classify(const std::u16string& url) const {
  const std::u16string scheme = UrlScheme(url);
  if (scheme.empty()) {
    return UrlKind::kInvalid;
  }
  if (scheme == u"file") {
    return UrlKind::kFile;
  }
  if (scheme == u"http" || scheme == u"https") {
    return network_->ParseHttpUrl(url) ? UrlKind::kHttp : UrlKind::kInvalid;
  }
  return UrlKind::kOther;
}

void ResourceLoad::CancelTransfer() {
  // The exchange gives the id to one caller only, so Abort and SendRequest cannot both cancel the
  // same transfer.
  const NetworkTransport::TransferId in_flight =
      transfer_.exchange(NetworkTransport::kNoTransfer);
  if (in_flight != NetworkTransport::kNoTransfer) {
    network_->Cancel(in_flight);
  }
}

bool ResourceLoad::IsFrameRequest() const {
  return fetch_.type == RT_MAIN_FRAME || fetch_.type == RT_SUB_FRAME;
}

WeakPtr<ResourceLoad> ResourceLoad::BeginWait() {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  wait_factory_.InvalidateWeakPtrs();
  return wait_factory_.GetWeakPtr();
}

bool ResourceLoad::EndWait(const WeakPtr<ResourceLoad>& wait) {
  VELTO_DCHECK_CURRENTLY_ON(TID_IO);
  // A pointer that reads valid here is dropped here at once (and an ended
  // load's is never read), so the factory ties itself to no thread and the
  // load may go on any.
  if (finished_ || !wait) {
    return false;
  }
  // Ends the wait for good: a second answer that carries the same pointer now reads null and is
  // ignored.
  wait_factory_.InvalidateWeakPtrs();
  return true;
}

bool ResourceLoad::PostToIo(std::function<void()> task) {
  std::shared_ptr<TaskLoop> loop = NamedThreadLoop(TID_IO);
  if (loop && loop->PostTask(std::move(task))) {
    return true;
  }
  // A lost task would leave the load waiting for ever, so it ends here with ERR_ABORTED. Callers
  // need not look at the return value, as the result has then been handed on.
  Abort();
  return false;
}

bool ResourceLoad::PostToUi(std::function<void()> task) {
  std::shared_ptr<TaskLoop> loop = NamedThreadLoop(TID_UI);
  if (loop && loop->PostTask(std::move(task))) {
    return true;
  }
  Abort();
  return false;
}

}  // namespace velto::browser
