// Loads what a frame asks for, on the IO thread.
#ifndef PLATFORM_BROWSER_RESOURCE_LOADER_H_
#define PLATFORM_BROWSER_RESOURCE_LOADER_H_

#include "platform/common/fetch.h"

namespace velto::browser {

// Blocks; never call it on the UI thread.
FetchResult LoadResource(const FetchRequest& request);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_RESOURCE_LOADER_H_
