/*
 * Runs HTTP transfers and posted tasks on one worker thread that drives a curl multi handle.
 * Callers on other threads queue work under mutex_ and wake the worker, which swaps the queues
 * out, gives each new transfer an easy handle and hands the result to the callback with the mutex
 * free. A transfer belongs to incoming_ until the worker takes it, then to active_ under its easy
 * handle. A certificate error can send it round a second time as a probe before its callback runs.
 * Shutdown closes the queues and joins the worker, and the multi handle is freed after that.
 */
#include "platform/browser/net/curl/curl_transport.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/browser/net/curl/curl_net_error.h"
#include "platform/browser/net/net_error_names.h"
#include "platform/common/ascii.h"
#include "platform/common/string_util.h"
#include "platform/os/threads.h"

namespace velto::browser::net {
namespace {

// The value after "Name:" in one line of curl's certificate description.
std::string CertificateField(const curl_slist* fields, std::string_view name) {
  for (; fields; fields = fields->next) {
    std::string_view line(fields->data);
    // The colon must follow the name directly, so "Subject" matches "Subject:CN = a" and yields
    // "CN = a", but passes over a longer name that merely starts with "Subject".
    if (line.size() > name.size() && line[name.size()] == ':' &&
        EqualsIgnoringAsciiCase(line.substr(0, name.size()), name)) {
      return std::string(TrimLineValue(line.substr(name.size() + 1)));
    }
  }
  return std::string();
}

}  // namespace

// One request with its curl handle, callback and growing result. curl keeps this object's address
// for its callbacks, so it is neither copied nor moved; the queues pass round a unique_ptr
// instead.
struct CurlTransport::Transfer {
  Transfer(const Libcurl& curl,
           TransferId id,
           TransferRequest request,
           Callback done)
      : curl(curl),
        id(id),
        request(std::move(request)),
        done(std::move(done)) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() { Reset(); }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t length = size * count;
    // curl delivers one header line per call, the blank last one included, which has no colon and
    // adds nothing. Returning any count but the full length would make curl abort the transfer.
    AddResponseHeadLine(std::string_view(data, length), &transfer->result.head);
    return length;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t length = size * count;
    transfer->result.body.append(data, length);
    return length;
  }

  // The easy handle goes first because it still refers to header_list, which curl does not copy.
  // Clearing both pointers lets Configure run again for a probe, and lets the destructor repeat
  // this harmlessly.
  void Reset() {
    if (easy) {
      curl.easy_cleanup(easy);
      easy = nullptr;
    }
    curl.slist_free_all(header_list);
    header_list = nullptr;
  }

  bool Configure() {
    easy = curl.easy_init();
    if (!easy) {
      return false;
    }
    const TransferRequest& r = request;
    curl.easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl.easy_setopt(easy, CURLOPT_PRIVATE, this);
    // Only the web's schemes, whatever a URL or a server says.
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A 3xx ends the transfer here; CollectResult passes its target on, and following it is left
    // to the caller.
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // No proxy from the environment: requests go where their URL says.
    curl.easy_setopt(easy, CURLOPT_PROXY, "");
    // No CURLOPT_COOKIEFILE or COOKIEJAR, so curl's own cookie engine stays
    // off: cookies are the browser's one jar's (browser/cookies/), as they
    // are on WinHTTP.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     static_cast<long>(CURL_HTTP_VERSION_1_1));
    // easy_setopt is variadic, so each number must be passed as the exact type curl reads, here
    // long.
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(r.timeouts.connect.count()));
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(r.timeouts.total.count()));
    // A probe has to get past the very certificate that was refused, so it checks nothing. It
    // returns below before any method, header or body is set, and CONNECT_ONLY stops after the
    // handshake, so no request travels over that connection.
    const long verify = r.verify_tls && !probing ? 1L : 0L;
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, verify);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
    if (probing) {
      // curl names no certificate it refused: a second, unchecked handshake
      // reads it.
      curl.easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
      curl.easy_setopt(easy, CURLOPT_CERTINFO, 1L);
      return true;
    }
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, this);

    if (r.method == "GET") {
      curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
      curl.easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
      // POSTFIELDS makes curl send a POST, and CUSTOMREQUEST then replaces just the method's name.
      // A DELETE without a body skips the POST options and so sends no body at all.
      if (r.method != "POST") {
        curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      }
      if (r.method == "POST" || !r.body.empty()) {
        // The explicit size lets a body contain NUL bytes. curl keeps the pointer without copying,
        // which holds because request is const and outlives the easy handle.
        curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(r.body.size()));
        curl.easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
      }
    }

    for (const auto& [name, value] : r.headers) {
      // "Name;" is curl's way to send a header with an empty value.
      std::string line = name;
      if (value.empty()) {
        line += ';';
      } else {
        line += ": ";
        line += value;
      }
      if (!AppendHeaderLine(line)) {
        return false;
      }
    }
    // "Name:" withdraws a header curl would add on its own.
    for (const char* unasked : {"Accept", "Content-Type", "Expect"}) {
      // Left alone, curl would label a POST body as form data, and could hold back a large one
      // while waiting for a 100 response to its own Expect header.
      if (!HasHeader(r.headers, unasked) &&
          !AppendHeaderLine(std::string(unasked) + ":")) {
        return false;
      }
    }
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, header_list);
    return true;
  }

  bool AppendHeaderLine(const std::string& line) {
    curl_slist* grown = curl.slist_append(header_list, line.c_str());
    // On failure curl leaves the old list intact, so header_list keeps it and Reset still frees
    // it.
    if (!grown) {
      return false;
    }
    header_list = grown;
    return true;
  }

  void CollectResult(CURLcode code) {
    // The probe's own code is ignored: net_error keeps the certificate error of the first pass,
    // and just the names are added. Entry 0 of the chain is the server's own certificate.
    if (probing) {
      curl_certinfo* certificates = nullptr;
      if (curl.easy_getinfo(easy, CURLINFO_CERTINFO, &certificates) ==
              CURLE_OK &&
          certificates && certificates->num_of_certs > 0) {
        result.certificate_subject =
            CertificateField(certificates->certinfo[0], "Subject");
        result.certificate_issuer =
            CertificateField(certificates->certinfo[0], "Issuer");
      }
      return;
    }
    CurlFailure failure;
    failure.code = code;
    long os_errno = 0;
    curl.easy_getinfo(easy, CURLINFO_OS_ERRNO, &os_errno);
    failure.os_errno = os_errno;
    long verify_result = 0;
    curl.easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify_result);
    failure.verify_result = verify_result;
    // Microseconds until the connection stood, or 0 if it was not reached: 12500 gives connected =
    // true, 0 gives false.
    curl_off_t connect_time = 0;
    curl.easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connect_time);
    failure.connected = connect_time > 0;
    result.net_error = NetErrorFromCurl(failure);
    const char* location = nullptr;
    // The string belongs to the easy handle, so it is copied before the handle is cleaned up.
    if (curl.easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location) {
      result.redirect_url = location;
    }
  }

  bool WantsCertificate() const {
    // Being false while probing is what limits a transfer to one probe.
    return !probing && request.describe_certificate_errors &&
           IsCertificateError(result.net_error);
  }

  const Libcurl& curl;
  const TransferId id;
  const TransferRequest request;
  Callback done;
  TransferResult result;
  // Reading the certificate that the transfer failed on.
  bool probing = false;
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
};

