#include "platform/common/trace_span.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/common/trace_log_for_testing.h"

namespace velto {
namespace {

using Times = TraceSinkForTesting::Times;

// Until the log's clock has moved on by |micros|, so that a step holds a
// measurable time.
void Spin(int64_t micros) {
  const int64_t until = TraceClockMicros() + micros;
  while (TraceClockMicros() < until) {
  }
}

// An untimed log pays for no step: nothing is made, stamped or written.
TEST(TraceSpanTest, UntimedLogLeavesStepsOut) {
  TraceSinkForTesting sink(Times::kUntimed);
  ASSERT_TRUE(TraceEnabled());
  EXPECT_FALSE(TraceTimed());
  int made = 0;
  {
    ScopedTraceStep step([&] {
      ++made;
      return nlohmann::json{{"event", "test.step"}};
    });
    EXPECT_FALSE(step.timing());
  }
  const TraceSpan span = TraceSpan::Start();
  EXPECT_FALSE(span.timing());
  nlohmann::json event = {{"event", "test.existing"}};
  span.Stamp(event);
  EXPECT_EQ(event, (nlohmann::json{{"event", "test.existing"}}));
  TraceStep(span, {{"event", "test.step"}});
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(sink.Events().empty());
}

// A step inside another starts and ends inside it, on the clock the events'
// own times are read from; the inner one, ending first, is logged first.
TEST(TraceSpanTest, NestedStepsNestInTheLog) {
  TraceSinkForTesting sink(Times::kTimed);
  ASSERT_TRUE(TraceTimed());
  const int64_t before = TraceClockMicros();
  {
    ScopedTraceStep outer([] {
      return nlohmann::json{{"event", "test.outer"}};
    });
    Spin(3);
    {
      ScopedTraceStep inner([] {
        return nlohmann::json{{"event", "test.inner"}};
      });
      ASSERT_TRUE(inner.timing());
      inner.event()["found"] = 7;
      Spin(3);
    }
    Spin(3);
  }
  const std::vector<nlohmann::json> events = sink.Events();
  ASSERT_EQ(events.size(), 2u);
  const nlohmann::json& inner = events[0];
  const nlohmann::json& outer = events[1];
  ASSERT_EQ(inner["event"], "test.inner");
  ASSERT_EQ(outer["event"], "test.outer");
  EXPECT_EQ(inner["found"], 7);
  EXPECT_FALSE(inner.contains("async"));
  const auto start = [](const nlohmann::json& e) {
    return e.at("start_us").get<int64_t>();
  };
  const auto end = [&](const nlohmann::json& e) {
    return start(e) + e.at("dur_us").get<int64_t>();
  };
  EXPECT_LE(before, start(outer));
  EXPECT_LT(start(outer), start(inner));
  EXPECT_GE(inner.at("dur_us").get<int64_t>(), 3);
  EXPECT_LT(end(inner), end(outer));
  // Logged after the step's end, on the same clock.
  EXPECT_LE(end(inner), inner.at("mono_us").get<int64_t>());
  EXPECT_LE(end(outer), outer.at("mono_us").get<int64_t>());
}

// An existing event keeps its fields and gains the step's times; a step
// that waits says so.
TEST(TraceSpanTest, StampAddsTimesAndKind) {
  TraceSinkForTesting sink(Times::kTimed);
  for (const TraceSpan::Kind kind :
       {TraceSpan::Kind::kOnThread, TraceSpan::Kind::kAsync}) {
    const TraceSpan span = TraceSpan::Start(kind);
    ASSERT_TRUE(span.timing());
    nlohmann::json event = {{"event", "process.message"}, {"handled", true}};
    span.Stamp(event);
    EXPECT_EQ(event["handled"], true);
    EXPECT_GE(event.at("dur_us").get<int64_t>(), 0);
    EXPECT_EQ(event.contains("async"), kind == TraceSpan::Kind::kAsync);
  }
}

}  // namespace
}  // namespace velto
