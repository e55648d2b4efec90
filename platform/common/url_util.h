// URL reference resolution and file URL conversion, as pure string logic.
#ifndef PLATFORM_COMMON_URL_UTIL_H_
#define PLATFORM_COMMON_URL_UTIL_H_

#include <string>

namespace velto {

// Resolves |reference| against |base| for the hierarchical schemes http,
// https and file. A reference with its own scheme is returned as it is (only
// tidied when it is hierarchical itself). Against a base that is not
// hierarchical only a fragment resolves; anything else gives an empty string.
std::u16string ResolveUrl(const std::u16string& base,
                          const std::u16string& reference);

// The lower-cased scheme, or empty when |url| has none.
std::u16string UrlScheme(const std::u16string& url);

// The local path of a file URL, percent-decoded; a drive letter loses its
// leading slash ("file:///C:/a" is "C:/a"). Empty for anything else, and for
// a URL whose decoded path would hold a NUL.
std::string FileUrlToPath(const std::u16string& url);

// The file URL of an absolute path ("/a/b", "C:\a\b", "\\server\share").
// Empty for a relative path.
std::u16string PathToFileUrl(const std::string& path);

}  // namespace velto

#endif  // PLATFORM_COMMON_URL_UTIL_H_
