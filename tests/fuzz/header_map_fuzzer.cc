// Any header map through the executable's OnBeforeResourceLoad: the fixed
// Accept-Language entry goes in where a multimap puts a new entry, after any
// the page sent, and every other entry stays as it was, in order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "libcef_renderer/simple_handler.h"
#include "platform/common/request_impl.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

constexpr char16_t kAcceptLanguage[] = u"Accept-Language";
constexpr char16_t kLanguages[] = u"zh-CN,zh;q=0.9,zh-TW;q=0.8,en-US,en;q=0.7";

Entries EntriesOf(const CefRequest::HeaderMap& headers) {
  Entries entries;
  for (const auto& [name, value] : headers)
    entries.emplace_back(name.ToString16(), value.ToString16());
  return entries;
}

// Where a multimap inserts: after every entry whose name sorts at or before
// the new one, names compared unit by unit.
Entries WithAcceptLanguage(const Entries& before) {
  Entries after = before;
  auto at = after.begin();
  while (at != after.end() && at->first <= kAcceptLanguage)
    ++at;
  after.insert(at, {kAcceptLanguage, kLanguages});
  return after;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CefRefPtr<SimpleHandler> handler(new SimpleHandler(false));
  FuzzedDataProvider provider(data, size);
  const bool read_only = provider.ConsumeBool();
  CefRequest::HeaderMap headers;
  while (provider.remaining_bytes() > 0) {
    CefString name(provider.ConsumeRandomLengthString());
    CefString value(provider.ConsumeRandomLengthString());
    headers.emplace(std::move(name), std::move(value));
  }
  const Entries sent = EntriesOf(headers);

  CefRefPtr<velto::RequestImpl> request(
      new velto::RequestImpl("http://a/", "GET", RT_SUB_RESOURCE, TT_EXPLICIT));
  request->SetHeaderMap(headers);
  // A request the handler may look at but not change keeps its headers.
  request->SetReadOnly(read_only);
  FUZZ_CHECK(handler->OnBeforeResourceLoad(nullptr, nullptr, request,
                                           nullptr) == RV_CONTINUE);
  CefRequest::HeaderMap out;
  request->GetHeaderMap(out);
  FUZZ_CHECK(EntriesOf(out) == (read_only ? sent : WithAcceptLanguage(sent)));
  return 0;
}
