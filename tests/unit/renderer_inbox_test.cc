#include "platform/browser/renderer_inbox.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/common/named_threads.h"

namespace velto::browser {
namespace {

// The test's thread takes what the reader puts, as the UI thread does.
class RendererInboxTest : public testing::Test {
 protected:
  void SetUp() override { RegisterNamedThread(TID_UI, nullptr); }
};

ipc::Message Call(std::u16string arg) {
  return {ipc::Kind::kProcessMessage, 1, u"getToken", {std::move(arg)}};
}

// A call of 64 KiB.
ipc::Message Big(char16_t fill) {
  return Call(std::u16string(32 * 1024, fill));
}

// Puts big calls until the next one would wait.
int FillToBound(RendererInbox& inbox) {
  // Counts with the inbox's own measure of a message, so the loop stops exactly where one more
  // equal message would pass the bound.
  const size_t each = RendererInbox::Footprint(Big(u'x'));
  int count = 0;
  for (size_t held = 0; held + each <= RendererInbox::kMaxPendingBytes;
       held += each) {
    ipc::Message message = Big(u'x');
    inbox.Put(message);
    ++count;
  }
  return count;
}

TEST_F(RendererInboxTest, BatchesKeepOrderAndOnlyTheFirstAsksForDelivery) {
  RendererInbox inbox;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 100; ++i) {
      ipc::Message message = Call(std::u16string(1, char16_t(u'0' + i % 10)));
      EXPECT_EQ(inbox.Put(message), i == 0) << "round " << round << " " << i;
    }
    std::vector<ipc::Message> batch = inbox.TakeAll();
    ASSERT_EQ(batch.size(), 100u);
    for (int i = 0; i < 100; ++i)
      EXPECT_EQ(batch[i], Call(std::u16string(1, char16_t(u'0' + i % 10))));
    // Spent messages come back as buffers for later ones.
    inbox.GiveBack(batch);
    EXPECT_TRUE(batch.empty());
  }
}

TEST_F(RendererInboxTest, ReaderWaitsWhileFullUntilTheUiThreadTakes) {
  RendererInbox inbox;
  const int held = FillToBound(inbox);
  std::atomic<bool> taken{false};
  bool put_after_take = false;
  std::thread reader([&] {
    ipc::Message message = Big(u'z');
    // It waited for the batch to be taken, so it starts the next one.
    EXPECT_TRUE(inbox.Put(message));
    put_after_take = taken;
  });
  // A Put that did not wait would be done long before this.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  taken = true;
  EXPECT_EQ(inbox.TakeAll().size(), static_cast<size_t>(held));
  reader.join();
  EXPECT_TRUE(put_after_take);
  std::vector<ipc::Message> rest = inbox.TakeAll();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0], Big(u'z'));
}

TEST_F(RendererInboxTest, CloseReleasesAWaitingReaderAndDropsTheRest) {
  RendererInbox inbox;
  FillToBound(inbox);
  std::thread reader([&] {
    ipc::Message message = Big(u'z');
    EXPECT_FALSE(inbox.Put(message));
  });
  inbox.Close();
  reader.join();
  ipc::Message after = Call(u"after");
  EXPECT_FALSE(inbox.Put(after));
  for (const ipc::Message& message : inbox.TakeAll())
    EXPECT_NE(message, Big(u'z'));
}

TEST_F(RendererInboxTest, AMessageLargerThanTheBoundStillGoesIn) {
  RendererInbox inbox;
  ipc::Message huge =
      Call(std::u16string(RendererInbox::kMaxPendingBytes, u'y'));
  EXPECT_TRUE(inbox.Put(huge));
  ASSERT_EQ(inbox.TakeAll().size(), 1u);
}

}  // namespace
}  // namespace velto::browser
