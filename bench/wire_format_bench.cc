// The cost of one script call on the wire: the message a call of
// getToken("...", onToken) becomes, encoded and decoded again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/common/values_impl.h"
#include "platform/common/wire_format.h"

namespace {

// Builds the message through the same CEF-facing classes a real call uses; argument_length sets
// the size of the middle argument only.
velto::ipc::Message ScriptCallMessage(size_t argument_length) {
  CefRefPtr<velto::ProcessMessageImpl> message(
      new velto::ProcessMessageImpl(u"msg_from_txrb_render"));
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetString(0, "getToken");
  args->SetString(1, std::string(argument_length, 'x'));
  args->SetString(2, "onToken");
  const velto::ipc::MessageView view = message->AsMessageView(1);
  // Copies the name and arguments into owning containers, so the result does not lean on the local
  // message behind the view.
  return {view.kind, view.browser_id, std::u16string(view.name),
          std::vector<velto::ipc::Value>(view.args.begin(), view.args.end())};
}

void BM_EncodeScriptCall(benchmark::State& state) {
  // Built before the loop, so only the encoding is timed.
  const velto::ipc::Message message = ScriptCallMessage(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(velto::ipc::EncodeFrame(message));
}
BENCHMARK(BM_EncodeScriptCall)->Arg(16)->Arg(4096);

void BM_DecodeScriptCall(benchmark::State& state) {
  const std::string frame =
      velto::ipc::EncodeFrame(ScriptCallMessage(state.range(0)));
  for (auto _ : state) {
    // A new decoder each time starts with no leftover bytes; its construction and the Append are
    // part of the measured cost.
    velto::ipc::FrameDecoder decoder;
    decoder.Append(frame);
    velto::ipc::Message message;
    benchmark::DoNotOptimize(decoder.Next(&message));
  }
  // Counts whole encoded frames, not just the argument's characters.
  state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(BM_DecodeScriptCall)->Arg(16)->Arg(4096);

}  // namespace
