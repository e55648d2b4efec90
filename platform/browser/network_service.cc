/*
 * Performs HTTP requests on a single thread that drives a libcurl multi handle. Start() and
 * PostTask() only queue under mutex_ and wake that thread; Run() empties the queues, runs the
 * tasks, adds the transfers, lets curl work and passes finished results to their callbacks. The
 * queues and stopping_ are what the mutex guards, while active_ is touched by the network thread
 * alone. Other threads use the multi handle just to wake it, which curl permits, until the
 * destructor frees it after the join.
 */
#include "platform/browser/network_service.h"

#include <algorithm>
#include <string_view>

#include "platform/common/ascii.h"
#include "platform/os/threads.h"

namespace velto::browser {
namespace {

// Line ends are cut at the back only. The result points into |text| and must not outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' ||
                           text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

bool HasHeader(const WireHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& header) {
    return EqualsIgnoringAsciiCase(header.first, name);
  });
}

// The value after "Name:" in one line of curl's certificate description.
std::string CertificateField(const curl_slist* fields, std::string_view name) {
  for (; fields; fields = fields->next) {
    std::string_view line(fields->data);
    // The size test makes the index valid, and the colon must follow the name directly:
    // "Issuer:C=US" matches "Issuer" and gives "C=US", while "Issuer Name:x" does not match.
    if (line.size() > name.size() && line[name.size()] == ':' &&
        EqualsIgnoringAsciiCase(line.substr(0, name.size()), name)) {
      return std::string(Trim(line.substr(name.size() + 1)));
    }
  }
  return std::string();
}

}  // namespace

// Holds all that curl points to during a request: this object, the body and the header list. It
// therefore must stay at one address, so it cannot be copied and is passed around by unique_ptr.
struct NetworkService::Transfer {
  Transfer(const Libcurl& curl, HttpTransferRequest request, Callback done)
      : curl(curl), request(std::move(request)), done(std::move(done)) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  // The easy handle goes first, as it still refers to the header list. Freeing a null list is
  // allowed.
  ~Transfer() {
    if (easy) {
      curl.easy_cleanup(easy);
    }
    curl.slist_free_all(header_list);
  }

  // curl passes no terminator, so the length must be used. Returning any other number than the
  // length would make curl abort the transfer.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t length = size * count;
    transfer->ParseHeaderLine(std::string_view(data, length));
    return length;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    const size_t length = size * count;
    transfer->result.body.append(data, length);
    return length;
  }

  // Receives one line at a time with its line end. The blank line that closes the headers has no
  // colon and is dropped.
  void ParseHeaderLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
      // A new status line: whatever came before was an interim 1xx.
      result.headers.clear();
      result.status_text.clear();
      result.status = 0;
      const size_t code_start = line.find(' ');
      if (code_start == std::string_view::npos) {
        return;
      }
      std::string_view rest = line.substr(code_start + 1);
      const size_t text_start = rest.find(' ');
      const std::string_view code = rest.substr(0, text_start);
      // The status grows digit by digit: 4, 40, 404. Without a reason phrase, "HTTP/1.1 200\r\n"
      // leaves "200\r\n" as the code; the loop returns at '\r' with status 200 and an empty text.
      for (char c : code) {
        if (c < '0' || c > '9') {
          return;
        }
        result.status = result.status * 10 + (c - '0');
      }
      if (text_start != std::string_view::npos) {
        result.status_text = std::string(Trim(rest.substr(text_start + 1)));
      }
      return;
    }
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      // An obsolete folded line continues the previous value.
      if (!result.headers.empty()) {
        result.headers.back().second += " ";
        result.headers.back().second += Trim(line);
      }
      return;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
      return;
    }
    result.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                std::string(Trim(line.substr(colon + 1))));
  }

  // On false the transfer must not be added to the multi handle; what was allocated so far is
  // freed by the destructor.
  bool Configure() {
    easy = curl.easy_init();
    if (!easy) {
      return false;
    }
    const HttpTransferRequest& r = request;
    curl.easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl.easy_setopt(easy, CURLOPT_PRIVATE, this);
    // Only the web's schemes, whatever a URL or a server says.
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A redirect is not followed but reported, through CURLINFO_REDIRECT_URL in CollectResult().
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // No proxy from the environment: requests go where their URL says.
    curl.easy_setopt(easy, CURLOPT_PROXY, "");
    // Keeps curl from using signals for its timeouts, which does not suit a process with several
    // threads.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The values are variadic arguments, so numbers must have exactly the type curl reads, hence
    // the casts to long.
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(r.timeouts.connect.count()));
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(r.timeouts.total.count()));
    // A probe wants to see a certificate even if it would be refused, so it checks nothing,
    // whatever verify_tls says.
    const long verify = r.verify_tls && !r.certificate_probe ? 1L : 0L;
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, verify);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
    if (r.certificate_probe) {
      // The transfer ends once the connection stands, with no request sent, so the probe needs
      // none of the options below.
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
      // CUSTOMREQUEST changes only the verb. A PUT with a body is thus sent like a POST, a DELETE
      // without one like a GET, and an empty POST still states a length of 0.
      if (r.method != "POST") {
        curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      }
      if (r.method == "POST" || !r.body.empty()) {
        // The size is given because the body may contain nulls. curl does not copy POSTFIELDS, so
        // request.body must stay unchanged until the transfer is over.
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
      // The text is copied. On failure null comes back and the old list remains, so header_list is
      // replaced only on success and the destructor can still free it.
      curl_slist* grown = curl.slist_append(header_list, line.c_str());
      if (!grown) {
        return false;
      }
      header_list = grown;
    }
    // "Name:" withdraws a header curl would add on its own.
    for (const char* unasked : {"Accept", "Content-Type", "Expect"}) {
      if (!HasHeader(r.headers, unasked)) {
        curl_slist* grown = curl.slist_append(
            header_list, (std::string(unasked) + ":").c_str());
        if (!grown) {
          return false;
        }
        header_list = grown;
      }
    }
    // curl keeps this pointer without copying the list.
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, header_list);
    return true;
  }

  // Must run while the easy handle is alive, since the strings and certificates curl returns
  // belong to it and are copied here.
  void CollectResult(CURLcode code) {
    result.failure.code = code;
    long os_errno = 0;
    curl.easy_getinfo(easy, CURLINFO_OS_ERRNO, &os_errno);
    result.failure.os_errno = os_errno;
    long verify_result = 0;
    curl.easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify_result);
    result.failure.verify_result = verify_result;
    curl_off_t connect_time = 0;
    curl.easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connect_time);
    // The connect time stays 0 if no connection was made, which tells a failure to connect from a
    // later one.
    result.failure.connected = connect_time > 0;
    const char* location = nullptr;
    if (curl.easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location) {
      result.redirect_url = location;
    }
    curl_certinfo* certificates = nullptr;
    if (request.certificate_probe &&
        curl.easy_getinfo(easy, CURLINFO_CERTINFO, &certificates) == CURLE_OK &&
        certificates && certificates->num_of_certs > 0) {
      // The first certificate of the chain is the server's own.
      result.certificate_subject =
          CertificateField(certificates->certinfo[0], "Subject");
      result.certificate_issuer =
          CertificateField(certificates->certinfo[0], "Issuer");
    }
  }

  const Libcurl& curl;
  HttpTransferRequest request;
  Callback done;
  HttpTransferResult result;
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
};

