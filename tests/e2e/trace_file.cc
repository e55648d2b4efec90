/*
 * Turns a growing JSON-lines file into vectors of events and picks out the ones a test asks about.
 * Read parses the file from its start on each call, and WaitFor repeats that until a predicate
 * accepts the result, so the predicate sees the whole log and not just what is new. The free
 * functions work on such a snapshot and never touch the file.
 */
#include "tests/e2e/trace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace velto::e2e {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

}  // namespace

TraceFile::TraceFile(std::filesystem::path path) : path_(std::move(path)) {}

Events TraceFile::Read() const {
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();

  Events events;
  // Restarts at zero with each read while malformed_reported_ persists: after two bad lines were
  // reported, a read that finds three reports just the third.
  size_t malformed = 0;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string_view line(text.data() + start, end - start);
    if (line.empty())
      continue;
    // With exceptions turned off, a syntax error yields a discarded value, which is_object()
    // rejects just as it does a valid array or number.
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_object()) {
      // Polling reads the same lines again: report each one once.
      if (++malformed > malformed_reported_) {
        ADD_FAILURE() << "not a JSON object in " << path_ << ": " << line;
        malformed_reported_ = malformed;
      }
      continue;
    }
    events.push_back(std::move(event));
  }
  return events;
}

std::optional<Events> TraceFile::WaitFor(
    const std::function<bool(const Events&)>& done,
    std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    Events events = Read();
    if (done(events))
      return events;
    // Tested after the predicate, so even a zero timeout gets one read and one check.
    if (std::chrono::steady_clock::now() >= deadline)
      return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

Events Filter(const Events& events,
              std::string_view name,
              std::optional<int> pid) {
  Events out;
  for (const nlohmann::json& event : events) {
    if (event.value("event", "") != name)
      continue;
    if (pid && event.value("pid", -1) != *pid)
      continue;
    out.push_back(event);
  }
  return out;
}

std::vector<std::string> ApiNames(const Events& events, int pid) {
  std::vector<std::string> names;
  for (const nlohmann::json& event : Filter(events, "api", pid))
    names.push_back(event.value("name", ""));
  return names;
}

std::vector<std::string> OnlyNames(const std::vector<std::string>& names,
                                   const std::vector<std::string>& wanted) {
  std::vector<std::string> out;
  std::copy_if(names.begin(), names.end(), std::back_inserter(out),
               [&](const std::string& name) {
                 return std::find(wanted.begin(), wanted.end(), name) !=
                        wanted.end();
               });
  return out;
}

std::optional<nlohmann::json> FindApi(const Events& events,
                                      int pid,
                                      std::string_view name) {
  for (const nlohmann::json& event : Filter(events, "api", pid)) {
    if (event.value("name", "") == name)
      return event;
  }
  return std::nullopt;
}

std::vector<int> OtherPids(const Events& events, int pid) {
  std::vector<int> pids;
  for (const nlohmann::json& event : events) {
    const int p = event.value("pid", -1);
    // Events without a pid read as -1 and are dropped by p > 0. Logged pids 7, 9, 7, 12 with |pid|
    // 9 give 7, 12.
    if (p != pid && p > 0 &&
        std::find(pids.begin(), pids.end(), p) == pids.end())
      pids.push_back(p);
  }
  return pids;
}

// No events give an empty string, which TearDown relies on when it compares against "".
std::string Dump(const Events& events) {
  std::string out;
  for (const nlohmann::json& event : events)
    out += event.dump() + "\n";
  return out;
}

}  // namespace velto::e2e
