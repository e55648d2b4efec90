#include "platform/renderer/cached_storage_area.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"

namespace velto::renderer {
namespace {

using control::StorageOp;

control::StorageChanged Changed(
    StorageOp op,
    std::u16string key = u"",
    std::optional<std::u16string> new_value = std::nullopt,
    bool echo = false) {
  control::StorageChanged change;
  change.area_id = 1;
  change.op = static_cast<int32_t>(op);
  change.key = std::move(key);
  change.has_new_value = new_value.has_value();
  change.new_value = new_value.value_or(u"");
  change.echo = echo;
  change.url = u"http://other.test/";
  return change;
}

control::StorageChanged Echo(
    StorageOp op,
    std::u16string key = u"",
    std::optional<std::u16string> browser_value = std::nullopt) {
  return Changed(op, std::move(key), std::move(browser_value), true);
}

std::string Items(const CachedStorageArea& area) {
  std::string text;
  for (const auto& [key, value] : area.map().items())
    text += UTF16ToUTF8(key) + "=" + UTF16ToUTF8(value) + ";";
  return text;
}

class CachedStorageAreaTest : public testing::Test {
 protected:
  CachedStorageArea& Make(
      std::vector<std::pair<std::u16string, std::u16string>> items = {},
      size_t quota = kStorageQuotaUnits) {
    area_.emplace(
        1, std::move(items),
        [this](int browser_id, const control::StorageWrite& write) {
          sent_.push_back(
              std::to_string(browser_id) + " " + std::to_string(write.op) +
              " " + UTF16ToUTF8(write.key) + "=" + UTF16ToUTF8(write.value));
        },
        quota);
    return *area_;
  }

