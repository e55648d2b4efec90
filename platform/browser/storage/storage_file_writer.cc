/*
 * Rewrites the files of scheduled origins, one at a time, on a single thread. Schedule and Stop
 * change the shared state under the mutex and wake that thread. An origin leaves the pending set
 * before its snapshot is taken, so a change made during a write queues it again.
 */
#include "platform/browser/storage/storage_file_writer.h"

#include <utility>

#include "platform/browser/storage/storage_file.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/os/threads.h"
#include "platform/os/whole_file.h"

namespace velto::browser {

StorageFileWriter::StorageFileWriter(std::string directory, Snapshot snapshot)
    : directory_(std::move(directory)), snapshot_(std::move(snapshot)) {
  thread_ = std::thread([this] {
    os::SetCurrentThreadName("storage_writer");
    Run();
  });
}

StorageFileWriter::~StorageFileWriter() {
  Stop();
}

std::string StorageFileWriter::PathFor(const std::string& origin_key) const {
  return directory_ + "/" + StorageFileName(origin_key);
}

void StorageFileWriter::Schedule(const std::string& origin_key) {
  MutexLock lock(&mutex_);
  pending_.insert(origin_key);
  wake_.NotifyOne();
}

void StorageFileWriter::Stop() {
  {
    MutexLock lock(&mutex_);
    stopping_ = true;
    wake_.NotifyOne();
  }
  if (thread_.joinable()) {
    thread_.join();
  }
}

void StorageFileWriter::Run() {
  MutexLock lock(&mutex_);
  while (true) {
    while (pending_.empty() && !stopping_) {
      wake_.Wait(&mutex_);
    }
    // Reached with nothing pending only when stopping, so the queue is drained before the thread
    // ends.
    if (pending_.empty()) {
      return;
    }
    std::string origin_key =
        std::move(pending_.extract(pending_.begin()).value());
    // The snapshot may take a lock whose holder is calling Schedule; keeping this mutex meanwhile
    // could deadlock.
    lock.Unlock();
    Write(origin_key);
    lock.Lock();
  }
}

void StorageFileWriter::Write(const std::string& origin_key) {
  const std::string path = PathFor(origin_key);
  std::string error = "the cache path is not a directory";
  // Only the writer's thread touches the flag. After a failure, the next write tries again.
  if (!made_directory_)
    made_directory_ = os::MakeDirectories(directory_);
  if (!made_directory_ ||
      !os::ReplaceWholeFile(path, snapshot_(origin_key), &error)) {
    Trace({{"event", trace_events::kStorageFile},
           {"path", path},
           {"write", false},
           {"error", error}});
  }
}

}  // namespace velto::browser
