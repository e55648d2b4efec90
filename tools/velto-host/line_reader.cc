/*
 * Splits standard input into lines on a background thread, handing each to a callback as it
 * completes.
 */
#include "tools/velto-host/line_reader.h"

#include <utility>

#include "platform/os/threads.h"

namespace velto::host {

LineReader::LineReader(LineHandler on_line, EndHandler on_end)
    : on_line_(std::move(on_line)), on_end_(std::move(on_end)) {}

LineReader::~LineReader() {
  // Not joinable if Start() failed or was not called. Stop() must precede join(), as the thread
  // may be waiting in Read().
  if (thread_.joinable()) {
    input_.Stop();
    thread_.join();
  }
}

bool LineReader::Start() {
  if (!input_.Open()) {
    return false;
  }
  thread_ = std::thread([this] {
    os::SetCurrentThreadName("stdin-reader");
    Run();
  });
  return true;
}

void LineReader::Run() {
  std::string pending;
  char buffer[4096];
  while (true) {
    const std::ptrdiff_t n = input_.Read(buffer, sizeof(buffer));
    if (n < 0) {
      // A negative count ends the thread without calling on_end_.
      return;
    }
    if (n == 0) {
      break;
    }
    pending.append(buffer, static_cast<size_t>(n));
    size_t newline;
    // One read may hold several lines or part of one: "ab\ncd" delivers "ab" and keeps "cd".
    while ((newline = pending.find('\n')) != std::string::npos) {
      on_line_(pending.substr(0, newline));
      pending.erase(0, newline + 1);
    }
  }
  // A last line without its newline still counts.
  if (!pending.empty()) {
    on_line_(pending);
  }
  on_end_();
}

}  // namespace velto::host
