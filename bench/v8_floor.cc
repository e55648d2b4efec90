// velto_v8_floor: the floor under the renderer's start-up and its memory per
// context, with nothing of the platform: V8 from the same libnode, one
// isolate, bare contexts. Prints one JSON line.
//
//   velto_v8_floor               {"mono_us":T} once the first context exists
//                                (the steady clock, as the event log's)
//   velto_v8_floor --contexts=N  resident sizes with 1 and N contexts alive
//                                and after they are released, in KiB
#include <libplatform/libplatform.h>
#include <v8.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

constexpr char kContextsSwitch[] = "--contexts=";

int64_t MonotonicMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:"))
      return std::atoll(line.c_str() + 6);
  }
  return -1;
}

void CollectGarbage(v8::Isolate* isolate) {
  for (int i = 0; i < 4; ++i)
    isolate->LowMemoryNotification();
}

nlohmann::ordered_json MeasureContexts(v8::Isolate* isolate, int count) {
  std::vector<v8::Global<v8::Context>> contexts;
  auto add = [&] {
    v8::HandleScope handle_scope(isolate);
    contexts.emplace_back(isolate, v8::Context::New(isolate));
  };
  add();
  CollectGarbage(isolate);
  const int64_t one = ResidentKib();
  while (static_cast<int>(contexts.size()) < count)
    add();
  CollectGarbage(isolate);
  const int64_t all = ResidentKib();
  contexts.resize(1);
  CollectGarbage(isolate);
  const int64_t released = ResidentKib();
  nlohmann::ordered_json result;
  result["contexts"] = count;
  result["rss_kib_1"] = one;
  result["rss_kib_n"] = all;
  result["rss_kib_released"] = released;
  result["per_context_kib"] =
      count > 1 ? static_cast<double>(all - one) / (count - 1) : 0.0;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  int contexts = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.starts_with(kContextsSwitch)) {
      contexts = std::atoi(argv[i] + sizeof(kContextsSwitch) - 1);
    } else {
      std::fprintf(stderr, "usage: velto_v8_floor [--contexts=N]\n");
      return 2;
    }
  }

  std::unique_ptr<v8::Platform> platform = v8::platform::NewDefaultPlatform();
  v8::V8::InitializePlatform(platform.get());
  v8::V8::Initialize();
  std::unique_ptr<v8::ArrayBuffer::Allocator> allocator(
      v8::ArrayBuffer::Allocator::NewDefaultAllocator());
  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = allocator.get();
  v8::Isolate* isolate = v8::Isolate::New(params);

  nlohmann::ordered_json line;
  {
    v8::Isolate::Scope isolate_scope(isolate);
    if (contexts > 0) {
      line = MeasureContexts(isolate, contexts);
    } else {
      v8::HandleScope handle_scope(isolate);
      v8::Local<v8::Context> context = v8::Context::New(isolate);
      v8::Context::Scope context_scope(context);
      line["mono_us"] = MonotonicMicroseconds();
    }
  }
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
  // The process ends here either way; tearing V8 down is not measured.
  std::_Exit(0);
}
