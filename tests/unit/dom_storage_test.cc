/*
 * Exercises the browser side of localStorage and sessionStorage: which documents share an area,
 * who may write to it, which change messages go out and what reaches the disk. The tests play the
 * renderers: a Process owns both ends of a channel, Open gives it an area id and perhaps the
 * items, Write sends a change under that id, and Heard turns what arrives at the far end into
 * strings. Open must come before Write, because a write from a channel that does not hold the area
 * is dropped. The file-backed tests run on a temporary directory, and the last ones check the file
 * format and the file names by themselves.
 */
#include "platform/browser/storage/dom_storage.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "platform/browser/storage/storage_file.h"
#include "platform/common/control_codec.h"
#include "platform/common/string_util.h"
#include "platform/os/whole_file.h"
#include "tests/unit/ipc_channel_fixture.h"

namespace velto::browser {
namespace {

using control::StorageOp;

// A renderer process as the browser sees it: the browser's end of a real
// channel, and what arrives at the other end.
struct Process {
  // Both ends are started before any test touches storage, so no change is sent to an end that is
  // not listening. What reaches the browser's end goes to a sink that no test reads.
  Process() {
    browser_end = std::make_shared<ipc::Channel>(pair.a, "renderer");
    renderer_end = std::make_unique<ipc::Channel>(pair.b, "browser");
    browser_end->Start(ignored.OnMessage(), ignored.OnClosed());
    renderer_end->Start(sink.OnMessage(), sink.OnClosed());
  }
  // The |count|th change heard, "op key=value" with "echo" for one's own.
  std::vector<std::string> Heard(size_t count) {
    // The wait comes before the lock, since the sink needs its mutex to take in messages. The loop
    // then reads every message received, not just the first |count|, so a surplus change that has
    // already arrived makes the caller's comparison fail.
    EXPECT_TRUE(sink.WaitMessages(count));
    std::lock_guard<std::mutex> lock(sink.mutex);
    std::vector<std::string> heard;
    for (const ipc::Message& message : sink.messages) {
      auto change = control::DecodeArgs<control::StorageChanged>(message.args);
      // A message that does not decode fails the test but is skipped, so the other changes still
      // show in the failure output.
      EXPECT_TRUE(change) << UTF16ToUTF8(message.name);
      if (!change)
        continue;
      // The op is printed as its number: 0 is set, 1 is remove, 2 is clear. The has_ flags keep a
      // missing value apart from an empty one: a first set of k to 1 by the listener itself reads
      // "echo 0 k=1 old=null".
      heard.push_back(
          std::string(change->echo ? "echo " : "") +
          std::to_string(change->op) + " " + UTF16ToUTF8(change->key) + "=" +
          (change->has_new_value ? UTF16ToUTF8(change->new_value) : "null") +
          " old=" +
          (change->has_old_value ? UTF16ToUTF8(change->old_value) : "null"));
    }
    return heard;
  }