CurlTransport::CurlTransport()
    : curl_(GetLibcurl()), multi_(curl_ ? curl_->multi_init() : nullptr) {
  // Started in the body, when all other members are initialised, since Run reads them at once.
  // Without a multi handle Run returns immediately, and Shutdown still joins the thread.
  thread_ = std::thread([this] {
    os::SetCurrentThreadName("network");
    Run();
  });
}

CurlTransport::~CurlTransport() {
  Shutdown();
  // Shutdown has joined the worker, which took its easy handles out of the multi handle before
  // ending.
  if (multi_) {
    curl_->multi_cleanup(multi_);
  }
}

std::optional<HttpUrl> CurlTransport::ParseHttpUrl(
    const std::u16string& url) const {
  CURLU* handle = curl_ ? curl_->url() : nullptr;
  if (!handle) {
    return std::nullopt;
  }
  std::optional<HttpUrl> parsed;
  const std::string utf8 = UTF16ToUTF8(url);
  char* normalized = nullptr;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  // c_str() would cut the URL at an embedded NUL and parse just the part before it. If a later
  // step fails, the remaining pointers are still null, which curl's free accepts.
  if (utf8.find('\0') == std::string::npos &&
      curl_->url_set(handle, CURLUPART_URL, utf8.c_str(), 0) == CURLUE_OK &&
      curl_->url_get(handle, CURLUPART_URL, &normalized, 0) == CURLUE_OK &&
      curl_->url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_->url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_->url_get(handle, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) ==
          CURLUE_OK &&
      *host) {
    parsed = HttpUrl{normalized, host, std::atoi(port),
                     std::string(scheme) + "://" + host + ":" + port};
  }
  curl_->free(normalized);
  curl_->free(scheme);
  curl_->free(host);
  curl_->free(port);
  curl_->url_cleanup(handle);
  return parsed;
}

CurlTransport::TransferId CurlTransport::Start(TransferRequest request,
                                               Callback done) {
  if (!multi_) {
    return kNoTransfer;
  }
  TransferId id = kNoTransfer;
  {
    MutexLock lock(&mutex_);
    if (stopping_) {
      return kNoTransfer;
    }
    id = next_id_++;
    incoming_.push_back(std::make_unique<Transfer>(
        *curl_, id, std::move(request), std::move(done)));
  }
  curl_->multi_wakeup(multi_);
  return id;
}

