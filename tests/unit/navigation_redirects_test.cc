/*
 * Checks how a load waiting on a redirect is released: Add files its callback and replier under an
 * id, Answer with that id runs the callback once and points the replier at the answering request,
 * and CancelAll or destruction answers false.
 */
#include "platform/browser/navigation_redirects.h"

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace velto::browser {
namespace {

// Which request a load answered, and what it said.
struct Replies {
  std::vector<std::string> log;
  NavigationRedirects::Reply To(const std::string& request) {
    return [this, request](std::vector<ipc::Value> args) {
      log.push_back(request + ":" + std::to_string(args.size()));
    };
  }
};

TEST(NavigationRedirectsTest, AnAnswerReachesItsLoadWhichThenRepliesToIt) {
  Replies replies;
  NavigationRedirects redirects;
  auto replier =
      std::make_shared<NavigationRedirects::Replier>(replies.To("fetch"));
  std::optional<bool> followed;
  const int32_t id =
      redirects.Add(replier, [&](bool follow) { followed = follow; });
  replier->Send({1});
  // An unknown id runs no callback and leaves the replier alone, so "stray" never reaches the log.
  EXPECT_FALSE(redirects.Answer(id + 1, true, replies.To("stray")));
  EXPECT_FALSE(followed);
  EXPECT_TRUE(redirects.Answer(id, true, replies.To("answer")));
  EXPECT_EQ(followed, true);
  // The same replier now replies to the second request, which logs "answer:2".
  replier->Send({1, 2});
  // Answered once only.
  EXPECT_FALSE(redirects.Answer(id, false, replies.To("again")));
  EXPECT_EQ(replies.log, (std::vector<std::string>{"fetch:1", "answer:2"}));
}

TEST(NavigationRedirectsTest, LoadsLeftWaitingAreStopped) {
  std::vector<bool> answers;
  {
    NavigationRedirects redirects;
    auto replier = std::make_shared<NavigationRedirects::Replier>(nullptr);
    redirects.Add(replier, [&](bool follow) { answers.push_back(follow); });
    redirects.CancelAll();
    // Added after CancelAll, so only the destructor is left to answer it.
    redirects.Add(replier, [&](bool follow) { answers.push_back(follow); });
  }
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace velto::browser
