// velto-host --trace-format=chrome: a run as a timeline, opened as JSON the
// way Perfetto's UI and chrome://tracing read it.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/host_test.h"
#include "tests/support/http_test_server.h"

namespace velto::e2e {
namespace {

using nlohmann::json;
using test::HttpTestServer;

// A few calls, a timer, and from it an XMLHttpRequest whose answer ends
// the run.
constexpr char kPage[] = R"(<!doctype html><title>timeline</title>
<script>
  getToken("first");
  isCefStyle("second");
  setTimeout(function () {
    getToken("timer");
    var xhr = new XMLHttpRequest();
    xhr.onload = function () {
      getToken("xhr:" + xhr.responseText);
      window.close();
    };
    xhr.open("GET", "/data.txt");
    xhr.send();
  }, 20);
</script>)";

struct Slice {
  json event;
  int64_t start = 0;
  int64_t end = 0;
};

int64_t Int(const json& event, const char* key) {
  return event.at(key).get<int64_t>();
}

bool Inside(const Slice& inner, const Slice& outer) {
  return outer.start <= inner.start && inner.end <= outer.end;
}

class HostTimelineTest : public HostTest {
 protected:
  // Runs the page and reads the timeline it left.
  void RunPage() {
    HttpTestServer::Reply page = HttpTestServer::Text(200, "OK", kPage);
    page.headers = {{"Content-Type", "text/html"}};
    server_.Route("/timeline.html", page);
    server_.Route("/data.txt", HttpTestServer::Text(200, "OK", "answer"));
    ChildProcess* host = StartHost(
        {"--url=" + server_.Url("/timeline.html"), RunTimeoutSwitch(),
         "--trace=" + TimelinePath().string(), "--trace-format=chrome"});
    ASSERT_NE(host, nullptr);
    run_ = Finish(host);
    ASSERT_EQ(run_.exit_code, 0) << run_.description;
    browser_pid_ = host->pid();
    std::ifstream in(TimelinePath());
    trace_ = json::parse(in, nullptr, false);
    ASSERT_TRUE(trace_.is_object()) << "the timeline is not a JSON object";
    ASSERT_TRUE(trace_["traceEvents"].is_array());
  }

  std::filesystem::path TimelinePath() const { return temp_dir() / "run.json"; }

  std::vector<json> WithPhase(const std::string& phase) const {
    std::vector<json> events;
    for (const json& event : trace_["traceEvents"]) {
      if (event.at("ph") == phase) {
        events.push_back(event);
      }
    }
    return events;
  }

  // pid to name; (pid, tid) to name.
  std::map<int64_t, std::string> ProcessNames() const {
    std::map<int64_t, std::string> names;
    for (const json& event : WithPhase("M")) {
      if (event.at("name") == "process_name") {
        names[Int(event, "pid")] = event.at("args").at("name");
      }
    }
    return names;
  }
  std::map<std::pair<int64_t, int64_t>, std::string> ThreadNames() const {
    std::map<std::pair<int64_t, int64_t>, std::string> names;
    for (const json& event : WithPhase("M")) {
      if (event.at("name") == "thread_name") {
        names[{Int(event, "pid"), Int(event, "tid")}] =
            event.at("args").at("name");
      }
    }
    return names;
  }

  // The complete events of |pid|'s thread |thread|, in the trace's order.
  std::vector<Slice> Slices(int64_t pid, const std::string& thread) const {
    const auto names = ThreadNames();
    std::vector<Slice> slices;
    for (const json& event : WithPhase("X")) {
      const auto name = names.find({pid, Int(event, "tid")});
      if (Int(event, "pid") == pid && name != names.end() &&
          name->second == thread) {
        const int64_t start = Int(event, "ts");
        slices.push_back({event, start, start + Int(event, "dur")});
      }
    }
    return slices;
  }

  static std::vector<Slice> Named(const std::vector<Slice>& slices,
                                  const std::string& name) {
    std::vector<Slice> named;
    std::copy_if(slices.begin(), slices.end(), std::back_inserter(named),
                 [&](const Slice& s) { return s.event.at("name") == name; });
    return named;
  }