  // Members are destroyed in reverse order, so this struct lets go of its channel ends before the
  // sinks their callbacks use, and of the pair last.
  ipc::Pair pair;
  ipc::Sink ignored;
  ipc::Sink sink;
  std::shared_ptr<ipc::Channel> browser_end;
  std::unique_ptr<ipc::Channel> renderer_end;
};

// Key and value default to empty because a remove needs no value and a clear needs neither.
control::StorageWrite Write(int32_t area_id,
                            StorageOp op,
                            std::u16string key = u"",
                            std::u16string value = u"") {
  control::StorageWrite write;
  write.area_id = area_id;
  write.op = static_cast<int32_t>(op);
  write.key = std::move(key);
  write.value = std::move(value);
  write.url = u"http://a.test/page";
  return write;
}

// Joins the items in the order given, so two items read "a=1;b=2;" and an empty area gives an
// empty string.
std::string Items(
    const std::vector<std::pair<std::u16string, std::u16string>>& items) {
  std::string text;
  for (const auto& [key, value] : items)
    text += UTF16ToUTF8(key) + "=" + UTF16ToUTF8(value) + ";";
  return text;
}

// Which documents share an area: localStorage by origin (every file: page
// one), sessionStorage by browser and origin, none for an opaque origin.
TEST(DomStorageTest, AreasByOriginAndBrowser) {
  DomStorage storage("");
  Process process;
  // Every call goes through the same process, so ids can differ only by storage type, origin or
  // browser.
  auto open = [&](StorageType type, const char* url, int browser) {
    return storage
        .Open(type, Origin::FromUrl(std::string(url)), browser,
              process.browser_end)
        .area_id;
  };
  const int32_t local = open(StorageType::kLocal, "http://a.test/x", 1);
  EXPECT_NE(local, 0);
  // Port 80 is the default for http, so this is the same origin as before. Path, query and the
  // other browser number make no difference to localStorage. The next three cases change scheme,
  // port and host one at a time, and each must give another area.
  EXPECT_EQ(open(StorageType::kLocal, "http://a.test:80/y?q", 2), local);
  EXPECT_NE(open(StorageType::kLocal, "https://a.test/", 1), local);
  EXPECT_NE(open(StorageType::kLocal, "http://a.test:81/", 1), local);
  EXPECT_NE(open(StorageType::kLocal, "http://b.a.test/", 1), local);
  const int32_t file = open(StorageType::kLocal, "file:///tmp/one.html", 1);
  EXPECT_EQ(open(StorageType::kLocal, "file:///home/two.html", 2), file);

  const int32_t session = open(StorageType::kSession, "http://a.test/", 1);
  // A write names its area by id alone, without a storage type, so the two kinds must not share an
  // id even for the same origin and browser.
  EXPECT_NE(session, local);
  EXPECT_EQ(open(StorageType::kSession, "http://a.test/z", 1), session);
  EXPECT_NE(open(StorageType::kSession, "http://a.test/", 2), session);

  for (StorageType type : {StorageType::kLocal, StorageType::kSession}) {
    control::StorageOpened opaque =
        storage.Open(type, Origin::FromUrl(std::string("data:text/html,x")), 1,
                     process.browser_end);
    // Id 0 stands for no area, which is why the first check of this test wants a nonzero id for a
    // real one.
    EXPECT_EQ(opaque.area_id, 0);
    EXPECT_EQ(opaque.refusal, "opaque");
  }
}

// A process gets the items once; every process that holds the area hears
// each change, the writer's own as an echo with the browser's value.
TEST(DomStorageTest, ProcessesHearEachOthersChanges) {
  DomStorage storage("");
  Process first;
  Process second;
  const Origin origin = Origin::FromUrl(std::string("http://a.test/"));
  control::StorageOpened opened =
      storage.Open(StorageType::kLocal, origin, 1, first.browser_end);
  ASSERT_TRUE(opened.has_items);
  // Written before the second process opens the area, so that process finds k=1 among its items
  // instead of hearing it as a change.
  storage.Write(Write(opened.area_id, StorageOp::kSet, u"k", u"1"),
                first.browser_end);
  control::StorageOpened again =
      storage.Open(StorageType::kLocal, origin, 2, first.browser_end);
  EXPECT_FALSE(again.has_items) << "the process holds the area already";
  control::StorageOpened other =
      storage.Open(StorageType::kLocal, origin, 3, second.browser_end);
  ASSERT_TRUE(other.has_items);
  EXPECT_EQ(Items(other.items), "k=1;");

  storage.Write(Write(opened.area_id, StorageOp::kSet, u"k", u"2"),
                second.browser_end);
  // k already holds 2, so nothing changes and only the writer is told. The first process gets
  // "echo 0 k=2 old=2" and the second gets no message for this write.
  storage.Write(Write(opened.area_id, StorageOp::kSet, u"k", u"2"),
                first.browser_end);
  storage.Write(Write(opened.area_id, StorageOp::kRemove, u"k"),
                first.browser_end);
  storage.Write(Write(opened.area_id, StorageOp::kClear), second.browser_end);
  EXPECT_EQ(first.Heard(4), (std::vector<std::string>{
                                "echo 0 k=1 old=null", "0 k=2 old=1",
                                "echo 0 k=2 old=2", "echo 1 k=null old=2"}));
  // The clear of an empty area changed nothing: only its writer hears.
  EXPECT_EQ(second.Heard(3),
            (std::vector<std::string>{"echo 0 k=2 old=1", "1 k=null old=2",
                                      "echo 2 =null old=null"}));
}

// Only a process that opened an area may change it, and not after it let
// the area go.
TEST(DomStorageTest, WritesOnlyFromAProcessThatOpenedTheArea) {
  DomStorage storage("");
  Process holder;
  Process stranger;
  const Origin origin = Origin::FromUrl(std::string("http://a.test/"));
  const int32_t area =
      storage.Open(StorageType::kLocal, origin, 1, holder.browser_end).area_id;
  // The id is a real one, but this channel never opened the area. The next write is the reverse
  // case: a channel that holds an area, naming an id it was not given.
  storage.Write(Write(area, StorageOp::kSet, u"forged", u"1"),
                stranger.browser_end);
  storage.Write(Write(area + 100, StorageOp::kSet, u"k", u"1"),
                holder.browser_end);
  EXPECT_TRUE(storage.LocalItems(origin).empty());
  // The holder is identified by its channel pointer. After this its writes are dropped just like
  // the stranger's.
  storage.Release(area, holder.browser_end.get());
  storage.Write(Write(area, StorageOp::kSet, u"late", u"1"),
                holder.browser_end);
  EXPECT_TRUE(storage.LocalItems(origin).empty());
}

// The browser checks the quota again: a cache that was behind let the set
// through, and the echo tells it what the area holds.
TEST(DomStorageTest, QuotaHeldByTheBrowser) {
  // The limit is 8. Key and value together come to 5 characters in the first set and to 9 in the
  // second, so the second is refused.
  DomStorage storage("", 8);
  Process process;
  const Origin origin = Origin::FromUrl(std::string("http://a.test/"));
  const int32_t area =
      storage.Open(StorageType::kLocal, origin, 1, process.browser_end).area_id;
  storage.Write(Write(area, StorageOp::kSet, u"k", u"1234"),
                process.browser_end);
  storage.Write(Write(area, StorageOp::kSet, u"k", u"12345678"),
                process.browser_end);
  // The refused set is still answered. Its echo carries the value the area kept, 1234, and no old
  // value, so the writer can put its cache right.
  EXPECT_EQ(process.Heard(2),
            (std::vector<std::string>{"echo 0 k=1234 old=null",
                                      "echo 0 k=1234 old=null"}));
  EXPECT_EQ(storage.LocalItems(origin).at(u"k"), u"1234");
}

TEST(DomStorageTest, SessionStorageCopiedAndDropped) {
  DomStorage storage("");
  Process process;
  const Origin a = Origin::FromUrl(std::string("http://a.test/"));
  const Origin b = Origin::FromUrl(std::string("http://b.test/"));
  // Both origins are filled in browser 1, so the copy can be checked on b and the drop on a.
  for (const Origin* origin : {&a, &b}) {
    const int32_t area =
        storage.Open(StorageType::kSession, *origin, 1, process.browser_end)
            .area_id;
    storage.Write(Write(area, StorageOp::kSet, u"from", u"opener"),
                  process.browser_end);
  }
  storage.CopySessionStorage(1, 2);
  // The process already holds browser 1's area for b, but browser 2's is a different area, so the
  // items are sent.
  control::StorageOpened copy =
      storage.Open(StorageType::kSession, b, 2, process.browser_end);
  EXPECT_EQ(Items(copy.items), "from=opener;");
  // The copy is the popup's own from then on.
  storage.Write(Write(copy.area_id, StorageOp::kSet, u"from", u"popup"),
                process.browser_end);
  // With a null channel Open still returns the items, which lets the test look into a session area
  // without a process behind it.
  EXPECT_EQ(Items(storage.Open(StorageType::kSession, b, 1, nullptr).items),
            "from=opener;");
  storage.DropSessionStorage(1);
  EXPECT_EQ(Items(storage.Open(StorageType::kSession, a, 1, nullptr).items),
            "");
  EXPECT_EQ(Items(storage.Open(StorageType::kSession, b, 2, nullptr).items),
            "from=popup;");
}

class DomStorageFileTest : public testing::Test {
 protected:
  // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and |pattern| holds
  // the real path only after the call.
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velto-storage-XXXXXX")
            .string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string FileOf(const char* origin_key) {
    return directory_ + "/" + kLocalStorageDirectory + "/" +
           StorageFileName(origin_key);
  }

