#include "platform/common/storage_map.h"

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace velto {
namespace {

std::u16string Units(size_t count, char16_t unit = u'a') {
  return std::u16string(count, unit);
}

// The quota counts keys and values in UTF-16 code units: a surrogate pair
// is two, whatever the characters take in UTF-8.
TEST(StorageMapTest, QuotaInCodeUnits) {
  constexpr size_t kQuota = 10;
  const struct {
    const char* name;
    std::vector<std::pair<std::u16string, std::u16string>> before;
    std::u16string key;
    std::u16string value;
    bool allowed;
    size_t units_after;
  } kCases[] = {
      {"exactly the quota", {}, u"k", Units(9), true, 10},
      {"one unit over", {}, u"k", Units(10), false, 0},
      {"the key counts", {}, Units(10), u"", true, 10},
      {"a surrogate pair is two units",
       {},
       u"k",
       u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
       false,
       0},
      {"four pairs fit",
       {},
       u"k",
       u"\U0001F600\U0001F600\U0001F600\U0001F600",
       true,
       9},
      {"a replaced value frees its units",
       {{u"k", Units(9)}},
       u"k",
       Units(8),
       true,
       9},
      {"a replacement that grows past it",
       {{u"k", Units(5)}, {u"j", Units(3)}},
       u"k",
       Units(6),
       false,
       10},
      {"other items count", {{u"j", Units(4)}}, u"k", Units(5), false, 5},
      {"a full area takes the same size again",
       {{u"k", Units(9)}},
       u"k",
       Units(9, u'b'),
       true,
       10},
  };
  for (const auto& c : kCases) {
    StorageMap map(kQuota);
    map.Assign(c.before);
    const StorageMap::Items before = map.items();
    const size_t units_before = map.units_used();
    EXPECT_EQ(map.SetItem(c.key, c.value), c.allowed) << c.name;
    if (c.allowed) {
      EXPECT_EQ(map.units_used(), c.units_after) << c.name;
      ASSERT_TRUE(map.Get(c.key)) << c.name;
      EXPECT_EQ(*map.Get(c.key), c.value) << c.name;
    } else {
      EXPECT_EQ(map.items(), before)
          << c.name << ": a refused set changes nothing";
      EXPECT_EQ(map.units_used(), units_before) << c.name;
    }
  }
}

// Chromium's quota is 10 MiB of two-byte units: 5 Mi characters.
TEST(StorageMapTest, DefaultQuotaIsFiveMebiUnits) {
  StorageMap map;
  EXPECT_TRUE(map.SetItem(u"k", Units(5 * 1024 * 1024 - 1)));
  EXPECT_FALSE(map.SetItem(u"j", u""));
  EXPECT_TRUE(map.RemoveItem(u"k"));
  EXPECT_FALSE(map.SetItem(u"k", Units(5 * 1024 * 1024)));
}

// An area over its quota (what the browser holds, taken whole) may still
// shrink, and shrinking is all it may do.
TEST(StorageMapTest, AnAreaOverItsQuotaMayShrink) {
  StorageMap map(4);
  map.Assign({{u"k", Units(9)}});
  EXPECT_EQ(map.units_used(), 10u);
  EXPECT_FALSE(map.SetItem(u"j", u""));
  EXPECT_TRUE(map.SetItem(u"k", Units(5)));
  EXPECT_EQ(map.units_used(), 6u);
  map.Put(u"z", Units(3));
  EXPECT_EQ(map.units_used(), 10u);
}

// key(n) follows UTF-16 code-unit order (an astral character's lead
// surrogate sorts below U+FF5E, though its code point is above), and a
// loop over key(i) stays right across changes between the calls.
TEST(StorageMapTest, KeysInCodeUnitOrder) {
  StorageMap map;
  for (const char16_t* key : {u"b", u"\uFF5E", u"B", u"\U0001F600", u"a", u""})
    ASSERT_TRUE(map.SetItem(key, u"v"));
  const std::vector<std::u16string> kOrder = {u"",  u"B",          u"a",
                                              u"b", u"\U0001F600", u"\uFF5E"};
  for (size_t i = 0; i < kOrder.size(); ++i)
    EXPECT_EQ(map.Key(i), kOrder[i]) << i;
  EXPECT_EQ(map.Key(kOrder.size()), std::nullopt);
  // Backwards, then on after changes that move every later key.
  EXPECT_EQ(map.Key(4), kOrder[4]);
  EXPECT_EQ(map.Key(1), kOrder[1]);
  EXPECT_EQ(map.Key(2), u"a");
  ASSERT_TRUE(map.RemoveItem(u"a"));
  EXPECT_EQ(map.Key(2), u"b");
  ASSERT_TRUE(map.SetItem(u"A", u"v"));
  EXPECT_EQ(map.Key(2), u"B");
  EXPECT_EQ(map.Key(3), u"b");
  map.Put(u"0", u"v");
  EXPECT_EQ(map.Key(1), u"0");
}

TEST(StorageMapTest, ReportsWhatChanged) {
  StorageMap map;
  std::optional<std::u16string> old_value = u"unset";
  EXPECT_TRUE(map.SetItem(u"k", u"1", &old_value));
  EXPECT_EQ(old_value, std::nullopt);
  EXPECT_TRUE(map.SetItem(u"k", u"2", &old_value));
  EXPECT_EQ(old_value, u"1");
  std::u16string removed;
  EXPECT_FALSE(map.RemoveItem(u"missing", &removed));
  EXPECT_TRUE(map.RemoveItem(u"k", &removed));
  EXPECT_EQ(removed, u"2");
  EXPECT_FALSE(map.Clear());
  ASSERT_TRUE(map.SetItem(u"x", u"y"));
  EXPECT_TRUE(map.Clear());
  EXPECT_EQ(map.length(), 0u);
  EXPECT_EQ(map.units_used(), 0u);
}

}  // namespace
}  // namespace velto
