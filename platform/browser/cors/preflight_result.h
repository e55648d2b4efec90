// What a server's answer to a CORS preflight allows: the methods and
// request headers it names, whether it was asked with credentials, and
// for how long the answer holds (Access-Control-Max-Age seconds, 5 when it
// names none or no number, at most two hours, as Chromium caps it).
#ifndef PLATFORM_BROWSER_CORS_PREFLIGHT_RESULT_H_
#define PLATFORM_BROWSER_CORS_PREFLIGHT_RESULT_H_

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/browser/cors/cors_error.h"
#include "platform/browser/net/http_util.h"

namespace velto::browser::cors {

class PreflightResult {
 public:
  static constexpr std::chrono::seconds kDefaultMaxAge{5};
  static constexpr std::chrono::seconds kMaxMaxAge{7200};

  // Reads the answer (|status| and |headers|) to a preflight from |origin|
  // (serialized), asked for a request that does or does not include
  // credentials: its CORS check first, then an ok status, then its lists.
  static std::variant<PreflightResult, CorsErrorStatus> Create(
      int status,
      const net::WireHeaders& headers,
      const std::string& origin,
      bool include_credentials);

  // Whether a |method| request with the CORS-unsafe header names
  // |unsafe_headers| (lower-cased) may go: nullopt when it may.
  std::optional<CorsErrorStatus> EnsureAllowedRequest(
      const std::string& method,
      const std::vector<std::string>& unsafe_headers,
      bool include_credentials) const;

  // Whether the preflight was asked for a request with credentials: only
  // then does it answer for one.
  bool credentials() const { return credentials_; }
  std::chrono::seconds max_age() const { return max_age_; }

 private:
  PreflightResult() = default;

  // Methods as the server wrote them: they compare by case.
  std::set<std::string> methods_;
  // Header names lower-cased.
  std::set<std::string> headers_;
  bool credentials_ = false;
  std::chrono::seconds max_age_ = kDefaultMaxAge;
};

}  // namespace velto::browser::cors

#endif  // PLATFORM_BROWSER_CORS_PREFLIGHT_RESULT_H_
