// Writes the localStorage files of the origins that changed, on a thread
// of its own so that the UI thread never waits on the disk. A burst of
// changes to an origin costs one write or two: each write takes what the
// area holds then.
#ifndef PLATFORM_BROWSER_STORAGE_STORAGE_FILE_WRITER_H_
#define PLATFORM_BROWSER_STORAGE_STORAGE_FILE_WRITER_H_

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/common/condition_variable.h"
#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser {

class StorageFileWriter {
 public:
  // The file's contents for an origin, asked on the writer's thread.
  using Snapshot = std::function<std::string(const std::string& origin_key)>;

  StorageFileWriter(std::string directory, Snapshot snapshot);
  StorageFileWriter(const StorageFileWriter&) = delete;
  StorageFileWriter& operator=(const StorageFileWriter&) = delete;
  // Stops, as Stop() does.
  ~StorageFileWriter();

  const std::string& directory() const { return directory_; }
  // The path of |origin_key|'s file.
  std::string PathFor(const std::string& origin_key) const;

  // Any thread: |origin_key|'s file is to be written again soon.
  void Schedule(const std::string& origin_key) EXCLUDES(mutex_);
  // Writes what is still to be written, then ends the thread. Idempotent.
  void Stop() EXCLUDES(mutex_);

 private:
  void Run() EXCLUDES(mutex_);
  void Write(const std::string& origin_key);

  const std::string directory_;
  const Snapshot snapshot_;
  Mutex mutex_;
  ConditionVariable wake_;
  std::set<std::string> pending_ GUARDED_BY(mutex_);
  bool stopping_ GUARDED_BY(mutex_) = false;
  bool made_directory_ = false;
  std::thread thread_;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_STORAGE_STORAGE_FILE_WRITER_H_
