/*
 * Ties a uniquely named directory to an object's lifetime, keeping its resolved path.
 */
#include "tests/e2e/scoped_temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace velto::e2e {

ScopedTempDir::ScopedTempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "velto-e2e-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    throw std::filesystem::filesystem_error(
        "mkdtemp", pattern, std::error_code(errno, std::generic_category()));
  }
  path_ = std::filesystem::canonical(pattern);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  // The error_code overload reports a failed removal through its argument instead of throwing out
  // of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velto::e2e
