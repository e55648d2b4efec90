#include "tools/velto-host/chrome_trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace velto::host {
namespace {

using nlohmann::json;
using testing::ElementsAre;
using testing::Pair;
using testing::UnorderedElementsAre;

constexpr int64_t kBrowser = 10;
constexpr int64_t kRenderer = 20;

// A timed log line of |pid|'s thread |tid| at |at|, with |fields|.
std::string Line(std::string name,
                 int64_t pid,
                 int64_t tid,
                 int64_t at,
                 json fields = json::object()) {
  fields["event"] = std::move(name);
  fields["pid"] = pid;
  fields["tid"] = tid;
  fields["mono_us"] = at;
  return fields.dump();
}

// A step of |dur| from |start|, logged when it ended.
std::string Step(std::string name,
                 int64_t pid,
                 int64_t start,
                 int64_t dur,
                 json fields = json::object()) {
  fields["start_us"] = start;
  fields["dur_us"] = dur;
  return Line(std::move(name), pid, pid, start + dur, std::move(fields));
}

json Convert(const std::vector<std::string>& lines) {
  ChromeTrace trace;
  std::string log;
  for (const std::string& line : lines) {
    log += line + "\n";
  }
  trace.AddLog(log);
  json out = json::parse(trace.Serialize());
  EXPECT_EQ(out["otherData"]["skipped_lines"], trace.skipped_lines());
  return out;
}

// The events that are not metadata, in the order the trace gives them.
std::vector<json> Timeline(const json& trace) {
  std::vector<json> events;
  for (const json& event : trace.at("traceEvents")) {
    if (event.at("ph") != "M") {
      events.push_back(event);
    }
  }
  return events;
}

std::vector<std::string> Phases(const std::vector<json>& events) {
  std::vector<std::string> phases;
  phases.reserve(events.size());
  for (const json& event : events) {
    phases.push_back(event.at("ph").get<std::string>() + " " +
                     event.at("name").get<std::string>());
  }
  return phases;
}

// (pid, tid) to the name a metadata event of |kind| gives it.
std::map<std::pair<int64_t, int64_t>, json> Metadata(const json& trace,
                                                     const std::string& kind) {
  std::map<std::pair<int64_t, int64_t>, json> names;
  for (const json& event : trace.at("traceEvents")) {
    if (event.at("ph") == "M" && event.at("name") == kind) {
      const json& args = event.at("args");
      names[{event.at("pid"), event.at("tid")}] =
          args.contains("name") ? args.at("name") : args.at("sort_index");
    }
  }
  return names;
}

// A line that cannot be placed on the timeline is left out and counted;
// blank lines are not lines at all.
TEST(ChromeTraceTest, LeavesOutAndCountsWhatCannotBePlaced) {
  const std::string placed = Line("api", kBrowser, kBrowser, 5);
  const struct {
    const char* why;
    std::string line;
  } skipped[] = {
      {"not JSON", "{\"event\":"},
      {"not an object", "[\"api\",10,5]"},
      {"untimed", R"({"event":"api","pid":10})"},
      {"no event", R"({"pid":10,"mono_us":5})"},
      {"event not a name", R"({"event":7,"pid":10,"mono_us":5})"},
      {"pid not a number", R"({"event":"api","pid":"10","mono_us":5})"},
      {"time not whole", R"({"event":"api","pid":10,"mono_us":5.5})"},
  };
  std::vector<std::string> lines = {"", "  \r"};
  for (const auto& c : skipped) {
    lines.push_back(c.line);
  }
  lines.push_back(placed);
  const json trace = Convert(lines);
  EXPECT_EQ(trace["otherData"]["skipped_lines"], std::size(skipped));
  EXPECT_THAT(Phases(Timeline(trace)), ElementsAre("i api"));
}

// The last line counts without its newline too, as a log cut short ends.
TEST(ChromeTraceTest, TakesALastLineWithoutItsNewline) {
  ChromeTrace trace;
  trace.AddLog(Line("api", kBrowser, kBrowser, 5) + "\n" +
               Line("signal", kBrowser, kBrowser, 6));
  EXPECT_THAT(Phases(Timeline(json::parse(trace.Serialize()))),
              ElementsAre("i api", "i signal"));
}

// One track per process and thread: the browser (which started the other)
// first, children by their type, in whatever order the lines came; a
// thread by the name it was logged with, an unnamed one left to its id.
TEST(ChromeTraceTest, NamesProcessesAndThreads) {
  auto named = [](json fields, const char* thread) {
    fields["thread"] = thread;
    return fields;
  };
  constexpr int64_t kStranger = 30;
  const json trace = Convert({
      Line("api", kRenderer, kRenderer, 1, named({}, "render")),
      Line("api", kStranger, 31, 2),
      Line("request", kBrowser, 12, 3, named({}, "io")),
      Line("process.start", kBrowser, 11, 4,
           named({{"type", "renderer"}, {"child", kRenderer}}, "ui")),
      // Before its loop the UI thread had no name yet, or lost it: the
      // name it was seen with stays.
      Line("api", kBrowser, 11, 5),
  });
  EXPECT_THAT(Metadata(trace, "process_name"),
              UnorderedElementsAre(Pair(Pair(kBrowser, 0), "browser"),
                                   Pair(Pair(kRenderer, 0), "renderer"),
                                   Pair(Pair(kStranger, 0), "process")));
  EXPECT_THAT(Metadata(trace, "process_sort_index"),
              UnorderedElementsAre(Pair(Pair(kBrowser, 0), 0),
                                   Pair(Pair(kRenderer, 0), 1),
                                   Pair(Pair(kStranger, 0), 2)));
  EXPECT_THAT(Metadata(trace, "thread_name"),
              UnorderedElementsAre(Pair(Pair(kBrowser, 11), "ui"),
                                   Pair(Pair(kBrowser, 12), "io"),
                                   Pair(Pair(kRenderer, kRenderer), "render")));
  for (const json& event : Timeline(trace)) {
    EXPECT_EQ(event.at("ph"), "i") << event;
    EXPECT_EQ(event.at("s"), "t") << event;
  }
}

// Steps are logged as they end, the held before the holder; on the
// timeline each opens before what it holds, even when both begin (and
// end) at the same microsecond, and before an instant of that microsecond.
TEST(ChromeTraceTest, OpensAStepBeforeTheStepsItHolds) {
  const json trace = Convert({
      Line("console", kRenderer, kRenderer, 100),
      Step("script.run", kRenderer, 100, 10),
      Step("timer.fire", kRenderer, 100, 10),
      Step("frame.load", kRenderer, 100, 50),
      Step("frame.commit", kRenderer, 90, 5),
  });
  const std::vector<json> events = Timeline(trace);
  EXPECT_THAT(Phases(events),
              ElementsAre("X frame.commit", "X frame.load", "X timer.fire",
                          "X script.run", "i console"));
  EXPECT_EQ(events[1].at("ts"), 100);
  EXPECT_EQ(events[1].at("dur"), 50);
  EXPECT_EQ(events[1].at("tid"), kRenderer);
  EXPECT_EQ(events[1].at("cat"), "frame");
}

// A step that waits becomes a begin and an end of its own id, so that two
// that overlap on one thread do not pass for one inside the other.
TEST(ChromeTraceTest, AsyncStepsGetABeginAndAnEndOfTheirOwn) {
  const json trace = Convert({
      Step("resource.load", kBrowser, 100, 0, {{"async", true}, {"url", "a"}}),
      Step("resource.load", kBrowser, 90, 30, {{"async", true}, {"url", "b"}}),
  });
  const std::vector<json> events = Timeline(trace);
  ASSERT_THAT(Phases(events),
              ElementsAre("b resource.load", "b resource.load",
                          "e resource.load", "e resource.load"));
  EXPECT_EQ(events[0].at("args").at("url"), "b");
  EXPECT_EQ(events[1].at("args").at("url"), "a");
  // The empty load ends where it began, after its begin.
  EXPECT_EQ(events[1].at("ts"), 100);
  EXPECT_EQ(events[2].at("ts"), 100);
  EXPECT_EQ(events[2].at("id"), events[1].at("id"));
  EXPECT_FALSE(events[2].contains("args"));
  EXPECT_EQ(events[3].at("ts"), 120);
  EXPECT_EQ(events[3].at("id"), events[0].at("id"));
  EXPECT_NE(events[0].at("id"), events[1].at("id"));
}

// What the log keeps for itself is no argument; the event's own fields
// are, whole. Times that do not read as a step leave an instant of when
// the line was logged, nothing of it lost.
TEST(ChromeTraceTest, KeepsTheEventsFieldsAsArgs) {
  const json trace = Convert({
      Step("process.message", kBrowser, 100, 5,
           {{"args", {"getToken", "x"}},
            {"handled", true},
            {"thread", "ui"},
            {"async", "not a flag"}}),
      Step("script.run", kRenderer, 200, -1, {{"url", "u"}}),
      Line("script.run", kRenderer, kRenderer, 300,
           {{"start_us", 250.5}, {"dur_us", 1}}),
  });
  const std::vector<json> events = Timeline(trace);
  ASSERT_THAT(Phases(events),
              ElementsAre("X process.message", "i script.run", "i script.run"));
  EXPECT_EQ(events[0].at("args"),
            (json{{"args", {"getToken", "x"}}, {"handled", true}}));
  EXPECT_EQ(events[1].at("ts"), 199);
  EXPECT_EQ(events[1].at("args"), (json{{"url", "u"}}));
  EXPECT_EQ(events[2].at("ts"), 300);
}

}  // namespace
}  // namespace velto::host
