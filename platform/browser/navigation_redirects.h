// The navigations of one browser whose loads wait at a redirect for the
// frame's word (the renderer asks its render-process handler), and the
// renderer request each load answers next.
#ifndef PLATFORM_BROWSER_NAVIGATION_REDIRECTS_H_
#define PLATFORM_BROWSER_NAVIGATION_REDIRECTS_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"
#include "platform/common/wire_format.h"

namespace velto::browser {

class NavigationRedirects {
 public:
  using Reply = std::function<void(std::vector<ipc::Value> args)>;
  using FollowCallback = std::function<void(bool follow)>;

  // The renderer request a navigation's load answers. Each redirect it
  // waits at is answered by a request of its own, which the load answers
  // from then on.
  class Replier {
   public:
    explicit Replier(Reply reply) : reply_(std::move(reply)) {}
    // Any thread.
    void Send(std::vector<ipc::Value> args) EXCLUDES(mutex_);
    void Retarget(Reply reply) EXCLUDES(mutex_);

   private:
    Mutex mutex_;
    Reply reply_ GUARDED_BY(mutex_);
  };

  NavigationRedirects() = default;
  NavigationRedirects(const NavigationRedirects&) = delete;
  NavigationRedirects& operator=(const NavigationRedirects&) = delete;
  ~NavigationRedirects();  // CancelAll()

  // UI thread, as the rest. The number the frame answers under.
  int32_t Add(std::shared_ptr<Replier> replier, FollowCallback follow);
  // Passes the frame's word to the load waiting under |id|, which then
  // answers |reply|; false when none waits there.
  bool Answer(int32_t id, bool follow, Reply reply);
  // Nobody is left to answer: every waiting load stops.
  void CancelAll();

 private:
  struct Waiting {
    std::shared_ptr<Replier> replier;
    FollowCallback follow;
  };

  std::map<int32_t, Waiting> waiting_;
  int32_t next_id_ = 1;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_NAVIGATION_REDIRECTS_H_
