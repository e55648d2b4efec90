// A resource request and its result as they cross between the processes.
#ifndef PLATFORM_COMMON_FETCH_H_
#define PLATFORM_COMMON_FETCH_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "include/internal/cef_types.h"
#include "platform/common/wire_format.h"

namespace velto {

// In order; one name may appear more than once.
using HeaderList = std::vector<std::pair<std::u16string, std::u16string>>;

struct FetchRequest {
  std::u16string url;
  std::u16string method = u"GET";
  HeaderList headers;
  std::string body;
  cef_resource_type_t type = RT_SUB_RESOURCE;
  // The frame that needs it; 0 when none.
  int frame_id = 0;
};

struct FetchResult {
  // 0, or a net error code (ERR_*) with its short name.
  int error = 0;
  std::u16string error_text;
  int status = 0;
  std::u16string status_text;
  std::u16string mime_type;
  HeaderList headers;
  std::string body;
  std::u16string final_url;
  // Not 0: a navigation's load waits at a redirect to |final_url| until its
  // frame answers (control::RedirectAnswer) under this number.
  int redirect_id = 0;
};

// Bytes travel as one 16-bit unit per byte.
std::u16string BytesToWire(const std::string& bytes);
std::string BytesFromWire(const std::u16string& units);

std::vector<ipc::Value> EncodeFetchRequest(const FetchRequest& request);
std::optional<FetchRequest> DecodeFetchRequest(
    const std::vector<ipc::Value>& args,
    size_t first);
std::vector<ipc::Value> EncodeFetchResult(const FetchResult& result);
std::optional<FetchResult> DecodeFetchResult(
    const std::vector<ipc::Value>& args,
    size_t first);

}  // namespace velto

#endif  // PLATFORM_COMMON_FETCH_H_
