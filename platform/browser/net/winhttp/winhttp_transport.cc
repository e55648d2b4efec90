#include "platform/browser/net/winhttp/winhttp_transport.h"

#include <algorithm>
#include <utility>

#include "platform/common/string_util.h"
#include "platform/os/threads.h"

namespace velto::browser::net {
namespace {

// What a host name may hold once WinHTTP has cut it out: letters, digits,
// '-', '.', '_', or an IPv6 literal in brackets.
bool IsHostName(std::u16string_view host) {
  // all_of() is true for an empty range, so an empty host needs its own test.
  if (host.empty()) {
    return false;
  }
  // Checks characters, not form: "a%62c" fails at the percent sign, and so does a host with '@', a
  // space or a letter outside ASCII.
  return std::all_of(host.begin(), host.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'_' ||
           c == u'[' || c == u']' || c == u':';
  });
}

std::u16string LowerAscii(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') {
      c = static_cast<char16_t>(c - u'A' + u'a');
    }
  }
  return text;
}

}  // namespace

WinHttpTransport::WinHttpTransport() {
  // No agent: no User-Agent goes out but the request's own. No proxy:
  // requests go where their URL says.
  session_ =
      WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                  WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  // A null return only means that no callback was set before; failure has its own value. Without a
  // session Start() refuses, while posted tasks still run.
  if (session_ &&
      WinHttpSetStatusCallback(session_, &WinHttpTransfer::OnStatus,
                               WinHttpTransfer::kCallbackFlags,
                               0) == WINHTTP_INVALID_STATUS_CALLBACK) {
    WinHttpCloseHandle(std::exchange(session_, nullptr));
  }
  task_thread_ = std::thread([this] {
    os::SetCurrentThreadName("network");
    RunTasks();
  });
}

WinHttpTransport::~WinHttpTransport() {
  Shutdown();
}

std::optional<HttpUrl> WinHttpTransport::ParseHttpUrl(
    const std::u16string& url) const {
  if (url.find(u'\0') != std::u16string::npos) {
    return std::nullopt;
  }
  const std::wstring wide(url.begin(), url.end());
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide.c_str(), 0, 0, &parts) ||
      (parts.nScheme != INTERNET_SCHEME_HTTP &&
       parts.nScheme != INTERNET_SCHEME_HTTPS)) {
    return std::nullopt;
  }
  const std::u16string host = LowerAscii(
      std::u16string(reinterpret_cast<const char16_t*>(parts.lpszHostName),
                     parts.dwHostNameLength));
  if (!IsHostName(host)) {
    return std::nullopt;
  }
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  const std::string scheme = secure ? "https" : "http";
  const int port = parts.nPort;
  const bool default_port = port == (secure ? 443 : 80);
  std::u16string rest(reinterpret_cast<const char16_t*>(parts.lpszUrlPath),
                      parts.dwUrlPathLength);
  rest.append(reinterpret_cast<const char16_t*>(parts.lpszExtraInfo),
              parts.dwExtraInfoLength);
  if (rest.empty() || rest.front() != u'/') {
    rest.insert(rest.begin(), u'/');
  }
  // A fragment is the page's, never the server's.
  rest = rest.substr(0, rest.find(u'#'));
  const std::string host8 = UTF16ToUTF8(host);
  HttpUrl parsed;
  parsed.url = scheme + "://" + host8;
  // The port appended piece by piece: gcc 12 at -O3 takes ":" + a string for
  // an overlapping copy (-Wrestrict).
  if (!default_port) {
    parsed.url += ':';
    parsed.url += std::to_string(port);
  }
  parsed.url += UTF16ToUTF8(rest);
  parsed.host = host8;
  parsed.port = port;
  parsed.origin = scheme + "://" + host8 + ":" + std::to_string(port);
  return parsed;
}

WinHttpTransport::TransferId WinHttpTransport::Start(TransferRequest request,
                                                     Callback done) {
  std::optional<HttpUrl> target =
      session_ ? ParseHttpUrl(UTF8ToUTF16(request.url)) : std::nullopt;
  if (!target) {
    return kNoTransfer;
  }
  std::shared_ptr<WinHttpTransfer> transfer;
  TransferId id = kNoTransfer;
  {
    MutexLock lock(&mutex_);
    if (stopping_) {
      return kNoTransfer;
    }
    id = next_id_++;
    const auto total = request.timeouts.total;
    transfer = std::make_shared<WinHttpTransfer>(
        id, std::move(*target), std::move(request),
        static_cast<WinHttpTransfer::Delegate*>(this));
    callbacks_[id] = std::move(done);
    open_[id] = transfer;
    deadlines_[id] = std::chrono::steady_clock::now() + total;
  }
  changed_.NotifyAll();
  transfer->Begin(session_);
  return id;
}

