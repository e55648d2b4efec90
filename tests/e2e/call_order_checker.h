// Checks velto-host's output as it grows, without keeping it: every browser
// must print getToken("0"), getToken("1"), ... in order, each once, then
// isCefStyle(|done|) and nothing more.
#ifndef TESTS_E2E_CALL_ORDER_CHECKER_H_
#define TESTS_E2E_CALL_ORDER_CHECKER_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace velto::e2e {

class CallOrderChecker {
 public:
  explicit CallOrderChecker(std::string done);

  // Checks the lines appended to |file| since the last call; a last line
  // without its newline waits for the next call.
  void ReadNew(const std::filesystem::path& file);

  // Browsers that have printed |done|.
  size_t done_count() const { return done_count_; }
  // The calls each browser printed before |done|, by browser id.
  const std::map<int, int64_t>& counts() const { return next_; }
  // The first lines that broke the order (a few), and how many did.
  const std::string& errors() const { return errors_; }
  int64_t error_count() const { return error_count_; }

 private:
  void CheckLine(const std::string& line);
  void Fail(const std::string& line, const char* why);

  const std::string done_;
  uint64_t offset_ = 0;
  std::string partial_;
  std::map<int, int64_t> next_;
  std::map<int, bool> done_seen_;
  size_t done_count_ = 0;
  std::string errors_;
  int64_t error_count_ = 0;
};

}  // namespace velto::e2e

#endif  // TESTS_E2E_CALL_ORDER_CHECKER_H_
