#include "platform/browser/net/winhttp/winhttp_transfer.h"

#include <string_view>
#include <utility>

#include "platform/browser/net/net_error_names.h"
#include "platform/browser/net/winhttp/winhttp_net_error.h"
#include "platform/common/ascii.h"
#include "platform/common/string_util.h"
#include "platform/common/url_util.h"

namespace velto::browser::net {
namespace {

constexpr size_t kReadSize = 64 * 1024;

// Copies unit by unit: wchar_t has 16 bits on Windows, so surrogate pairs pass unchanged.
std::wstring Wide(const std::string& utf8) {
  const std::u16string utf16 = UTF8ToUTF16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

// Needs a non-null, terminated string, since the length is found from the terminator.
std::string Utf8(const wchar_t* wide) {
  return UTF16ToUTF8(std::u16string(reinterpret_cast<const char16_t*>(wide)));
}

int Milliseconds(std::chrono::milliseconds duration) {
  return static_cast<int>(duration.count());
}

}  // namespace

// static
void CALLBACK WinHttpTransfer::OnStatus(HINTERNET handle,
                                        DWORD_PTR context,
                                        DWORD status,
                                        LPVOID info,
                                        DWORD info_length) {
  // The connection handles carry no transfer.
  if (!context) {
    // The creation notice of the request handle ends here too, because Open() can set the context
    // only after WinHttpOpenRequest has returned.
    return;
  }
  // Kept alive through the call: its owner lets go at HANDLE_CLOSING.
  std::shared_ptr<WinHttpTransfer> self =
      reinterpret_cast<WinHttpTransfer*>(context)->shared_from_this();
  // On HANDLE_CLOSING the member resets self_ while it holds mutex_. The local reference makes
  // sure that the mutex is unlocked before the object can be destroyed.
  self->OnStatus(handle, status, info, info_length);
}

// Opens nothing yet. A shared_ptr must own the object before Begin(), which calls
// shared_from_this().
WinHttpTransfer::WinHttpTransfer(NetworkTransport::TransferId id,
                                 HttpUrl target,
                                 TransferRequest request,
                                 Delegate* delegate)
    : id_(id),
      target_(std::move(target)),
      request_(std::move(request)),
      delegate_(delegate) {}

WinHttpTransfer::~WinHttpTransfer() = default;

void WinHttpTransfer::Begin(HINTERNET session) {
  RecursiveMutexLock lock(&mutex_);
  if (closed_) {
    // Cancelled before it opened: nothing of WinHTTP's to wait for.
    if (delegate_) {
      delegate_->OnTransferClosed(id_);
    }
    return;
  }
  self_ = shared_from_this();
  if (!Open(session)) {
    const DWORD error = GetLastError();
    const bool opened = request_handle_ != nullptr;
    End(error);
    // Without a request handle no HANDLE_CLOSING comes.
    if (!opened) {
      if (delegate_) {
        delegate_->OnTransferClosed(id_);
      }
      self_.reset();
    }
    return;
  }
  const bool has_body = request_.method != "GET" && request_.method != "HEAD";
  const DWORD length = has_body ? static_cast<DWORD>(request_.body.size()) : 0;
  if (!WinHttpSendRequest(request_handle_, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                          length ? const_cast<char*>(request_.body.data())
                                 : WINHTTP_NO_REQUEST_DATA,
                          length, length, reinterpret_cast<DWORD_PTR>(this))) {
    End(GetLastError());
  }
}

// On false, Begin() takes the reason from GetLastError(), and the handles opened so far stay in
// the members for End() to close.
bool WinHttpTransfer::Open(HINTERNET session) {
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  const std::wstring url = Wide(target_.url);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    return false;
  }
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty() || path.front() != L'/') {
    path.insert(path.begin(), L'/');
  }
  connection_ = WinHttpConnect(session, Wide(target_.host).c_str(),
                               static_cast<INTERNET_PORT>(target_.port), 0);
  if (!connection_) {
    return false;
  }
  const bool secure = target_.origin.starts_with("https:");
  // No accept types: WinHTTP then sends no Accept of its own.
  request_handle_ = WinHttpOpenRequest(
      connection_, Wide(request_.method).c_str(), path.c_str(), nullptr,
      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
      secure ? WINHTTP_FLAG_SECURE : 0);
  if (!request_handle_) {
    return false;
  }
  // This context is what leads the callbacks of the request back to this object, so it has to be
  // in place before the send.
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
  // Redirects, credentials and cookies are the loader's business.
  DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES |
                   WINHTTP_DISABLE_AUTHENTICATION;
  DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  if (!WinHttpSetOption(request_handle_, WINHTTP_OPTION_CONTEXT_VALUE, &context,
                        sizeof(context)) ||
      !WinHttpSetOption(request_handle_, WINHTTP_OPTION_DISABLE_FEATURE,
                        &disabled, sizeof(disabled))) {
    return false;
  }
  // Older WinHTTPs know only the feature switch above.
  WinHttpSetOption(request_handle_, WINHTTP_OPTION_REDIRECT_POLICY, &redirects,
                   sizeof(redirects));
  // WinHTTP bounds each send and receive, never the whole transfer, which
  // the transport bounds instead (Wine's asynchronous mode heeds neither).
  const int connect = Milliseconds(request_.timeouts.connect);
  const int total = Milliseconds(request_.timeouts.total);
  // The order is resolve, connect, send, receive: a connect limit of 10 s and a total of 60 s give
  // 10, 10, 60 and 60 s.
  if (!WinHttpSetTimeouts(request_handle_, connect, connect, total, total)) {
    return false;
  }
  // Each flag lifts one check: issuer, dates, host name, usage. They are set on the request
  // handle, so other transfers of the session keep theirs.
  if (secure && !request_.verify_tls) {
    DWORD ignore = SECURITY_FLAG_IGNORE_UNKNOWN_CA |
                   SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                   SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                   SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
    if (!WinHttpSetOption(request_handle_, WINHTTP_OPTION_SECURITY_FLAGS,
                          &ignore, sizeof(ignore))) {
      return false;
    }
  }
  return AddHeaders();
}

