#include "platform/browser/navigation_history.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using velto::browser::NavigationHistory;

TEST(NavigationHistoryTest, BackForwardReloadAndNewEntries) {
  NavigationHistory history;
  EXPECT_FALSE(history.CanGo(-1));
  EXPECT_FALSE(history.CanGo(0));  // nothing shown yet
  EXPECT_EQ(history.CurrentUrl(), u"");

  history.Commit(u"a", NAVIGATION_OTHER, -1);
  history.Commit(u"b", NAVIGATION_LINK_CLICKED, -1);
  history.Commit(u"c", NAVIGATION_FORM_SUBMITTED, -1);
  EXPECT_EQ(history.Target(-2), 0);
  EXPECT_FALSE(history.CanGo(1));
  EXPECT_FALSE(history.CanGo(-3));

  // Going back keeps what lies ahead; a reload replaces only the current one.
  history.Commit(u"a", NAVIGATION_BACK_FORWARD, 0);
  EXPECT_EQ(history.CurrentUrl(), u"a");
  EXPECT_EQ(history.Target(2), 2);
  history.Commit(u"a2", NAVIGATION_RELOAD, -1);
  EXPECT_EQ(history.url(0), u"a2");
  EXPECT_EQ(history.url(2), u"c");

  // A new document drops the forward entries.
  history.Commit(u"d", NAVIGATION_LINK_CLICKED, -1);
  EXPECT_EQ(history.Target(-1), 0);
  EXPECT_FALSE(history.CanGo(1));
  EXPECT_EQ(history.CurrentUrl(), u"d");

  // An entry that does not exist counts as a new document.
  history.Commit(u"e", NAVIGATION_BACK_FORWARD, 7);
  EXPECT_EQ(history.CurrentUrl(), u"e");
  EXPECT_EQ(history.Target(-2), 0);
}

// A page chooses the offset: the extremes go nowhere instead of wrapping.
TEST(NavigationHistoryTest, ExtremeOffsetsGoNowhere) {
  NavigationHistory history;
  history.Commit(u"a", NAVIGATION_OTHER, -1);
  history.Commit(u"b", NAVIGATION_OTHER, -1);
  for (int offset : {INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1}) {
    SCOPED_TRACE(offset);
    EXPECT_FALSE(history.Target(offset));
  }
}

}  // namespace
