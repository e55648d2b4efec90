// An origin's localStorage on disk under CefSettings.cache_path: a file of
// our own format per origin, so an origin's items are read when a page of
// it first opens them and one origin's change rewrites only its own file.
// Keys and values are any UTF-16 (lone surrogates too), so the file holds
// their code units as they are: after a line naming the format and one
// with the origin, each item as two lengths and two runs of UTF-16LE.
#ifndef PLATFORM_BROWSER_STORAGE_STORAGE_FILE_H_
#define PLATFORM_BROWSER_STORAGE_STORAGE_FILE_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/common/storage_map.h"

namespace velto::browser {

// The directory under the cache path.
inline constexpr char kLocalStorageDirectory[] = "Local Storage";

// The file's name for |origin_key| (Origin::SerializeForLocation()):
// "http_127.0.0.1_8080.localstorage", "file__0.localstorage" as Chromium
// named them, any byte outside [a-z0-9.-] written %XX so that no name
// reaches outside the directory and two origins never share one. A name
// that would be too long for the file system ends in a hash of the rest;
// the origin inside the file tells such names apart.
std::string StorageFileName(std::string_view origin_key);

std::string SerializeStorageFile(std::string_view origin_key,
                                 const StorageMap::Items& items);

// The items of |contents|, or nullopt when it is no such file or one of
// another origin.
std::optional<std::vector<std::pair<std::u16string, std::u16string>>>
ParseStorageFile(std::string_view contents, std::string_view origin_key);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_STORAGE_STORAGE_FILE_H_
