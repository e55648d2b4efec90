// One end of a connected byte stream between two processes: a stream socket
// on Linux, an overlapped duplex pipe on Windows. One implementation file per
// OS.
#ifndef PLATFORM_OS_BYTE_PIPE_H_
#define PLATFORM_OS_BYTE_PIPE_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velto::os {

// One thread may read while another writes; writes must not overlap each
// other. Shutdown may come from any thread, Close only once nothing else runs.
class BytePipe {
 public:
  enum class ReadStatus {
    kData,  // |size| bytes were read
    kEnd,   // the peer closed its end or went away, or Shutdown was called
    kError,
  };
  struct ReadResult {
    ReadStatus status = ReadStatus::kEnd;
    size_t size = 0;
    std::string error;
  };

  // Takes ownership of |fd|, a value from CreateSocketPair() or an inherited
  // one (on Windows a handle value).
  explicit BytePipe(int fd);
  BytePipe(const BytePipe&) = delete;
  BytePipe& operator=(const BytePipe&) = delete;
  ~BytePipe();  // Close()

  // Blocks until bytes arrive, the stream ends or Shutdown is called.
  ReadResult Read(char* buffer, size_t capacity);

  // Writes what the pipe takes of |data| at once, possibly nothing; nullopt
  // once the stream is broken. On Windows it takes nothing: a write the pipe
  // cannot finish at once could not be taken back.
  std::optional<size_t> WriteNow(std::string_view data);

  // Blocks until all of |data| is written; false on an error or Shutdown, and
  // then part of it may have gone.
  bool WriteAll(std::string_view data);

  // Wakes a blocked Read or WriteAll, and makes later ones fail at once. On
  // Linux the peer sees the end of the stream now; on Windows when the
  // handle is closed.
  void Shutdown();

  // Releases the descriptor; safe to call twice.
  void Close();

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace velto::os

#endif  // PLATFORM_OS_BYTE_PIPE_H_
