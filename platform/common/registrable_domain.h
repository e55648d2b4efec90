// Registrable domains by the public suffix list (Debian's, compiled in:
// cmake/public_suffix.cmake), private registries included, with the list's
// default rule "*" for a top-level name it does not know.
#ifndef PLATFORM_COMMON_REGISTRABLE_DOMAIN_H_
#define PLATFORM_COMMON_REGISTRABLE_DOMAIN_H_

#include <string>
#include <string_view>

namespace velto {

// The public suffix of |host| and one label more: "example.co.uk" for
// "www.example.co.uk". Empty for an IP address, for a public suffix itself
// ("co.uk", "github.io") and for an empty host. |host| as ParseUrlHost
// gives it: lower case, ASCII.
std::string RegistrableDomain(std::string_view host);

// Whether |domain| is a public suffix ("com", "co.uk", "anything.ck").
bool IsPublicSuffix(std::string_view domain);

}  // namespace velto

#endif  // PLATFORM_COMMON_REGISTRABLE_DOMAIN_H_
