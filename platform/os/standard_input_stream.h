// Standard input read as it arrives, on a thread that another thread can
// stop even while it waits.
#ifndef PLATFORM_OS_STANDARD_INPUT_STREAM_H_
#define PLATFORM_OS_STANDARD_INPUT_STREAM_H_

#include <cstddef>
#include <memory>

namespace velto::os {

class StandardInputStream {
 public:
  StandardInputStream();
  StandardInputStream(const StandardInputStream&) = delete;
  StandardInputStream& operator=(const StandardInputStream&) = delete;
  ~StandardInputStream();

  // False when what Stop() needs cannot be made.
  bool Open();
  // One thread only. Blocks until bytes arrive (their count), the input
  // ends or cannot be read (0), or Stop() is called (-1, also for every
  // later call).
  std::ptrdiff_t Read(char* buffer, size_t size);
  // Any other thread: a Read that waits returns -1.
  void Stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velto::os

#endif  // PLATFORM_OS_STANDARD_INPUT_STREAM_H_