  HttpTestServer server_;
  HostRun run_;
  int64_t browser_pid_ = 0;
  json trace_;
};

TEST_F(HostTimelineTest, ARunOpensAsTracksOfProcessesAndThreads) {
  ASSERT_NE(server_.port(), 0);
  ASSERT_NO_FATAL_FAILURE(RunPage());
  EXPECT_EQ(run_.calls, (std::vector<Call>{{"getToken", "first"},
                                           {"isCefStyle", "second"},
                                           {"getToken", "timer"},
                                           {"getToken", "xhr:answer"}}));
  // The log it was made from is gone.
  for (const auto& entry : std::filesystem::directory_iterator(temp_dir())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("run.json."))
        << entry.path();
  }
  EXPECT_EQ(trace_["otherData"]["skipped_lines"], 0);

  // One browser, the host itself, and one renderer.
  const std::map<int64_t, std::string> processes = ProcessNames();
  ASSERT_EQ(processes.size(), 2u) << trace_.dump(1);
  ASSERT_EQ(processes.count(browser_pid_), 1u);
  EXPECT_EQ(processes.at(browser_pid_), "browser");
  const auto renderer = std::find_if(
      processes.begin(), processes.end(),
      [](const auto& process) { return process.second == "renderer"; });
  ASSERT_NE(renderer, processes.end()) << trace_.dump(1);
  const int64_t renderer_pid = renderer->first;

  std::map<int64_t, std::set<std::string>> threads;
  for (const auto& [thread, name] : ThreadNames()) {
    threads[thread.first].insert(name);
  }
  EXPECT_TRUE(threads[browser_pid_].contains("ui"));
  EXPECT_TRUE(threads[browser_pid_].contains("io"));
  EXPECT_TRUE(threads[renderer_pid].contains("render"));
  // Every event sits on a process of the run; the timeline runs forward.
  int64_t last_ts = 0;
  for (const json& event : trace_["traceEvents"]) {
    if (event.at("ph") == "M") {
      continue;
    }
    EXPECT_TRUE(processes.contains(Int(event, "pid"))) << event;
    EXPECT_GE(Int(event, "ts"), last_ts) << event;
    last_ts = Int(event, "ts");
  }

  // On each thread a slice that starts inside another ends inside it.
  std::set<std::pair<int64_t, int64_t>> tracks;
  for (const json& event : WithPhase("X")) {
    ASSERT_GE(Int(event, "dur"), 0) << event;
    tracks.insert({Int(event, "pid"), Int(event, "tid")});
  }
  for (const auto& [pid, tid] : tracks) {
    std::vector<Slice> open;
    for (const json& event : WithPhase("X")) {
      if (Int(event, "pid") != pid || Int(event, "tid") != tid) {
        continue;
      }
      const int64_t start = Int(event, "ts");
      const Slice slice{event, start, start + Int(event, "dur")};
      while (!open.empty() && open.back().end <= slice.start) {
        open.pop_back();
      }
      if (!open.empty()) {
        EXPECT_TRUE(Inside(slice, open.back())) << slice.event << "\noverlaps\n"
                                                << open.back().event;
      }
      open.push_back(slice);
    }
  }

  // The renderer: the page's load holds its commit and its script; the
  // timer and the XMLHttpRequest's answer come after it, on their own.
  const std::vector<Slice> render = Slices(renderer_pid, "render");
  const std::vector<Slice> loads = Named(render, "frame.load");
  ASSERT_EQ(loads.size(), 1u) << trace_.dump(1);
  const std::vector<Slice> commits = Named(render, "frame.commit");
  const std::vector<Slice> scripts = Named(render, "script.run");
  ASSERT_EQ(commits.size(), 1u);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_TRUE(Inside(commits[0], loads[0]));
  EXPECT_TRUE(Inside(scripts[0], loads[0]));
  EXPECT_LE(commits[0].end, scripts[0].start);
  const std::vector<Slice> timers = Named(render, "timer.fire");
  const std::vector<Slice> answers = Named(render, "xhr.event");
  ASSERT_EQ(timers.size(), 1u);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_LE(loads[0].end, timers[0].start);
  EXPECT_LE(timers[0].end, answers[0].start);
  EXPECT_EQ(answers[0].event["args"]["type"], "load");