  std::string directory_;
};

// localStorage outlives the browser context in its directory, any UTF-16
// whole; sessionStorage never reaches the disk.
TEST_F(DomStorageFileTest, LocalStorageOutlivesTheContext) {
  const Origin origin = Origin::FromUrl(std::string("http://a.test:8080/"));
  // A lone surrogate has no UTF-8 form, so it comes back intact only if the file keeps the UTF-16
  // units themselves.
  const std::u16string odd = u"\xD800 lone, \U0001F600, \n\t\0end";
  {
    // The block ends this context before the checks, so whatever the second DomStorage finds was
    // read from the disk.
    DomStorage storage(directory_);
    Process process;
    const int32_t area =
        storage.Open(StorageType::kLocal, origin, 1, process.browser_end)
            .area_id;
    storage.Write(Write(area, StorageOp::kSet, odd, odd), process.browser_end);
    storage.Write(Write(area, StorageOp::kSet, u"plain", u"1"),
                  process.browser_end);
    const int32_t session =
        storage.Open(StorageType::kSession, origin, 1, process.browser_end)
            .area_id;
    storage.Write(Write(session, StorageOp::kSet, u"s", u"1"),
                  process.browser_end);
  }
  EXPECT_TRUE(std::filesystem::exists(FileOf("http://a.test:8080")));
  // One entry in the directory means that the session area left no file of its own.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(
                              directory_ + "/" + kLocalStorageDirectory),
                          std::filesystem::directory_iterator()),
            1);
  DomStorage again(directory_);
  const StorageMap::Items items = again.LocalItems(origin);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items.at(odd), odd);
  EXPECT_EQ(items.at(u"plain"), u"1");
  EXPECT_EQ(Items(again.Open(StorageType::kSession, origin, 1, nullptr).items),
            "");
}

