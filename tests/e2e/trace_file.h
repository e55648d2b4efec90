// The event log (VELTO_TRACE) as a test reads it.
#ifndef TESTS_E2E_TRACE_FILE_H_
#define TESTS_E2E_TRACE_FILE_H_

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velto::e2e {

using Events = std::vector<nlohmann::json>;

// A JSON-lines file that running processes append to. Reads take the lines
// written so far; a last line without its newline is still being written and
// is left for the next read.
class TraceFile {
 public:
  explicit TraceFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }

  // Every complete line so far, in file order. A missing file reads as
  // empty. A complete line that is not a JSON object fails the test.
  Events Read() const;

  // Polls until |done| holds for what has been written, and returns that;
  // nullopt when |timeout| passes first.
  std::optional<Events> WaitFor(const std::function<bool(const Events&)>& done,
                                std::chrono::milliseconds timeout) const;

 private:
  const std::filesystem::path path_;
  mutable size_t malformed_reported_ = 0;
};

// The events whose "event" is |name|, optionally only those of |pid|.
Events Filter(const Events& events,
              std::string_view name,
              std::optional<int> pid = std::nullopt);

// The "name"s of the "api" events of |pid|, in order.
std::vector<std::string> ApiNames(const Events& events, int pid);

// |names| with everything not in |wanted| dropped, order kept.
std::vector<std::string> OnlyNames(const std::vector<std::string>& names,
                                   const std::vector<std::string>& wanted);

// The first "api" event of |pid| called |name|, if any.
std::optional<nlohmann::json> FindApi(const Events& events,
                                      int pid,
                                      std::string_view name);

// The distinct "pid"s in the log other than |pid|, in order of appearance.
std::vector<int> OtherPids(const Events& events, int pid);

// The whole log as text, for failure messages.
std::string Dump(const Events& events);

}  // namespace velto::e2e

#endif  // TESTS_E2E_TRACE_FILE_H_
