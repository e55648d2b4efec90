#include "platform/os/threads.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace velto::os {
namespace {

constexpr size_t kMaxNameBytes = 15;

// Trivially destructible, so that a thread's last words still read it.
thread_local char g_thread_name[32] = {};

// The state letter of /proc/self/task/<tid>/stat, after the name in
// parentheses (which may itself hold parentheses).
char TaskState(const std::string& tid) {
  std::ifstream stat("/proc/self/task/" + tid + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size()
             ? '\0'
             : line[close + 2];
}

}  // namespace

void SetCurrentThreadName(const char* name) {
  std::strncpy(g_thread_name, name, sizeof(g_thread_name) - 1);
  const std::string cut = std::string(name).substr(0, kMaxNameBytes);
  pthread_setname_np(pthread_self(), cut.c_str());
}

const char* CurrentThreadName() {
  return g_thread_name;
}

int64_t CurrentThreadId() {
  thread_local const int64_t id = syscall(SYS_gettid);
  return id;
}

std::vector<ThreadInfo> OtherThreads() {
  std::vector<ThreadInfo> threads;
  DIR* dir = opendir("/proc/self/task");
  if (!dir)
    return threads;
  const std::string self = std::to_string(syscall(SYS_gettid));
  while (const dirent* entry = readdir(dir)) {
    const std::string tid = entry->d_name;
    if (tid == "." || tid == ".." || tid == self)
      continue;
    // A joined thread lingers here as a zombie until the kernel reaps it.
    const char state = TaskState(tid);
    if (state == '\0' || state == 'Z' || state == 'X')
      continue;
    std::ifstream comm("/proc/self/task/" + tid + "/comm");
    std::string name;
    std::getline(comm, name);
    threads.push_back({std::atoll(tid.c_str()), name});
  }
  closedir(dir);
  return threads;
}

}  // namespace velto::os