bool WinHttpTransfer::AddHeaders() {
  for (const auto& [name, value] : request_.headers) {
    const std::wstring line = Wide(name + ": " + value);
    if (!WinHttpAddRequestHeaders(request_handle_, line.c_str(),
                                  static_cast<DWORD>(line.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD)) {
      return false;
    }
  }
  return true;
}

void WinHttpTransfer::Close() {
  RecursiveMutexLock lock(&mutex_);
  CloseHandles();
}

void WinHttpTransfer::Detach() {
  RecursiveMutexLock lock(&mutex_);
  delegate_ = nullptr;
  CloseHandles();
}

void WinHttpTransfer::TimeOut() {
  RecursiveMutexLock lock(&mutex_);
  End(ERROR_WINHTTP_TIMEOUT);
}

void WinHttpTransfer::CloseHandles() {
  closed_ = true;
  // The request first: its HANDLE_CLOSING is the transfer's last word.
  if (HINTERNET request = std::exchange(request_handle_, nullptr)) {
    WinHttpCloseHandle(request);
  }
  if (HINTERNET connection = std::exchange(connection_, nullptr)) {
    WinHttpCloseHandle(connection);
  }
}

void WinHttpTransfer::OnStatus(HINTERNET /*handle*/,
                               DWORD status,
                               LPVOID info,
                               DWORD length) {
  RecursiveMutexLock lock(&mutex_);
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
      if (delegate_) {
        delegate_->OnTransferClosed(id_);
      }
      // The caller still holds it through this call.
      self_.reset();
      return;
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
      OnSecureFailure(length >= sizeof(DWORD) ? *static_cast<DWORD*>(info) : 0);
      return;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
      if (!closed_ && !WinHttpReceiveResponse(request_handle_, nullptr)) {
        End(GetLastError());
      }
      return;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      OnHeadersAvailable();
      return;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      if (length == 0) {
        End(0);
        return;
      }
      result_.body.append(static_cast<const char*>(info), length);
      ReadMore();
      return;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
      const auto* failure = static_cast<WINHTTP_ASYNC_RESULT*>(info);
      End(failure ? failure->dwError : ERROR_WINHTTP_INTERNAL_ERROR);
      return;
    }
    default:
      return;
  }
}