// A file that is not the origin's (another format, another origin's under
// a clashing name, cut short) is left unread rather than misread.
TEST_F(DomStorageFileTest, ForeignFilesAreNotRead) {
  const std::string key = "http://a.test";
  const std::string good = SerializeStorageFile(key, {{u"k", u"v"}});
  ASSERT_TRUE(ParseStorageFile(good, key));
  EXPECT_EQ(Items(*ParseStorageFile(good, key)), "k=v;");
  EXPECT_FALSE(ParseStorageFile(good, "http://b.test"));
  // One byte short is enough for the file to be refused as a whole, rather than giving the items
  // before the cut.
  EXPECT_FALSE(ParseStorageFile(good.substr(0, good.size() - 1), key));
  EXPECT_FALSE(ParseStorageFile("other\n" + good, key));
  // An area without items is a valid file: the result is an empty list, not a missing one.
  EXPECT_TRUE(ParseStorageFile(SerializeStorageFile(key, {}), key)->empty());

  std::filesystem::create_directories(directory_ + "/" +
                                      kLocalStorageDirectory);
  std::string error;
  // Puts b.test's contents under a.test's file name. The key stored inside the file, not the name,
  // decides whether it is read.
  ASSERT_TRUE(os::ReplaceWholeFile(
      FileOf("http://a.test"),
      SerializeStorageFile("http://b.test", {{u"k", u"v"}}), &error));
  DomStorage storage(directory_);
  EXPECT_TRUE(storage.LocalItems(Origin::FromUrl(std::string("http://a.test/")))
                  .empty());
}

// A name is scheme, host and port joined by "_", with 0 when the origin gives no port. An
// underscore inside the host is escaped as %5F, so a_b.test cannot be mistaken for two fields.
TEST(StorageFileNameTest, NamesStayInTheDirectoryAndApart) {
  const struct {
    const char* origin_key;
    const char* name;
  } kCases[] = {
      {"http://127.0.0.1:8080", "http_127.0.0.1_8080.localstorage"},
      {"https://example.com", "https_example.com_0.localstorage"},
      {"file://", "file__0.localstorage"},
      {"http://[::1]:81", "http_%5B%3A%3A1%5D_81.localstorage"},
      {"http://a_b.test", "http_a%5Fb.test_0.localstorage"},
      {"http://../x", "http_..%2Fx_0.localstorage"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(StorageFileName(c.origin_key), c.name) << c.origin_key;
  // "..", or a name with a separator, never comes out.
  EXPECT_EQ(StorageFileName("http://a/b\\c").find_first_of("/\\"),
            std::string::npos);
  // The hosts differ only in their last character, far beyond the 220 allowed for the whole name.
  // Cutting the name short would make them equal, so something in it must still depend on the full
  // origin.
  const std::string long_host(300, 'a');
  const std::string one = StorageFileName("http://" + long_host + "1");
  const std::string two = StorageFileName("http://" + long_host + "2");
  EXPECT_LE(one.size(), 220u);
  EXPECT_NE(one, two);
}

}  // namespace
}  // namespace velto::browser
