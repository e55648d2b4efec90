#include "tools/velto-host/chrome_trace.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

namespace velto::host {
namespace {

using nlohmann::json;

// The log's own bookkeeping; everything else of an event is its "args".
constexpr const char* kLogFields[] = {"event",   "pid",      "tid",    "thread",
                                      "mono_us", "start_us", "dur_us", "async"};
constexpr int kCompleteGroup = 0;
constexpr int kOtherGroup = 1;

std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<int64_t> Integer(const json& event, const char* key) {
  const auto it = event.find(key);
  if (it == event.end() || !it->is_number_integer()) {
    return std::nullopt;
  }
  return it->get<int64_t>();
}

// "resource" for "resource.load": Chrome's viewers filter by category.
std::string Category(const std::string& name) {
  return name.substr(0, name.find('.'));
}

json Args(const json& event) {
  json args = json::object();
  for (const auto& [key, value] : event.items()) {
    if (std::find(std::begin(kLogFields), std::end(kLogFields), key) ==
        std::end(kLogFields)) {
      args[key] = value;
    }
  }
  return args;
}

json Metadata(const char* name,
              int64_t pid,
              int64_t tid,
              const char* key,
              json value) {
  return {{"name", name},
          {"ph", "M"},
          {"pid", pid},
          {"tid", tid},
          {"args", {{key, std::move(value)}}}};
}

}  // namespace

ChromeTrace::ChromeTrace() = default;

ChromeTrace::~ChromeTrace() = default;

void ChromeTrace::AddLog(std::string_view log) {
  while (!log.empty()) {
    const size_t end = log.find('\n');
    AddLine(log.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    log.remove_prefix(end + 1);
  }
}

void ChromeTrace::AddLine(std::string_view line) {
  const size_t line_number = lines_++;
  if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
    return;
  }
  const json event = json::parse(line, nullptr, false);
  if (!event.is_object()) {
    ++skipped_lines_;
    return;
  }
  const auto name = event.find("event");
  const std::optional<int64_t> pid = Integer(event, "pid");
  const std::optional<int64_t> at = Integer(event, "mono_us");
  if (name == event.end() || !name->is_string() || !pid || !at) {
    ++skipped_lines_;
    return;
  }
  NoteProcess(*pid);
  // A log from before threads were logged: the process's main thread.
  const int64_t tid = Integer(event, "tid").value_or(*pid);
  if (const auto thread = event.find("thread");
      thread != event.end() && thread->is_string()) {
    thread_names_[{*pid, tid}] = thread->get<std::string>();
  }
  const std::string event_name = name->get<std::string>();
  if (event_name == "process.start") {
    launchers_.insert(*pid);
    if (const std::optional<int64_t> child = Integer(event, "child")) {
      const auto type = event.find("type");
      child_types_[*child] = type != event.end() && type->is_string()
                                 ? type->get<std::string>()
                                 : "child";
    }
  }

  json out = {{"name", event_name},
              {"cat", Category(event_name)},
              {"pid", *pid},
              {"tid", tid}};
  const std::optional<int64_t> start = Integer(event, "start_us");
  const std::optional<int64_t> duration = Integer(event, "dur_us");
  // Room for a step's end right after its start.
  const auto order = 2 * static_cast<int64_t>(line_number);
  // A step whose times do not read as one is kept as an instant: what it
  // says is not lost.
  if (!start || !duration || *duration < 0) {
    out["ph"] = "i";
    out["s"] = "t";
    out["ts"] = *at;
    out["args"] = Args(event);
    entries_.push_back({*at, kOtherGroup, 0, order, Dump(out)});
    return;
  }
  if (const auto async = event.find("async");
      async != event.end() && *async == true) {
    const std::string id = std::to_string(next_async_id_++);
    out["id"] = id;
    out["ph"] = "b";
    out["ts"] = *start;
    out["args"] = Args(event);
    entries_.push_back({*start, kOtherGroup, 0, order, Dump(out)});
    out.erase("args");
    out["ph"] = "e";
    out["ts"] = *start + *duration;
    entries_.push_back(
        {*start + *duration, kOtherGroup, 0, order + 1, Dump(out)});
    return;
  }
  out["ph"] = "X";
  out["ts"] = *start;
  out["dur"] = *duration;
  out["args"] = Args(event);
  // A step is logged when it ends, after the steps it holds: of two that
  // start and end at the same microsecond the later line holds the other.
  entries_.push_back({*start, kCompleteGroup, -*duration, -order, Dump(out)});
}

void ChromeTrace::NoteProcess(int64_t pid) {
  if (std::find(pids_.begin(), pids_.end(), pid) == pids_.end()) {
    pids_.push_back(pid);
  }
}

std::string ChromeTrace::Serialize() const {
  std::ostringstream out;
  WriteTo(out);
  return out.str();
}

void ChromeTrace::WriteTo(std::ostream& out) const {
  std::vector<std::string> metadata;
  // The browser first, then the children as they appeared.
  std::vector<int64_t> processes = pids_;
  std::stable_partition(processes.begin(), processes.end(), [&](int64_t pid) {
    return launchers_.contains(pid) && !child_types_.contains(pid);
  });
  for (size_t i = 0; i < processes.size(); ++i) {
    const int64_t pid = processes[i];
    std::string name = "process";
    if (const auto child = child_types_.find(pid);
        child != child_types_.end()) {
      name = child->second;
    } else if (launchers_.contains(pid)) {
      name = "browser";
    }
    metadata.push_back(Dump(Metadata("process_name", pid, 0, "name", name)));
    metadata.push_back(Dump(Metadata("process_sort_index", pid, 0, "sort_index",
                                     static_cast<int64_t>(i))));
  }
  for (const auto& [thread, name] : thread_names_) {
    metadata.push_back(Dump(
        Metadata("thread_name", thread.first, thread.second, "name", name)));
  }

  std::vector<const Entry*> sorted;
  sorted.reserve(entries_.size());
  for (const Entry& entry : entries_) {
    sorted.push_back(&entry);
  }
  std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
    return std::tie(a->ts, a->group, a->longest_first, a->order) <
           std::tie(b->ts, b->group, b->longest_first, b->order);
  });

  out << "{\"traceEvents\":[";
  bool first = true;
  auto append = [&](const std::string& event) {
    if (!first) {
      out << ",\n";
    }
    first = false;
    out << event;
  };
  for (const std::string& event : metadata) {
    append(event);
  }
  for (const Entry* entry : sorted) {
    append(entry->json);
  }
  out << "],\n\"displayTimeUnit\":\"ms\",\"otherData\":"
      << Dump({{"source", "velto event log"},
               {"lines", lines_},
               {"skipped_lines", skipped_lines_}})
      << "}\n";
}

}  // namespace velto::host