void WinHttpTransfer::OnHeadersAvailable() {
  if (closed_) {
    return;
  }
  // The first query has no buffer and is expected to fail, leaving the needed size in bytes. 200
  // bytes make a string of 101 units, the last one a terminator for Utf8().
  DWORD size = 0;
  WinHttpQueryHeaders(request_handle_, WINHTTP_QUERY_RAW_HEADERS_CRLF,
                      WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &size, WINHTTP_NO_HEADER_INDEX);
  std::wstring raw(size / sizeof(wchar_t) + 1, L'\0');
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      !WinHttpQueryHeaders(request_handle_, WINHTTP_QUERY_RAW_HEADERS_CRLF,
                           WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    End(GetLastError());
    return;
  }
  const std::string head = Utf8(raw.c_str());
  // Line by line with their ends, as the wire gave them.
  for (size_t start = 0; start < head.size();) {
    // "HTTP/1.1 200 OK\r\nA: b\r\n\r\n" is cut at 17, 23 and 25, each piece keeping its line end.
    size_t end = head.find('\n', start);
    end = end == std::string::npos ? head.size() : end + 1;
    const std::string_view line(head.data() + start, end - start);
    if (!TrimLineValue(line).empty()) {
      AddResponseHeadLine(line, &result_.head);
    }
    start = end;
  }
  if (IsRedirectStatus(result_.head.status)) {
    // The first Location counts, and a relative one is resolved against the URL of this request.
    // The body of a redirect is still read.
    for (const auto& [name, value] : result_.head.headers) {
      if (EqualsIgnoringAsciiCase(name, "Location")) {
        result_.redirect_url = UTF16ToUTF8(
            ResolveUrl(UTF8ToUTF16(target_.url), UTF8ToUTF16(value)));
        break;
      }
    }
  }
  ReadMore();
}

void WinHttpTransfer::ReadMore() {
  if (closed_) {
    return;
  }
  // The buffer belongs to WinHTTP until READ_COMPLETE, so one read at a time is pending.
  buffer_.resize(kReadSize);
  // The data arrives with READ_COMPLETE; zero bytes there is the end.
  if (!WinHttpReadData(request_handle_, buffer_.data(),
                       static_cast<DWORD>(buffer_.size()), nullptr)) {
    End(GetLastError());
  }
}

void WinHttpTransfer::OnSecureFailure(DWORD flags) {
  // Kept even when no description is wanted, since End() needs the flags to choose the error code.
  secure_failure_flags_ = flags;
  if (!request_.describe_certificate_errors || closed_) {
    return;
  }
  WINHTTP_CERTIFICATE_INFO certificate = {};
  DWORD size = sizeof(certificate);
  if (!WinHttpQueryOption(request_handle_,
                          WINHTTP_OPTION_SECURITY_CERTIFICATE_STRUCT,
                          &certificate, &size)) {
    return;
  }
  if (certificate.lpszSubjectInfo) {
    result_.certificate_subject = Utf8(certificate.lpszSubjectInfo);
    LocalFree(certificate.lpszSubjectInfo);
  }
  if (certificate.lpszIssuerInfo) {
    result_.certificate_issuer = Utf8(certificate.lpszIssuerInfo);
    LocalFree(certificate.lpszIssuerInfo);
  }
  // WinHTTP allocated these strings for the caller. LocalFree() accepts null, so they need no
  // test, unlike those passed to Utf8().
  LocalFree(certificate.lpszProtocolName);
  LocalFree(certificate.lpszSignatureAlgName);
  LocalFree(certificate.lpszEncryptionAlgName);
}

// Error 0 means success. The first call on an open transfer reports; later ones, or one after
// Close(), only make sure that the handles are closed.
void WinHttpTransfer::End(DWORD error) {
  if (ended_ || closed_) {
    CloseHandles();
    return;
  }
  ended_ = true;
  result_.net_error =
      NetErrorFromWinHttp({static_cast<uint32_t>(error),
                           static_cast<uint32_t>(secure_failure_flags_)});
  if (!IsCertificateError(result_.net_error)) {
    result_.certificate_subject.clear();
    result_.certificate_issuer.clear();
  }
  // A failure carries no partial response: if the connection breaks after three reads, the
  // delegate gets the error and an empty body.
  if (result_.net_error) {
    result_.head = ResponseHead();
    result_.body.clear();
    result_.redirect_url.clear();
  }
  // Comes before CloseHandles(), whose HANDLE_CLOSING leads to OnTransferClosed(), the last call.
  // mutex_ is held here, so a delegate that calls back in on this thread relies on its being
  // recursive.
  if (delegate_) {
    delegate_->OnTransferEnded(id_, std::move(result_));
  }
  CloseHandles();
}

}  // namespace velto::browser::net
