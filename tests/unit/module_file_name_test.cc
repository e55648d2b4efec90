/*
 * Checks GetModuleFileNameW in two ways: against a fixed path, for truncation and last error, and
 * against the path the kernel reports for the running process. The fixture installs the fixed path
 * before each of its tests and removes it afterwards, so the plain TEST at the end sees the real
 * one.
 */
#include <windows.h>

#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/win32/module_file_name_for_testing.h"

namespace velto::win32 {
namespace {

constexpr wchar_t kPath[] = L"C:\\app\\velto.exe";  // 16 units.
constexpr DWORD kLength = 16;
// Planted before each call, so the success rows prove that the call itself sets ERROR_SUCCESS.
constexpr DWORD kUnset = 0xDEADBEEF;

class ModuleFileNameTest : public testing::Test {
 protected:
  void SetUp() override { SetModuleFileNameForTesting(kPath); }
  void TearDown() override { SetModuleFileNameForTesting(std::nullopt); }
};

TEST_F(ModuleFileNameTest, TruncationAndLastError) {
  struct Case {
    DWORD size;
    // A truncated call returns the size it was given, terminator included: size 5 yields four
    // characters and a null. Size 17 is the first that fits, and returns 16.
    DWORD result;
    const wchar_t* text;  // nullptr: the buffer is left alone.
    DWORD last_error;
  } cases[] = {
      {0, 0, nullptr, ERROR_INSUFFICIENT_BUFFER},
      {1, 1, L"", ERROR_INSUFFICIENT_BUFFER},
      {5, 5, L"C:\\a", ERROR_INSUFFICIENT_BUFFER},
      {kLength, kLength, L"C:\\app\\velto.ex", ERROR_INSUFFICIENT_BUFFER},
      {kLength + 1, kLength, kPath, ERROR_SUCCESS},
      {MAX_PATH, kLength, kPath, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // One unit longer than the largest size tried, so buffer[c.size] stays in bounds.
    std::wstring buffer(MAX_PATH + 1, L'#');
    SetLastError(kUnset);
    EXPECT_EQ(GetModuleFileNameW(nullptr, buffer.data(), c.size), c.result);
    EXPECT_EQ(GetLastError(), c.last_error);
    if (c.text) {
      EXPECT_EQ(std::wstring(buffer.c_str()), c.text);
    } else {
      EXPECT_EQ(buffer[0], L'#');
    }
    // Nothing past the given size is written.
    EXPECT_EQ(buffer[c.size], L'#');
  }
}

TEST_F(ModuleFileNameTest, OnlyThisModule) {
  wchar_t buffer[MAX_PATH];
  EXPECT_EQ(
      GetModuleFileNameW(reinterpret_cast<HMODULE>(0x400000), buffer, MAX_PATH),
      0u);
}

// The kernel's own word for what this process runs, not the code
// GetModuleFileNameW is built on.
TEST(ModuleFileNameRealTest, IsTheExecutable) {
  std::wstring buffer(size_t{MAX_PATH} * 4, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, buffer.data(),
                                    static_cast<DWORD>(buffer.size()));
  ASSERT_GT(length, 0u);
  // A length equal to the buffer size would mean truncation.
  ASSERT_LT(length, buffer.size());
  buffer.resize(length);
  EXPECT_EQ(WideToUTF8(buffer),
            std::filesystem::read_symlink("/proc/self/exe").string());
}

}  // namespace
}  // namespace velto::win32
