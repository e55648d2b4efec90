// Reading a file: URL from disk, as a load's result.
#ifndef PLATFORM_BROWSER_FILE_RESOURCE_H_
#define PLATFORM_BROWSER_FILE_RESOURCE_H_

#include <string>

#include "platform/common/fetch.h"

namespace velto::browser {

// Blocks on the disk. ERR_FILE_NOT_FOUND for a missing file or a directory,
// ERR_ACCESS_DENIED for one that cannot be opened.
FetchResult ReadFileResource(const std::u16string& url);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_FILE_RESOURCE_H_
