// Loads what a frame asks for: the client's request handler first, then the
// build's network transport (http:, https:) or the disk (file:).
#ifndef PLATFORM_BROWSER_RESOURCE_LOADER_H_
#define PLATFORM_BROWSER_RESOURCE_LOADER_H_

#include <chrono>
#include <functional>

#include "platform/browser/load_context.h"
#include "platform/common/fetch.h"

namespace velto::browser {

// IO thread (posts itself there from any other). |done| runs exactly once,
// on whichever thread finishes the load; it must not block.
void StartResourceLoad(const FetchRequest& request,
                       LoadContext context,
                       std::function<void(FetchResult)> done);

// Opens the transport's library now, on the calling thread, rather than at
// the first load: the browser process does it while its first renderer
// starts.
void PrepareNetwork();

// Ends every load in flight with ERR_ABORTED and joins the transport's
// threads. Call before the IO thread stops; loads started on that IO thread
// after this fail with ERR_ABORTED. A later IO thread starts afresh.
void ShutdownNetwork();

// For loads that start after the call; 10 s and 30 s unless set.
void SetNetworkTimeouts(std::chrono::milliseconds connect,
                        std::chrono::milliseconds total);

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_RESOURCE_LOADER_H_