// Without libcurl or a multi handle the thread ends at once, and Start() and PostTask() return
// false.
NetworkService::NetworkService()
    : curl_(GetLibcurl()), multi_(curl_ ? curl_->multi_init() : nullptr) {
  thread_ = std::thread([this] {
    os::SetCurrentThreadName("network");
    Run();
  });
}

NetworkService::~NetworkService() {
  Shutdown();
  if (multi_) {
    curl_->multi_cleanup(multi_);
  }
}

// On false |done| is destroyed without being called. On true it runs later on the network thread,
// unless the service stops first.
bool NetworkService::Start(HttpTransferRequest request, Callback done) {
  if (!multi_) {
    return false;
  }
  auto transfer =
      std::make_unique<Transfer>(*curl_, std::move(request), std::move(done));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      return false;
    }
    incoming_.push_back(std::move(transfer));
  }
  // A wake-up sent while the thread is not polling is remembered and ends its next poll at once,
  // so none is lost.
  curl_->multi_wakeup(multi_);
  return true;
}

bool NetworkService::PostTask(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || !multi_) {
      return false;
    }
    tasks_.push_back(std::move(task));
  }
  curl_->multi_wakeup(multi_);
  return true;
}

// Waits for the running task or callback to finish. It must not be called from the network thread,
// which cannot join itself.
void NetworkService::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  if (multi_) {
    curl_->multi_wakeup(multi_);
  }
  if (thread_.joinable()) {
    thread_.join();
  }
}

void NetworkService::Run() {
  if (!multi_) {
    return;
  }
  while (true) {
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<Task> tasks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) {
        break;
      }
      // Swapped out so that tasks and callbacks run unlocked and may call Start() or PostTask();
      // what they queue is taken in the next round.
      incoming.swap(incoming_);
      tasks.swap(tasks_);
    }
    for (Task& task : tasks) {
      task();
    }
    for (auto& transfer : incoming) {
      AddTransfer(std::move(transfer));
    }
    int running = 0;
    curl_->multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_->multi_info_read(multi_, &left)) {
      if (message->msg == CURLMSG_DONE) {
        FinishTransfer(message->easy_handle, message->data.result);
      }
    }
    // Sleeps until a socket is ready, a timeout of curl's is due, a wake-up comes or one second
    // has passed.
    curl_->multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
  // Easy handles must leave the multi handle before clear() destroys them. Their callbacks are not
  // called.
  for (auto& [easy, transfer] : active_) {
    curl_->multi_remove_handle(multi_, easy);
  }
  active_.clear();
  std::vector<std::unique_ptr<Transfer>> incoming;
  std::vector<Task> tasks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming.swap(incoming_);
    tasks.swap(tasks_);
  }
  // Dropped unlocked: what they hold may call back into Start().
}

void NetworkService::AddTransfer(std::unique_ptr<Transfer> transfer) {
  if (!transfer->Configure() ||
      curl_->multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
    // Reported through the callback, as Start() has long returned true. The transfer is freed on
    // return.
    HttpTransferResult failed;
    failed.failure.code = CURLE_FAILED_INIT;
    transfer->done(std::move(failed));
    return;
  }
  // Read first, because the map takes over the transfer that holds it.
  CURL* easy = transfer->easy;
  active_[easy] = std::move(transfer);
}

void NetworkService::FinishTransfer(CURL* easy, CURLcode code) {
  auto it = active_.find(easy);
  if (it == active_.end()) {
    return;
  }
  std::unique_ptr<Transfer> transfer = std::move(it->second);
  active_.erase(it);
  // The order matters: the details are read from the live handle, the handle leaves the multi, and
  // reset() then frees it. The callback and result are moved out before that, and the callback
  // runs last, when nothing of this transfer is left in the service.
  transfer->CollectResult(code);
  curl_->multi_remove_handle(multi_, easy);
  Callback done = std::move(transfer->done);
  HttpTransferResult result = std::move(transfer->result);
  transfer.reset();
  if (done) {
    done(std::move(result));
  }
}

}  // namespace velto::browser
