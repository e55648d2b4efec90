// A fresh directory that is removed, with everything in it, at scope exit.
#ifndef TESTS_E2E_SCOPED_TEMP_DIR_H_
#define TESTS_E2E_SCOPED_TEMP_DIR_H_

#include <filesystem>

namespace velto::e2e {

class ScopedTempDir {
 public:
  // Creates a new directory under the system's temporary directory; throws
  // std::filesystem::filesystem_error when that fails.
  ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  ~ScopedTempDir();

  // Canonical, so it compares equal to paths that processes report.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace velto::e2e

#endif  // TESTS_E2E_SCOPED_TEMP_DIR_H_
