/*
 * Reads whatever a growing log has gained since the last call, in 1 MiB blocks, cuts it into lines
 * and compares each with the only texts its browser may print next. ReadNew carries the file
 * offset and any unfinished line from call to call, so it can be called repeatedly on one file.
 * CheckLine keeps the expected number and a finished mark for each browser, and sends mismatches
 * to Fail.
 */
#include "tests/e2e/call_order_checker.h"

#include <fstream>
#include <utility>
#include <vector>

namespace velto::e2e {
namespace {

constexpr char kPrefix[] = R"({"browser":)";
constexpr char kMiddle[] = R"(,"name":"msg_from_txrb_render","args":[)";
constexpr int kErrorsKept = 5;

// Ends with the brackets that close what kPrefix and kMiddle open, so a match covers the line to
// its end: CallArgs("getToken", "3") gives "getToken","3"]}.
std::string CallArgs(const std::string& function, const std::string& arg) {
  return "\"" + function + "\",\"" + arg + "\"]}";
}

}  // namespace

CallOrderChecker::CallOrderChecker(std::string done) : done_(std::move(done)) {}

void CallOrderChecker::ReadNew(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset_));
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize n = in.gcount();
    if (n <= 0)
      break;
    // Counts the unfinished line too; its bytes are held in partial_ and must not be read again.
    offset_ += static_cast<uint64_t>(n);
    size_t start = 0;
    const std::string_view chunk(buffer.data(), static_cast<size_t>(n));
    for (size_t end; (end = chunk.find('\n', start)) != std::string::npos;
         start = end + 1) {
      partial_.append(chunk.substr(start, end - start));
      CheckLine(partial_);
      partial_.clear();
    }
    partial_.append(chunk.substr(start));
  }
}

void CallOrderChecker::CheckLine(const std::string& line) {
  // Compared as text: parsing a million lines as JSON is most of the cost.
  constexpr size_t kPrefixSize = sizeof(kPrefix) - 1;
  if (line.compare(0, kPrefixSize, kPrefix) != 0)
    return Fail(line, "not a message line");
  size_t pos = kPrefixSize;
  int browser = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9')
    browser = browser * 10 + (line[pos++] - '0');
  if (line.compare(pos, sizeof(kMiddle) - 1, kMiddle) != 0)
    return Fail(line, "not a renderer message");
  const std::string args = line.substr(pos + sizeof(kMiddle) - 1);
  if (done_seen_[browser])
    return Fail(line, "after the browser's last call");
  if (args == CallArgs("isCefStyle", done_)) {
    done_seen_[browser] = true;
    ++done_count_;
    return;
  }
  int64_t& next = next_[browser];
  // A mismatch leaves next unchanged: if 3 is lost, then 4, 5 and later numbers fail as well.
  if (args != CallArgs("getToken", std::to_string(next)))
    return Fail(line, "out of order, repeated or lost");
  ++next;
}

void CallOrderChecker::Fail(const std::string& line, const char* why) {
  if (++error_count_ <= kErrorsKept)
    errors_ += std::string(why) + ": " + line.substr(0, 200) + "\n";
}

}  // namespace velto::e2e
