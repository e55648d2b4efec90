/*
 * Parks each navigation's load under a number until the frame answers, then resumes or stops it
 * once, as its entry leaves waiting_ before follow runs.
 */
#include "platform/browser/navigation_redirects.h"

#include <utility>

namespace velto::browser {

void NavigationRedirects::Replier::Send(std::vector<ipc::Value> args) {
  Reply reply;
  {
    MutexLock lock(&mutex_);
    // Copied out so that the reply runs without mutex_ held and may itself call Retarget.
    reply = reply_;
  }
  if (reply)
    reply(std::move(args));
}

void NavigationRedirects::Replier::Retarget(Reply reply) {
  MutexLock lock(&mutex_);
  reply_ = std::move(reply);
}

NavigationRedirects::~NavigationRedirects() {
  CancelAll();
}

int32_t NavigationRedirects::Add(std::shared_ptr<Replier> replier,
                                 FollowCallback follow) {
  const int32_t id = next_id_++;
  waiting_[id] = Waiting{std::move(replier), std::move(follow)};
  return id;
}

bool NavigationRedirects::Answer(int32_t id, bool follow, Reply reply) {
  auto it = waiting_.find(id);
  if (it == waiting_.end())
    return false;
  Waiting waiting = std::move(it->second);
  waiting_.erase(it);
  // Must precede follow, which may send at once and would then answer the earlier request.
  waiting.replier->Retarget(std::move(reply));
  waiting.follow(follow);
  return true;
}

void NavigationRedirects::CancelAll() {
  // The loads hold the browser that holds this: a load left waiting would
  // keep both for ever.
  std::map<int32_t, Waiting> waiting;
  // Emptied first, so a callback that reaches waiting_ cannot upset the loop.
  waiting.swap(waiting_);
  for (auto& [id, entry] : waiting)
    entry.follow(false);
}

}  // namespace velto::browser
