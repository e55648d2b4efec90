// What the eight host functions send to the browser process for the calls a
// page makes, as velto-host receives it.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"

namespace velto::e2e {
namespace {

// Runs pages in velto-host and compares the host function calls that come out, argument by
// argument and in order, with tables written here. Two of the tests split the single stream of
// calls into cases: the page announces each case with a marker call, which is itself an ordinary
// host call, and ends with a closing marker. ExpectCases does that split and compares both the
// case order and each case's calls. The bulk test skips the case markers and checks the stream by
// index.
constexpr char kMarker[] = "isCefStyle";
constexpr char kCasePrefix[] = "case:";
constexpr char kCasesDone[] = "cases:done";

// A case of host_cases.js and the messages it must cause, in order.
struct CaseExpectation {
  std::string name;
  // Empty means the case must send nothing, not that it goes unchecked.
  std::vector<Call> calls;
};

// Checks the messages between host_cases.js's markers against |table|,
// which must name the page's cases in the page's order.
void ExpectCases(const HostRun& run,
                 const std::vector<CaseExpectation>& table) {
  std::vector<std::string> order;
  std::map<std::string, std::vector<Call>> by_case;
  std::vector<Call> outside;
  bool done = false;
  for (const Call& call : run.calls) {
    // The marker function is also under test, so its name alone does not make a marker. In
    // "each_function" the call {"isCefStyle", "x"} has two elements, but "x" matches neither
    // marker text, so it is recorded as that case's call.
    const bool is_marker = call.size() == 2 && call[0] == kMarker;
    if (is_marker && call[1].starts_with(kCasePrefix) && !done) {
      // sizeof counts the terminating NUL, so the prefix length is 6 - 1 = 5 and "case:two_calls"
      // gives "two_calls".
      order.push_back(call[1].substr(sizeof(kCasePrefix) - 1));
      by_case[order.back()];
    } else if (is_marker && call[1] == kCasesDone) {
      done = true;
    } else if (order.empty() || done) {
      // Calls before the first case or after the closing marker belong to no case; a case marker
      // that comes after the closing one lands here too.
      outside.push_back(call);
    } else {
      by_case[order.back()].push_back(call);
    }
  }
  ASSERT_TRUE(done) << "the page did not get through its cases\n"
                    << run.description;
  EXPECT_TRUE(outside.empty()) << ::testing::PrintToString(outside);

  std::vector<std::string> expected_order;
  expected_order.reserve(table.size());
  for (const CaseExpectation& row : table) {
    expected_order.push_back(row.name);
  }
  // Needed besides the loop below: a case the page never ran looks up as an empty list there,
  // which would satisfy a row that expects no calls. A name announced twice also shows up only
  // here.
  EXPECT_EQ(order, expected_order) << "the page and the table disagree";
  for (const CaseExpectation& row : table) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(by_case[row.name], row.calls);
  }
  EXPECT_EQ(ConsoleErrors(run.events), std::vector<std::string>());
}

std::vector<CaseExpectation> ForwardingTable() {
  std::vector<CaseExpectation> table = {
      {"no_arguments", {{"getToken"}}},
      {"each_function",
       {{"isCefStyle", "x"},
        {"isTXRBBrowser", "x"},
        {"getLiveStatus", "x"},
        {"isLineConnected", "x"},
        {"supportPK", "x"},
        {"getToken", "x"},
        {"switchLineCode", "x"},
        {"setLineAutoDisconnect", "x"}}},
      {"two_strings", {{"getToken", "a", "b"}}},
      {"ten_strings",
       {{"supportPK", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}}},
      {"named_function", {{"getToken", "onToken"}}},
      {"unnamed_function", {{"getToken", ""}}},
      {"unnamed_arrow_function", {{"getToken", ""}}},
      {"string_then_function", {{"switchLineCode", "line2", "onSwitched"}}},
      {"empty_string_then_string", {{"getToken", "", "x"}}},
      {"unicode",
       {{"getToken", "\xE7\x9B\xB4\xE6\x92\xAD", "\xF0\x9F\x98\x80",
         "\xC3\xA9"}}},
      {"special_characters",
       {{"getToken", "quote\" back\\slash", "line\nbreak\ttab",
         std::string("nul\0inside", 10)}}},
      // One argument that is no string or function, and nothing is sent.
      {"string_then_number", {}},
      {"string_object", {}},
  };
  // Adds twelve rows in pairs, first_number, last_number, first_boolean and so on; the page must
  // run them in this same interleaved order.
  for (const char* type :
       {"number", "boolean", "null", "undefined", "object", "array"}) {
    table.push_back({std::string("first_") + type, {}});
    table.push_back({std::string("last_") + type, {}});
  }
  const std::vector<CaseExpectation> rest = {
      // A function sends the name it was registered with, however it is
      // reached.
      {"copied_to_variable", {{"getToken", "x"}}},
      {"copied_to_object", {{"supportPK"}}},
      {"called_with_call", {{"getLiveStatus", "a"}}},
      {"called_with_apply", {{"setLineAutoDisconnect", "a", "b"}}},
      {"two_calls", {{"getToken", "1"}, {"isLineConnected", "2"}}},
  };
  table.insert(table.end(), rest.begin(), rest.end());
  return table;
}

class HostCallsTest : public HostTest {};

TEST_F(HostCallsTest, EachCallSendsItsNameAndArgumentsOrNothingAtAll) {
  const HostRun run = RunPage("host_calls.html");
  ASSERT_EQ(run.exit_code, 0) << run.description;
  ExpectCases(run, ForwardingTable());
}

TEST_F(HostCallsTest, FunctionsThePageReplacesOrDeletesNoLongerReachTheHost) {
  const HostRun run = RunPage("host_replaced.html");
  ASSERT_EQ(run.exit_code, 0) << run.description;
  ExpectCases(
      run, {
               {"replaced", {}},
               {"replaced_stays_replaced", {}},
               {"deleted", {}},
               // The function object itself still works.
               {"copy_taken_before_replacing", {{"switchLineCode", "saved"}}},
               {"others_still_reach_the_host", {{"isLineConnected", "still"}}},
           });
}

TEST_F(HostCallsTest, TenThousandCallsAllArriveInOrder) {
  constexpr size_t kCalls = 10000;
  const HostRun run = RunPage("host_many.html");
  ASSERT_EQ(run.exit_code, 0) << run.description;
  // The extra call is the closing marker. Stopping here on a wrong count keeps the indexing below
  // in range.
  ASSERT_EQ(run.calls.size(), kCalls + 1) << run.description;
  for (size_t i = 0; i < kCalls; ++i) {
    if (run.calls[i] != Call{"getToken", std::to_string(i)}) {
      ADD_FAILURE() << "message " << i << " is "
                    << ::testing::PrintToString(run.calls[i]);
      // One misplaced message can make all later ones mismatch, so only the first is reported.
      break;
    }
  }
  EXPECT_EQ(run.calls.back(), (Call{"isCefStyle", "many:done"}));
}

}  // namespace
}  // namespace velto::e2e
