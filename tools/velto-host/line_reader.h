// Reads standard input line by line as it arrives on a terminal or a pipe,
// on a thread of its own.
#ifndef TOOLS_VELTO_HOST_LINE_READER_H_
#define TOOLS_VELTO_HOST_LINE_READER_H_

#include <functional>
#include <string>
#include <thread>

#include "platform/os/standard_input_stream.h"

namespace velto::host {

class LineReader {
 public:
  using LineHandler = std::function<void(const std::string& line)>;
  using EndHandler = std::function<void()>;

  // Both run on the reader's thread: |on_line| for each line (without its
  // newline), |on_end| once the input has ended.
  LineReader(LineHandler on_line, EndHandler on_end);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  // Stops the thread even while it waits for a line.
  ~LineReader();

  // False when the thread could not be started.
  bool Start();

 private:
  void Run();

  LineHandler on_line_;
  EndHandler on_end_;
  os::StandardInputStream input_;
  std::thread thread_;
};

}  // namespace velto::host

#endif  // TOOLS_VELTO_HOST_LINE_READER_H_
