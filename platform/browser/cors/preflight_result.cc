/*
 * Reads a preflight answer into the methods, header names, credentials flag and lifetime it
 * grants, and tests requests against them. Create yields either a complete result or the first
 * error it meets; EnsureAllowedRequest then only reads that result, so one answer can be asked
 * about many requests. Names go in lower-cased and methods as written, which is how the lookups
 * expect them.
 */
#include "platform/browser/cors/preflight_result.h"

#include <algorithm>

#include "platform/browser/cors/cors_check.h"
#include "platform/common/ascii.h"
#include "platform/common/fetch_headers.h"

namespace velto::browser::cors {
namespace {

// The tokens of a comma-separated list, empty items skipped; nullopt when
// an item is no token.
std::optional<std::vector<std::string>> ParseTokenList(
    const std::optional<std::string>& value) {
  std::vector<std::string> items;
  // A missing header is an empty list and no error: safelisted methods and headers can still go.
  if (!value) {
    return items;
  }
  for (std::string& item : SplitHeaderList(*value)) {
    if (item.empty()) {
      continue;
    }
    if (!net::IsToken(item)) {
      return std::nullopt;
    }
    items.push_back(std::move(item));
  }
  return items;
}

// "600" gives 600 seconds and "86400" is cut to 7200; "-1" and "1.5" are not all digits and give
// 5. "0" stays 0, which PreflightCache::Add does not keep.
std::chrono::seconds ParseMaxAge(const std::optional<std::string>& value) {
  if (!value || value->empty() ||
      !std::all_of(value->begin(), value->end(),
                   [](char c) { return IsAsciiDigit(c); })) {
    return PreflightResult::kDefaultMaxAge;
  }
  // Past ten digits it is past the cap, and past what stoll reads.
  if (value->size() > 10) {
    return PreflightResult::kMaxMaxAge;
  }
  return std::min(std::chrono::seconds(std::stoll(*value)),
                  PreflightResult::kMaxMaxAge);
}

}  // namespace

// static
std::variant<PreflightResult, CorsErrorStatus> PreflightResult::Create(
    int status,
    const net::WireHeaders& headers,
    const std::string& origin,
    bool include_credentials) {
  if (std::optional<CorsErrorStatus> error =
          CheckCorsAccess(headers, origin, include_credentials)) {
    // CheckCorsAccess does not know it looked at a preflight; the flag gives the console line its
    // prefix.
    error->preflight = true;
    return *error;
  }
  if (status < 200 || status > 299) {
    return CorsErrorStatus{CorsError::kPreflightInvalidStatus, "", true};
  }
  const std::optional<std::vector<std::string>> methods =
      ParseTokenList(CombinedHeader(headers, "Access-Control-Allow-Methods"));
  if (!methods) {
    return CorsErrorStatus{CorsError::kInvalidAllowMethodsPreflightResponse};
  }
  const std::optional<std::vector<std::string>> names =
      ParseTokenList(CombinedHeader(headers, "Access-Control-Allow-Headers"));
  if (!names) {
    return CorsErrorStatus{CorsError::kInvalidAllowHeadersPreflightResponse};
  }
  PreflightResult result;
  result.methods_.insert(methods->begin(), methods->end());
  for (const std::string& name : *names) {
    result.headers_.insert(ToLowerAscii(name));
  }
  // Lets PreflightCache refuse this answer to a request with credentials if it was got without
  // them.
  result.credentials_ = include_credentials;
  result.max_age_ =
      ParseMaxAge(CombinedHeader(headers, "Access-Control-Max-Age"));
  return result;
}

std::optional<CorsErrorStatus> PreflightResult::EnsureAllowedRequest(
    const std::string& method,
    const std::vector<std::string>& unsafe_headers,
    bool include_credentials) const {
  // A wildcard stands for every name only where no credentials go.
  const bool wildcard = !include_credentials;
  // With credentials a listed "*" matches only a method literally named "*", so PUT must be listed
  // by name.
  if (!methods_.contains(method) && !IsCorsSafelistedMethod(method) &&
      !(wildcard && methods_.contains("*"))) {
    return CorsErrorStatus{CorsError::kMethodDisallowedByPreflightResponse,
                           method};
  }
  for (const std::string& name : unsafe_headers) {
    // Looked up before the wildcard, so "*,authorization" does allow Authorization.
    if (headers_.contains(name)) {
      continue;
    }
    // Nor does "*" ever stand for Authorization.
    if (wildcard && headers_.contains("*") && name != "authorization") {
      continue;
    }
    return CorsErrorStatus{CorsError::kHeaderDisallowedByPreflightResponse,
                           name};
  }
  return std::nullopt;
}

}  // namespace velto::browser::cors