  const CachedStorageArea::Author author_{.browser_id = 3,
                                          .url = u"http://site.test/"};
  std::optional<CachedStorageArea> area_;
  std::vector<std::string> sent_;
};

// Changes reach the browser only when they change something, and a set
// over the quota neither changes the copy nor leaves the process.
TEST_F(CachedStorageAreaTest, SendsWhatChanges) {
  CachedStorageArea& area = Make({{u"k", u"v"}}, 6);
  EXPECT_TRUE(area.SetItem(u"k", u"v", author_));
  area.RemoveItem(u"missing", author_);
  EXPECT_FALSE(area.SetItem(u"big", u"1234", author_));
  EXPECT_TRUE(area.SetItem(u"k", u"w", author_));
  area.RemoveItem(u"k", author_);
  area.Clear(author_);
  ASSERT_TRUE(area.SetItem(u"a", u"1", author_));
  area.Clear(author_);
  EXPECT_EQ(sent_, (std::vector<std::string>{"3 0 k=w", "3 1 k=", "3 0 a=1",
                                             "3 2 ="}));
  EXPECT_EQ(Items(area), "");
}

// Another process's change and this one's to the same item race; the
// browser takes them in some order and echoes this one's with the value it
// ended with, so the copy ends as the browser did, for each order.
TEST_F(CachedStorageAreaTest, EndsAsTheBrowserWhateverTheOrder) {
  const struct {
    const char* name;
    std::vector<control::StorageChanged> heard;
    const char* items;
  } kCases[] = {
      // Ours (k=mine) first at the browser, then theirs: theirs wins.
      {"ours then theirs",
       {Echo(StorageOp::kSet, u"k", u"mine"),
        Changed(StorageOp::kSet, u"k", u"theirs")},
       "k=theirs;o=1;"},
      // Theirs first: it reaches us while ours is on its way, and ours,
      // taken after it, wins.
      {"theirs then ours",
       {Changed(StorageOp::kSet, u"k", u"theirs"),
        Echo(StorageOp::kSet, u"k", u"mine")},
       "k=mine;o=1;"},
      {"their removal before ours lands",
       {Changed(StorageOp::kRemove, u"k"),
        Echo(StorageOp::kSet, u"k", u"mine")},
       "k=mine;o=1;"},
      // The browser refused ours (its area was fuller than the copy knew):
      // the echo brings what it holds.
      {"ours refused", {Echo(StorageOp::kSet, u"k", u"old")}, "k=old;o=1;"},
      {"ours refused, the browser has none",
       {Echo(StorageOp::kSet, u"k")},
       "o=1;"},
      // A clear of theirs keeps the item still on its way from us.
      {"their clear before ours",
       {Changed(StorageOp::kClear), Echo(StorageOp::kSet, u"k", u"mine")},
       "k=mine;"},
      {"their clear after ours",
       {Echo(StorageOp::kSet, u"k", u"mine"), Changed(StorageOp::kClear)},
       ""},
      {"other keys are theirs at once",
       {Changed(StorageOp::kSet, u"j", u"2"), Changed(StorageOp::kRemove, u"o"),
        Echo(StorageOp::kSet, u"k", u"mine")},
       "j=2;k=mine;"},
  };
  for (const auto& c : kCases) {
    CachedStorageArea& area = Make({{u"k", u"old"}, {u"o", u"1"}});
    ASSERT_TRUE(area.SetItem(u"k", u"mine", author_));
    for (const control::StorageChanged& change : c.heard)
      area.OnChanged(change);
    EXPECT_EQ(Items(area), c.items) << c.name;
  }
}

// Two sets of one key on their way: only the second's echo settles it.
TEST_F(CachedStorageAreaTest, WaitsForItsLastChangeToAKey) {
  CachedStorageArea& area = Make();
  ASSERT_TRUE(area.SetItem(u"k", u"1", author_));
  ASSERT_TRUE(area.SetItem(u"k", u"2", author_));
  area.OnChanged(Echo(StorageOp::kSet, u"k", u"1"));
  EXPECT_EQ(Items(area), "k=2;");
  area.OnChanged(Changed(StorageOp::kSet, u"k", u"theirs"));
  EXPECT_EQ(Items(area), "k=2;");
  area.OnChanged(Echo(StorageOp::kSet, u"k", u"2"));
  area.OnChanged(Changed(StorageOp::kSet, u"k", u"later"));
  EXPECT_EQ(Items(area), "k=later;");
}

// While a clear of ours is on its way, nothing of theirs taken before it
// survives it, nor does an echo of an earlier set of ours.
TEST_F(CachedStorageAreaTest, AClearOnItsWayWinsOverWhatCameBefore) {
  CachedStorageArea& area = Make({{u"a", u"1"}});
  ASSERT_TRUE(area.SetItem(u"k", u"mine", author_));
  area.Clear(author_);
  area.OnChanged(Echo(StorageOp::kSet, u"k", u"mine"));
  area.OnChanged(Changed(StorageOp::kSet, u"j", u"theirs"));
  EXPECT_EQ(Items(area), "");
  area.OnChanged(Echo(StorageOp::kClear));
  area.OnChanged(Changed(StorageOp::kSet, u"j", u"after"));
  EXPECT_EQ(Items(area), "j=after;");
}

// Every change is heard by the observers but the one that made it, with
// the old and new values; another process's with the browser's.
TEST_F(CachedStorageAreaTest, ObserversHearChanges) {
  CachedStorageArea& area = Make({{u"k", u"1"}});
  std::vector<std::string> heard;
  auto record = [&heard](const char* who) {
    return [&heard, who](const CachedStorageArea::Change& change) {
      heard.push_back(
          std::string(who) + " " +
          (change.clear ? "clear" : UTF16ToUTF8(change.key)) + " " +
          (change.old_value ? UTF16ToUTF8(*change.old_value) : "null") + " " +
          (change.new_value ? UTF16ToUTF8(*change.new_value) : "null") + " " +
          UTF16ToUTF8(change.url));
    };
  };
  const int first = area.AddObserver(record("first"));
  const int second = area.AddObserver(record("second"));
  CachedStorageArea::Author author = author_;
  author.observer = first;
  ASSERT_TRUE(area.SetItem(u"k", u"2", author));
  ASSERT_TRUE(area.SetItem(u"k", u"2", author));
  control::StorageChanged theirs = Changed(StorageOp::kRemove, u"k");
  theirs.has_old_value = true;
  theirs.old_value = u"2";
  area.RemoveObserver(second);
  area.OnChanged(theirs);
  area.Clear(author);
  EXPECT_EQ(heard,
            (std::vector<std::string>{"second k 1 2 http://site.test/",
                                      "first k 2 null http://other.test/"}));
}

}  // namespace
}  // namespace velto::renderer
