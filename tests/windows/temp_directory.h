// A fresh directory under the user's temporary directory, removed with what
// it holds when the test is done.
#ifndef TESTS_WINDOWS_TEMP_DIRECTORY_H_
#define TESTS_WINDOWS_TEMP_DIRECTORY_H_

#include <string>

namespace velto::test {

class TempDirectory {
 public:
  TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  ~TempDirectory();

  // Without a trailing backslash; empty if it could not be made.
  const std::wstring& path() const { return path_; }
  // |name| inside it.
  std::wstring File(const std::wstring& name) const;
  // Writes |utf8| to |name|; false on failure.
  bool Write(const std::wstring& name, const std::string& utf8) const;

 private:
  std::wstring path_;
};

}  // namespace velto::test

#endif  // TESTS_WINDOWS_TEMP_DIRECTORY_H_
