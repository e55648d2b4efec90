/*
 * Holds a response's fields behind a read-only flag: while it is set the setters drop their values
 * silently, so whoever builds a response fills it in first and calls SetReadOnly(true) last.
 */
#include "platform/browser/response_impl.h"

#include <string>

#include "platform/common/ascii.h"

namespace velto::browser {

bool ResponseImpl::IsReadOnly() {
  return read_only_;
}

int ResponseImpl::GetStatus() {
  return status_;
}

void ResponseImpl::SetStatus(int status) {
  if (!read_only_) {
    status_ = status;
  }
}

CefString ResponseImpl::GetStatusText() {
  return status_text_;
}

void ResponseImpl::SetStatusText(const CefString& statusText) {
  if (!read_only_) {
    status_text_ = statusText;
  }
}

CefString ResponseImpl::GetMimeType() {
  return mime_type_;
}

void ResponseImpl::SetMimeType(const CefString& mimeType) {
  if (!read_only_) {
    mime_type_ = mimeType;
  }
}

// Walks the whole map, as names are compared with case folded: "content-type" finds
// "Content-Type". No match gives an empty string, just as a header with an empty value does.
CefString ResponseImpl::GetHeader(const CefString& name) {
  const std::u16string wanted = name.ToString16();
  for (const auto& [key, value] : headers_) {
    if (EqualsIgnoringAsciiCase(key.ToString16(), wanted)) {
      return value;
    }
  }
  return CefString();
}

void ResponseImpl::GetHeaderMap(HeaderMap& headerMap) {
  headerMap = headers_;
}

void ResponseImpl::SetHeaderMap(const HeaderMap& headerMap) {
  if (!read_only_) {
    headers_ = headerMap;
  }
}

}  // namespace velto::browser

// static
CefRefPtr<CefResponse> CefResponse::Create() {
  return new velto::browser::ResponseImpl();
}
