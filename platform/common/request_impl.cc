/*
 * Stores a request's fields behind getters and setters. Every setter checks read_only_ first and
 * silently drops the write when it is set, so a caller that needs to know must ask IsReadOnly().
 * The resource type, transition type and identifier have no setter and keep the values given at
 * construction.
 */
#include "platform/common/request_impl.h"

#include <atomic>

namespace velto {
namespace {

// Counts up from 1, so a drawn identifier differs from the 0 of a default-constructed request.
// Relaxed order is enough: callers need distinct numbers, not ordering of other memory.
uint64_t NextIdentifier() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

RequestImpl::RequestImpl(const CefString& url,
                         const CefString& method,
                         ResourceType resource_type,
                         TransitionType transition_type)
    : url_(url),
      method_(method),
      resource_type_(resource_type),
      transition_type_(transition_type),
      identifier_(NextIdentifier()) {}

bool RequestImpl::IsReadOnly() {
  return read_only_;
}

CefString RequestImpl::GetURL() {
  return url_;
}

void RequestImpl::SetURL(const CefString& url) {
  if (!read_only_)
    url_ = url;
}

CefString RequestImpl::GetMethod() {
  return method_;
}

void RequestImpl::SetMethod(const CefString& method) {
  if (!read_only_)
    method_ = method;
}

// Overwrites the caller's map; entries it held before are lost.
void RequestImpl::GetHeaderMap(HeaderMap& headerMap) {
  headerMap = headers_;
}

void RequestImpl::SetHeaderMap(const HeaderMap& headerMap) {
  if (!read_only_)
    headers_ = headerMap;
}

int RequestImpl::GetFlags() {
  return flags_;
}

void RequestImpl::SetFlags(int flags) {
  if (!read_only_)
    flags_ = flags;
}

CefString RequestImpl::GetFirstPartyForCookies() {
  return first_party_;
}

void RequestImpl::SetFirstPartyForCookies(const CefString& url) {
  if (!read_only_)
    first_party_ = url;
}

CefRequest::ResourceType RequestImpl::GetResourceType() {
  return resource_type_;
}

CefRequest::TransitionType RequestImpl::GetTransitionType() {
  return transition_type_;
}

uint64_t RequestImpl::GetIdentifier() {
  return identifier_;
}

}  // namespace velto

// static
CefRefPtr<CefRequest> CefRequest::Create() {
  // Uses the four-argument constructor because the default one would leave the identifier at 0.
  return new velto::RequestImpl("", "GET", RT_SUB_RESOURCE, TT_EXPLICIT);
}
