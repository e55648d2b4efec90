// Writes the jar's file after each change, on a thread of its own so that
// neither the IO thread nor the UI thread waits on the disk. A burst of
// changes costs one write or two: each write takes what the jar holds then.
#ifndef PLATFORM_BROWSER_COOKIES_COOKIE_FILE_WRITER_H_
#define PLATFORM_BROWSER_COOKIES_COOKIE_FILE_WRITER_H_

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/browser/cookies/cookie.h"
#include "platform/common/condition_variable.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser {

class CookieFileWriter {
 public:
  // What is to be written, asked on the writer's thread.
  using Snapshot = std::function<std::vector<Cookie>()>;

  CookieFileWriter(std::string path, Snapshot snapshot);
  CookieFileWriter(const CookieFileWriter&) = delete;
  CookieFileWriter& operator=(const CookieFileWriter&) = delete;
  // Stops, as Stop() does.
  ~CookieFileWriter();

  // Any thread: the file is to be written again soon.
  void Schedule() EXCLUDES(mutex_);
  // Writes what is still to be written, then ends the thread. Idempotent.
  void Stop() EXCLUDES(mutex_);

 private:
  void Run() EXCLUDES(mutex_);
  void Write();

  const std::string path_;
  const Snapshot snapshot_;
  Mutex mutex_;
  ConditionVariable wake_;
  bool pending_ GUARDED_BY(mutex_) = false;
  bool stopping_ GUARDED_BY(mutex_) = false;
  std::thread thread_;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_COOKIES_COOKIE_FILE_WRITER_H_
