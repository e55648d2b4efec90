#include "platform/browser/response_impl.h"

#include <string>

namespace velto::browser {
namespace {

bool EqualsIgnoringAsciiCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  auto lower = [](char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
  };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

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
