#include "platform/os/byte_pipe.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include "gtest/gtest.h"
#include "platform/os/socket_pair.h"

namespace velto::os {
namespace {

using Status = BytePipe::ReadStatus;

struct Pair {
  int ours = -1;
  int peer = -1;
  Pair() {
    std::optional<std::pair<int, int>> pair = CreateSocketPair();
    EXPECT_TRUE(pair);
    if (pair)
      std::tie(ours, peer) = *pair;
  }
  ~Pair() {
    if (peer >= 0)
      close(peer);
  }
  void ClosePeer() {
    close(peer);
    peer = -1;
  }
};

// Lets |tid| get as far as blocking (sleeping in the kernel), so that what
// follows wakes a blocked call rather than pre-empting it. If it never
// sleeps the test still holds; it only proves less.
void LetItBlock(pid_t tid) {
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
  for (int i = 0; i < 5000; ++i) {
    std::ifstream in(path);
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const size_t paren = stat.rfind(')');
    if (paren != std::string::npos && paren + 2 < stat.size() &&
        stat[paren + 2] == 'S') {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string ReadAll(int fd, size_t size) {
  std::string out(size, '\0');
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, out.data() + done, size - done);
    if (n <= 0)
      break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return out;
}

// However the stream ends, what came before it is read first, and then
// Read reports the end (not an error), and keeps reporting it.
TEST(BytePipeTest, EveryEndReadsAsTheEnd) {
  struct Case {
    const char* name;
    std::function<void(BytePipe& pipe, Pair& pair)> end;
  } cases[] = {
      {"peer closes", [](BytePipe&, Pair& p) { p.ClosePeer(); }},
      {"peer shuts its sending down",
       [](BytePipe&, Pair& p) { shutdown(p.peer, SHUT_WR); }},
      // The peer's kernel resets the stream rather than ending it.
      {"peer closes with our bytes unread",
       [](BytePipe& pipe, Pair& p) {
         ASSERT_TRUE(pipe.WriteAll("unread"));
         p.ClosePeer();
       }},
      {"local shutdown", [](BytePipe& pipe, Pair&) { pipe.Shutdown(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pair p;
    BytePipe pipe(p.ours);
    ASSERT_EQ(write(p.peer, "abc", 3), 3);
    c.end(pipe, p);
    char buffer[16];
    const BytePipe::ReadResult data = pipe.Read(buffer, sizeof(buffer));
    ASSERT_EQ(data.status, Status::kData);
    EXPECT_EQ(std::string(buffer, data.size), "abc");
    for (int i = 0; i < 2; ++i) {
      const BytePipe::ReadResult end = pipe.Read(buffer, sizeof(buffer));
      EXPECT_EQ(end.status, Status::kEnd);
      EXPECT_EQ(end.error, "");
    }
  }
}

TEST(BytePipeTest, ReadFailingIsAnErrorWithItsReason) {
  BytePipe pipe(open("/dev/null", O_RDONLY | O_CLOEXEC));
  char buffer[16];
  const BytePipe::ReadResult result = pipe.Read(buffer, sizeof(buffer));
  EXPECT_EQ(result.status, Status::kError);
  EXPECT_EQ(result.error,
            std::string("recv failed: ") + std::strerror(ENOTSOCK));
}

// A channel's reader sleeps in Read; closing the channel must wake it, and
// the peer must see the end then.
TEST(BytePipeTest, ShutdownWakesABlockedRead) {
  Pair p;
  BytePipe pipe(p.ours);
  std::atomic<pid_t> tid{0};
  BytePipe::ReadResult result;
  std::thread reader([&] {
    tid = gettid();
    char buffer[16];
    result = pipe.Read(buffer, sizeof(buffer));
  });
  while (tid == 0)
    std::this_thread::yield();
  LetItBlock(tid);
  pipe.Shutdown();
  reader.join();
  EXPECT_EQ(result.status, Status::kEnd);
  char c;
  EXPECT_EQ(read(p.peer, &c, 1), 0);
}

// A writer stuck on a peer that does not read is woken the same way.
TEST(BytePipeTest, ShutdownWakesABlockedWriteAll) {
  Pair p;
  BytePipe pipe(p.ours);
  std::atomic<pid_t> tid{0};
  std::optional<bool> written;
  std::thread writer([&] {
    tid = gettid();
    written = pipe.WriteAll(std::string(size_t{16} << 20, 'w'));
  });
  while (tid == 0)
    std::this_thread::yield();
  LetItBlock(tid);
  pipe.Shutdown();
  writer.join();
  EXPECT_EQ(written, false);
}

// WriteNow takes what fits and then nothing, without blocking; once the
// peer is gone it fails, without SIGPIPE, and so does WriteAll.
TEST(BytePipeTest, WriteNowTakesWhatFitsThenNothing) {
  Pair p;
  BytePipe pipe(p.ours);
  std::string data(size_t{16} << 20, '\0');
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(i * 7);
  const std::string_view all = data;
  size_t taken = 0;
  while (true) {
    const std::optional<size_t> n = pipe.WriteNow(all.substr(taken));
    ASSERT_TRUE(n);
    if (*n == 0)
      break;
    taken += *n;
  }
  ASSERT_GT(taken, 0u);
  ASSERT_LT(taken, data.size());
  EXPECT_EQ(ReadAll(p.peer, taken), data.substr(0, taken));

  p.ClosePeer();
  EXPECT_EQ(pipe.WriteNow("x"), std::nullopt);
  EXPECT_FALSE(pipe.WriteAll("x"));
}

TEST(BytePipeTest, CloseTwiceIsSafe) {
  Pair p;
  BytePipe pipe(p.ours);
  pipe.Close();
  pipe.Close();
  // The peer sees the end once our only descriptor is gone.
  char c;
  EXPECT_EQ(read(p.peer, &c, 1), 0);
}

}  // namespace
}  // namespace velto::os
