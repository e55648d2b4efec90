/*
 * Keeps one background thread that rewrites the cookie file on request. Schedule() raises a flag
 * and wakes the thread; Run() lowers the flag and calls Write(), which asks the snapshot for the
 * cookies. A failed write is traced and waits for the next Schedule().
 */
#include "platform/browser/cookies/cookie_file_writer.h"

#include <utility>

#include "platform/browser/cookies/cookie_file.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/os/threads.h"
#include "platform/os/whole_file.h"

namespace velto::browser {

CookieFileWriter::CookieFileWriter(std::string path, Snapshot snapshot)
    : path_(std::move(path)), snapshot_(std::move(snapshot)) {
  thread_ = std::thread([this] {
    os::SetCurrentThreadName("cookie_writer");
    Run();
  });
}

CookieFileWriter::~CookieFileWriter() {
  Stop();
}

void CookieFileWriter::Schedule() {
  MutexLock lock(&mutex_);
  pending_ = true;
  wake_.NotifyOne();
}

void CookieFileWriter::Stop() {
  {
    MutexLock lock(&mutex_);
    stopping_ = true;
    wake_.NotifyOne();
  }
  if (thread_.joinable()) {
    thread_.join();
  }
}

void CookieFileWriter::Run() {
  MutexLock lock(&mutex_);
  while (true) {
    while (!pending_ && !stopping_) {
      wake_.Wait(&mutex_);
    }
    if (!pending_) {
      return;
    }
    // Lowered before the write, so that a Schedule() arriving during it leads to another.
    pending_ = false;
    // The jar calls Schedule() with its own mutex held, so a snapshot that takes that mutex could
    // deadlock if this one were kept.
    lock.Unlock();
    Write();
    lock.Lock();
  }
}

void CookieFileWriter::Write() {
  std::string error;
  if (!os::ReplaceWholeFile(path_, SerializeCookieFile(snapshot_()), &error)) {
    Trace({{"event", trace_events::kCookieFile},
           {"path", path_},
           {"write", false},
           {"error", error}});
  }
}

}  // namespace velto::browser