void CurlTransport::Cancel(TransferId id) {
  if (!multi_ || id == kNoTransfer) {
    return;
  }
  // Released unlocked: its callback may hold what calls back in here.
  std::unique_ptr<Transfer> waiting;
  {
    MutexLock lock(&mutex_);
    if (stopping_) {
      return;
    }
    auto it = std::find_if(incoming_.begin(), incoming_.end(),
                           [id](const auto& t) { return t->id == id; });
    if (it != incoming_.end()) {
      waiting = std::move(*it);
      incoming_.erase(it);
    } else {
      // The worker has already taken this transfer, so it alone may touch it. If the transfer has
      // ended by then, DropCancelled finds no match and ignores the id.
      cancelled_.push_back(id);
    }
  }
  if (!waiting) {
    curl_->multi_wakeup(multi_);
  }
}

bool CurlTransport::PostTask(Task task) {
  {
    MutexLock lock(&mutex_);
    if (stopping_ || !multi_) {
      return false;
    }
    tasks_.push_back(std::move(task));
  }
  curl_->multi_wakeup(multi_);
  return true;
}

void CurlTransport::Shutdown() {
  {
    MutexLock lock(&mutex_);
    // Set under the mutex that guards the queues, so nothing is queued after this; whatever was
    // queued before is dropped at the end of Run.
    stopping_ = true;
  }
  if (multi_) {
    curl_->multi_wakeup(multi_);
  }
  if (thread_.joinable()) {
    thread_.join();
  }
}

void CurlTransport::Run() {
  if (!multi_) {
    return;
  }
  while (true) {
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<TransferId> cancelled;
    std::vector<Task> tasks;
    {
      MutexLock lock(&mutex_);
      if (stopping_) {
        break;
      }
      incoming.swap(incoming_);
      cancelled.swap(cancelled_);
      tasks.swap(tasks_);
    }
    // Tasks run with the mutex free, so they may post more, which wait for the next round.
    // Transfers stand still while a task blocks.
    for (Task& task : tasks) {
      task();
    }
    // No id here can be in this round's incoming, because Cancel would have removed it from the
    // queue. One cancelled after the swap is handled next round, when it is in active_.
    DropCancelled(cancelled);
    for (auto& transfer : incoming) {
      AddTransfer(std::move(transfer));
    }
    int running = 0;
    curl_->multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_->multi_info_read(multi_, &left)) {
      if (message->msg == CURLMSG_DONE) {
        // Both values are copied out as arguments, since the message is no longer valid once
        // FinishTransfer removes the handle.
        FinishTransfer(message->easy_handle, message->data.result);
      }
    }
    // Sleeps until a socket is ready, a curl timer is due, a second has passed or someone calls
    // multi_wakeup. A wakeup sent before this call still counts, so work queued since the swap is
    // not left waiting.
    curl_->multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
  // Handles must leave the multi handle before clear() destroys the transfers and cleans them up.
  for (auto& [easy, transfer] : active_) {
    curl_->multi_remove_handle(multi_, easy);
  }
  active_.clear();
  std::vector<std::unique_ptr<Transfer>> incoming;
  std::vector<Task> tasks;
  {
    MutexLock lock(&mutex_);
    incoming.swap(incoming_);
    tasks.swap(tasks_);
  }
  // Dropped unlocked: what they hold may call back into Start().
}

void CurlTransport::AddTransfer(std::unique_ptr<Transfer> transfer) {
  // On failure the callback runs here on the worker, and the transfer's destructor releases
  // whatever Configure had set up.
  if (!transfer->Configure() ||
      curl_->multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
    TransferResult failed;
    failed.net_error = NetErrorFromCurl(CurlFailure{CURLE_FAILED_INIT});
    transfer->done(std::move(failed));
    return;
  }
  CURL* easy = transfer->easy;
  active_[easy] = std::move(transfer);
}

void CurlTransport::DropCancelled(const std::vector<TransferId>& ids) {
  for (TransferId id : ids) {
    auto it = std::find_if(active_.begin(), active_.end(), [id](auto& entry) {
      return entry.second->id == id;
    });
    if (it != active_.end()) {
      curl_->multi_remove_handle(multi_, it->first);
      active_.erase(it);
    }
  }
}

void CurlTransport::FinishTransfer(CURL* easy, CURLcode code) {
  auto it = active_.find(easy);
  if (it == active_.end()) {
    return;
  }
  std::unique_ptr<Transfer> transfer = std::move(it->second);
  active_.erase(it);
  transfer->CollectResult(code);
  curl_->multi_remove_handle(multi_, easy);
  if (transfer->WantsCertificate() && StartCertificateProbe(transfer)) {
    return;
  }
  Callback done = std::move(transfer->done);
  TransferResult result = std::move(transfer->result);
  // Frees the handle and request before the callback, which can take long or start further
  // transfers.
  transfer.reset();
  if (done) {
    done(std::move(result));
  }
}

bool CurlTransport::StartCertificateProbe(std::unique_ptr<Transfer>& transfer) {
  transfer->Reset();
  // Must be set before Configure, which chooses the probe's options by it. Reset has dropped the
  // used handle, so the probe enters active_ under a new one.
  transfer->probing = true;
  // A probe that cannot start leaves the error without names.
  if (!transfer->Configure() ||
      curl_->multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
    return false;
  }
  CURL* easy = transfer->easy;
  active_[easy] = std::move(transfer);
  return true;
}

}  // namespace velto::browser::net
