/*
 * Checks the renderer's entry point in pieces: which command lines are admitted, what wWinMain
 * returns for a refused one, how the module's directory is cut from its path, and what the crash
 * filter answers. ModuleDirectoryFromPath is tested on plain strings, while GetModuleDirectory
 * gets its path from a file name set for the test and taken back afterwards.
 */
#include "libcef_renderer/main.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/win32/module_file_name_for_testing.h"

namespace {

struct AdmissionCase {
  const wchar_t* command_line;
  bool admitted;
};

TEST(EntryTest, ProcessTypeTestLooksForSingleCharacters) {
  // One accepted character is enough, whatever surrounds it: "y" alone passes. Being lower case is
  // not enough, as "b" shows, and capitals, digits, spaces and slashes do not count.
  const AdmissionCase cases[] = {
      {L"", false},
      {L"ABC 123", false},
      {L"ABC/DEF 42 --X", true},  // the hyphen is enough
      {L"URL=HTTP://X/", true},   // so is the equals sign
      {L"ABCDEF XYZ / 0123456789", false},
      {L"--type=renderer --lang=en", true},
      {L"--type=ppapi", true},
      {L"--type=gpu-process", true},
      {L"--type=ppapi-broker", true},
      {L"--type=utility", true},
      {L"--url=about:blank", true},
      {L"y", true},
      {L"b", false},
  };
  for (const AdmissionCase& c : cases) {
    EXPECT_EQ(IsProcessTypeAdmitted(c.command_line), c.admitted)
        << "command line: \""
        << std::string(c.command_line, c.command_line + wcslen(c.command_line))
        << "\"";
  }
}

TEST(EntryTest, RefusedCommandLineReturnsZero) {
  // wWinMain takes a writable command line, so the text lives in a wstring and not in a literal.
  std::wstring empty;
  EXPECT_EQ(wWinMain(nullptr, nullptr, empty.data(), 0), 0);
  std::wstring capitals = L"ABC 123";
  EXPECT_EQ(wWinMain(nullptr, nullptr, capitals.data(), 0), 0);
}

// Either slash counts, whichever comes last. A path with no separator comes back whole, not empty.
TEST(EntryTest, ModuleDirectoryIsBeforeTheLastSeparator) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"D:\\app\\bin\\veltoRenderer.exe", L"D:\\app\\bin"},
      {L"D:/app/x.exe", L"D:/app"},
      {L"D:\\mixed/dir\\x.exe", L"D:\\mixed/dir"},
      {L"veltoRenderer.exe", L"veltoRenderer.exe"},
      {L"", L""},
  };
  for (const auto& [path, directory] : cases)
    EXPECT_EQ(ModuleDirectoryFromPath(path), directory);
}

class ModuleDirectoryTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a name set by one test does not reach the next.
  void TearDown() override {
    velto::win32::SetModuleFileNameForTesting(std::nullopt);
  }
};

TEST_F(ModuleDirectoryTest, ReadsTheWholePathHoweverLong) {
  velto::win32::SetModuleFileNameForTesting(L"D:\\app\\bin\\veltoRenderer.exe");
  EXPECT_EQ(GetModuleDirectory(), L"D:\\app\\bin");

  // Past the 260-unit buffer the path would be cut mid-name.
  const std::wstring deep =
      L"D:\\" + std::wstring(300, L'd') + L"\\" + std::wstring(400, L'e');
  // This path has 722 units: 704 for the directory and 18 for the separator and file name.
  velto::win32::SetModuleFileNameForTesting(deep + L"\\veltoRenderer.exe");
  EXPECT_EQ(GetModuleDirectory(), deep);

  // Exactly filling a buffer still counts as cut, so it grows.
  const std::wstring edge = L"C:\\" + std::wstring(MAX_PATH - 1 - 5, L'x');
  velto::win32::SetModuleFileNameForTesting(edge + L"\\a.ex");
  EXPECT_EQ(GetModuleDirectory(), edge);
}

TEST_F(ModuleDirectoryTest, FailureGivesAnEmptyDirectory) {
  // An empty name stands for a failed lookup; std::nullopt, as in TearDown, is the different case
  // of no name set.
  velto::win32::SetModuleFileNameForTesting(L"");
  EXPECT_EQ(GetModuleDirectory(), L"");
}

// The filter has to answer even without exception details, as the null pointer is all it gets
// here.
TEST(EntryTest, CrashFilterHandlesEveryException) {
  EXPECT_EQ(TopLevelExceptionFilter(nullptr), EXCEPTION_EXECUTE_HANDLER);
}

}  // namespace
