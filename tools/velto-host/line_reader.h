// Reads commands line by line as they arrive on a terminal or a pipe, on a
// thread of its own.
#ifndef TOOLS_VELTO_HOST_LINE_READER_H_
#define TOOLS_VELTO_HOST_LINE_READER_H_

#include <functional>
#include <string>
#include <thread>

namespace velto::host {

class LineReader {
 public:
  using LineHandler = std::function<void(const std::string& line)>;
  using EndHandler = std::function<void()>;

  // Both run on the reader's thread: |on_line| for each line (without its
  // newline), |on_end| once the input has ended.
  LineReader(int fd, LineHandler on_line, EndHandler on_end);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  // Stops the thread even while it waits for a line.
  ~LineReader();

  // False when the thread could not be started.
  bool Start();

 private:
  void Run();

  const int fd_;
  LineHandler on_line_;
  EndHandler on_end_;
  int stop_read_ = -1;
  int stop_write_ = -1;
  std::thread thread_;
};

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_LINE_READER_H_