  // The browser: each message's dispatch to the client on the UI thread.
  std::vector<json> dispatched;
  for (const Slice& s : Named(Slices(browser_pid_, "ui"), "process.message")) {
    dispatched.push_back(s.event["args"]["args"]);
  }
  EXPECT_EQ(dispatched, (std::vector<json>{{"getToken", "first"},
                                           {"isCefStyle", "second"},
                                           {"getToken", "timer"},
                                           {"getToken", "xhr:answer"}}));

  // Steps that wait: a begin and a later end of one id each. The renderer's
  // start ends before anything it sent was dispatched; each load holds its
  // request.
  std::map<std::string, json> begins;
  std::map<std::string, int64_t> ends;
  for (const json& event : WithPhase("b")) {
    begins[event.at("id").get<std::string>()] = event;
  }
  for (const json& event : WithPhase("e")) {
    ends[event.at("id").get<std::string>()] = Int(event, "ts");
    ASSERT_TRUE(begins.contains(event.at("id").get<std::string>())) << event;
    EXPECT_EQ(begins[event.at("id").get<std::string>()].at("name"),
              event.at("name"));
  }
  ASSERT_EQ(ends.size(), begins.size());
  std::vector<std::string> urls;
  std::optional<int64_t> renderer_started;
  for (const auto& [id, begin] : begins) {
    EXPECT_EQ(Int(begin, "pid"), browser_pid_) << begin;
    EXPECT_GE(ends[id], Int(begin, "ts")) << begin;
    if (begin.at("name") == "renderer.start") {
      EXPECT_EQ(begin["args"]["child"], renderer_pid);
      renderer_started = ends[id];
    } else if (begin.at("name") == "resource.load") {
      urls.push_back(begin["args"]["url"]);
      EXPECT_EQ(begin["args"]["status"], 200) << begin;
    }
  }
  ASSERT_TRUE(renderer_started) << trace_.dump(1);
  EXPECT_LE(*renderer_started, Slices(browser_pid_, "ui")[0].start);
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ(urls, (std::vector<std::string>{server_.Url("/data.txt"),
                                            server_.Url("/timeline.html")}));

  // Everything else is an instant of its thread, the requests among them.
  size_t requests = 0;
  for (const json& event : WithPhase("i")) {
    EXPECT_EQ(event.at("s"), "t");
    if (event.at("name") == "request") {
      ++requests;
      EXPECT_EQ(ThreadNames().at({browser_pid_, Int(event, "tid")}), "io");
    }
  }
  EXPECT_EQ(requests, 2u);
}

// A trace that cannot be written when the run ends is no success: one line
// on standard error, exit 1, and the log it was to be made from kept.
TEST_F(HostTimelineTest, ATraceThatCannotBeWrittenFailsTheRun) {
  ChildProcessIo io;
  io.stdin_pipe = true;
  io.stdout_pipe = true;
  ChildProcess* host =
      Start({"--url=" + PagePath("host_idle.html").string(), RunTimeoutSwitch(),
             "--trace=" + TimelinePath().string(), "--trace-format=chrome"},
            HostPath(), {}, io);
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->ReadStdoutLine(kTimeout)) << host->Describe();
  // Where the trace was to go is a directory by now.
  std::filesystem::remove(TimelinePath());
  std::filesystem::create_directory(TimelinePath());
  ASSERT_TRUE(host->WriteStdin(R"({"cmd":"close"})"
                               "\n"));
  host->CloseStdin();
  const HostRun run = Finish(host);
  EXPECT_EQ(run.exit_code, 1) << run.description;
  const std::string log =
      TimelinePath().string() + "." + std::to_string(host->pid()) + ".jsonl";
  EXPECT_EQ(run.stderr_text,
            "velto-host: the trace was not written: cannot "
            "write " +
                TimelinePath().string() + " (its event log is left in " + log +
                ")\n");
  const Events kept = TraceFile(log).Read();
  EXPECT_FALSE(Filter(kept, "browser.close").empty()) << Dump(kept);
}

}  // namespace
}  // namespace velto::e2e
