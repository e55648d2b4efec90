// What the user typed as a page (a URL or a file path) made into a URL.
#ifndef TOOLS_VELTO_HOST_FILE_URL_H_
#define TOOLS_VELTO_HOST_FILE_URL_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velto::host {

// True when |input| starts with "scheme:" as URLs do.
bool HasUrlScheme(std::string_view input);

// The file URL of |absolute_path|, "/" between its parts (file:///C:/a on
// Windows), percent-encoding every byte that may not stand for itself in a
// URL path.
std::string FileUrlFromPath(const std::filesystem::path& absolute_path);

// A URL with a scheme as it is; anything else is a path to a file that must
// exist, as a file URL of its absolute path. nullopt, with |error| set, when
// it is empty or no such file exists.
std::optional<std::string> ResolveUrlInput(const std::string& input,
                                           std::string* error);

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_FILE_URL_H_
