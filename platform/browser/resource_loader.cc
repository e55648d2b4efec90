/*
 * Starts loads on the IO thread and keeps each in a process-wide table until it finishes or the
 * network shuts down. A start made on another thread posts itself to the IO thread and runs the
 * same function again there. The first accepted load creates the transport, and later ones share
 * it until ShutdownNetwork takes it. Callbacks, Start and Abort run with the mutex released,
 * because a finishing load takes it again in Forget.
 */
#include "platform/browser/resource_loader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/browser/net/net_error_names.h"
#include "platform/browser/net/network_transport.h"
#include "platform/browser/resource_load.h"
#include "platform/common/mutex.h"
#include "platform/common/named_threads.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser {
namespace {

using net::NetErrorResult;

struct NetworkState {
  Mutex mutex;
  std::shared_ptr<net::NetworkTransport> transport GUARDED_BY(mutex);
  std::map<uint64_t, std::shared_ptr<ResourceLoad>> loads GUARDED_BY(mutex);
  uint64_t next_id GUARDED_BY(mutex) = 1;
  // The IO thread ShutdownNetwork ran for; tasks it still runs start
  // nothing.
  std::weak_ptr<TaskLoop> stopped_io_loop GUARDED_BY(mutex);
  net::TransferTimeouts timeouts GUARDED_BY(mutex);
};

NetworkState& State() {
  static NetworkState state;
  return state;
}

void Forget(uint64_t id) {
  NetworkState& state = State();
  std::shared_ptr<ResourceLoad> load;
  {
    MutexLock lock(&state.mutex);
    auto it = state.loads.find(id);
    if (it == state.loads.end()) {
      return;
    }
    // Released outside the lock: the load may go with it.
    load = std::move(it->second);
    state.loads.erase(it);
  }
}

}  // namespace

void StartResourceLoad(const FetchRequest& request,
                       LoadContext context,
                       std::function<void(FetchResult)> done) {
  std::shared_ptr<TaskLoop> io = NamedThreadLoop(TID_IO);
  if (!io) {
    done(NetErrorResult(ERR_ABORTED, request.url));
    return;
  }
  if (!IsOnNamedThread(TID_IO)) {
    // Shared rather than moved into the task, so that |done| is still at hand here when the loop
    // refuses the task.
    auto shared_done =
        std::make_shared<std::function<void(FetchResult)>>(std::move(done));
    if (!io->PostTask([request, context, shared_done] {
          StartResourceLoad(request, context, std::move(*shared_done));
        })) {
      (*shared_done)(NetErrorResult(ERR_ABORTED, request.url));
    }
    return;
  }

  NetworkState& state = State();
  std::shared_ptr<ResourceLoad> load;
  std::function<void(FetchResult)> refused;
  {
    MutexLock lock(&state.mutex);
    // An expired stopped loop locks to null, which never equals the non-null |io|, so loads on a
    // later IO thread are accepted.
    if (state.stopped_io_loop.lock() == io) {
      refused = std::move(done);
    } else {
      if (!state.transport) {
        state.transport = net::CreateNetworkTransport();
      }
      const uint64_t id = state.next_id++;
      load = std::make_shared<ResourceLoad>(
          request, std::move(context), state.transport, state.timeouts,
          [id, done = std::move(done)](FetchResult result) {
            Forget(id);
            done(std::move(result));
          });
      // Registered before Start, so a load that finishes at once still finds its entry to remove.
      state.loads[id] = load;
    }
  }
  if (refused) {
    refused(NetErrorResult(ERR_ABORTED, request.url));
    return;
  }
  load->Start();
}

void PrepareNetwork() {
  net::PrepareNetworkTransport();
}

void ShutdownNetwork() {
  NetworkState& state = State();
  std::map<uint64_t, std::shared_ptr<ResourceLoad>> loads;
  std::shared_ptr<net::NetworkTransport> transport;
  {
    MutexLock lock(&state.mutex);
    // Emptied under the same lock that records the stopped loop, so no load slips in between. The
    // local map keeps the loads alive through Abort, and their calls to Forget find nothing to
    // erase.
    loads.swap(state.loads);
    transport = std::move(state.transport);
    state.stopped_io_loop = NamedThreadLoop(TID_IO);
  }
  for (auto& [id, load] : loads) {
    load->Abort();
  }
  if (transport) {
    transport->Shutdown();
  }
}

void SetNetworkTimeouts(std::chrono::milliseconds connect,
                        std::chrono::milliseconds total) {
  NetworkState& state = State();
  MutexLock lock(&state.mutex);
  state.timeouts.connect = connect;
  state.timeouts.total = total;
}

}  // namespace velto::browser