void WinHttpTransport::Cancel(TransferId id) {
  // Released unlocked: it may hold what calls back in here.
  Callback dropped;
  std::shared_ptr<WinHttpTransfer> transfer;
  {
    MutexLock lock(&mutex_);
    auto callback = callbacks_.find(id);
    if (callback == callbacks_.end()) {
      return;
    }
    dropped = std::move(callback->second);
    callbacks_.erase(callback);
    deadlines_.erase(id);
    auto it = open_.find(id);
    if (it != open_.end()) {
      transfer = it->second;
    }
  }
  if (transfer) {
    transfer->Close();
  }
}

bool WinHttpTransport::PostTask(Task task) {
  {
    MutexLock lock(&mutex_);
    if (stopping_) {
      return false;
    }
    tasks_.push_back(std::move(task));
  }
  changed_.NotifyAll();
  return true;
}

void WinHttpTransport::Shutdown() {
  std::map<TransferId, Callback> callbacks;
  std::map<TransferId, std::shared_ptr<WinHttpTransfer>> open;
  {
    MutexLock lock(&mutex_);
    stopping_ = true;
    callbacks.swap(callbacks_);
    open.swap(open_);
    deadlines_.clear();
  }
  changed_.NotifyAll();
  for (const auto& [id, transfer] : open) {
    transfer->Detach();
  }
  if (task_thread_.joinable()) {
    task_thread_.join();
  }
  // WinHTTP keeps the session for the requests it still finishes.
  if (session_) {
    WinHttpCloseHandle(std::exchange(session_, nullptr));
  }
}

void WinHttpTransport::OnTransferEnded(TransferId id, TransferResult result) {
  Callback done;
  {
    MutexLock lock(&mutex_);
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) {
      return;
    }
    done = std::move(it->second);
    callbacks_.erase(it);
    deadlines_.erase(id);
  }
  if (done) {
    done(std::move(result));
  }
}

void WinHttpTransport::OnTransferClosed(TransferId id) {
  MutexLock lock(&mutex_);
  open_.erase(id);
}

void WinHttpTransport::RunTasks() {
  while (true) {
    Task task;
    std::vector<std::shared_ptr<WinHttpTransfer>> expired;
    {
      MutexLock lock(&mutex_);
      while (!stopping_ && tasks_.empty()) {
        const auto earliest = TakeExpired(&expired);
        if (!expired.empty()) {
          break;
        }
        if (earliest) {
          changed_.WaitUntil(&mutex_, *earliest);
        } else {
          changed_.Wait(&mutex_);
        }
      }
      if (stopping_) {
        break;
      }
      if (expired.empty()) {
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
    }
    for (const auto& transfer : expired) {
      transfer->TimeOut();
    }
    if (task) {
      task();
    }
  }
  std::deque<Task> dropped;
  {
    MutexLock lock(&mutex_);
    dropped.swap(tasks_);
  }
  // Dropped unlocked: what they hold may call back into Start().
}

// Needs mutex_ held. With deadlines at 5, 8 and 12 s and the clock at 8 s, the first two are taken
// and 12 s is returned. Their callbacks stay in callbacks_, for TimeOut() to reach through
// OnTransferEnded().
std::optional<std::chrono::steady_clock::time_point>
WinHttpTransport::TakeExpired(
    std::vector<std::shared_ptr<WinHttpTransfer>>* expired) {
  const auto now = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> earliest;
  for (auto it = deadlines_.begin(); it != deadlines_.end();) {
    if (it->second > now) {
      earliest = earliest ? std::min(*earliest, it->second) : it->second;
      ++it;
      continue;
    }
    if (auto open = open_.find(it->first); open != open_.end()) {
      expired->push_back(open->second);
    }
    it = deadlines_.erase(it);
  }
  return earliest;
}

}  // namespace velto::browser::net
