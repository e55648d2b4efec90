// A resource request and its result as they cross between the processes: a
// request (kRequest) of the renderer and the browser's reply, encoded as
// every other message is (control_codec.h), bodies as bytes.
#ifndef PLATFORM_COMMON_FETCH_H_
#define PLATFORM_COMMON_FETCH_H_

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "include/internal/cef_types.h"
#include "platform/common/control_codec.h"

namespace velto {

// In order; one name may appear more than once.
using HeaderList = std::vector<std::pair<std::u16string, std::u16string>>;

// Whether a request sends cookies and takes those of its response, as the
// Fetch Standard's credentials modes: never, only to its document's own
// origin, or always.
enum class CredentialsMode { kOmit, kSameOrigin, kInclude };

// How a request treats another origin, as the Fetch Standard's modes: a
// frame's navigation; only its document's own origin; anything, unread
// (a script, an image); or anything the other origin's CORS headers allow
// (XMLHttpRequest). The browser decides the mode a load runs in by its
// type and takes the renderer's word only where that is stricter.
enum class RequestMode { kNavigate, kSameOrigin, kNoCors, kCors };

struct FetchRequest {
  static constexpr char16_t kName[] = u"resource.fetch";
  std::u16string url;
  std::u16string method = u"GET";
  HeaderList headers;
  std::string body;
  cef_resource_type_t type = RT_SUB_RESOURCE;
  // The frame that needs it; 0 when none.
  int frame_id = 0;
  // Navigations and the document's own scripts, images and style sheets
  // include them; so does an XMLHttpRequest withCredentials.
  CredentialsMode credentials = CredentialsMode::kSameOrigin;
  RequestMode mode = RequestMode::kNoCors;
  static constexpr auto Fields() {
    return std::make_tuple(&FetchRequest::url, &FetchRequest::method,
                           &FetchRequest::body, &FetchRequest::type,
                           &FetchRequest::frame_id, &FetchRequest::credentials,
                           &FetchRequest::mode, &FetchRequest::headers);
  }
};

// The reply to a FetchRequest, and to a control::RedirectAnswer.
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
  // Whether every URL the load went through was of the asking document's
  // origin: a script that was not runs with its errors muted.
  bool cors_same_origin = false;
  // For the asking document's console, in Chromium's words: why the
  // browser refused the load (a CORS failure, a local file, mixed
  // content), or what it let through that it warns of. Empty when nothing.
  std::u16string console_error;
  std::u16string console_warning;
  static constexpr auto Fields() {
    return std::make_tuple(
        &FetchResult::error, &FetchResult::error_text, &FetchResult::status,
        &FetchResult::status_text, &FetchResult::mime_type,
        &FetchResult::final_url, &FetchResult::redirect_id,
        &FetchResult::cors_same_origin, &FetchResult::console_error,
        &FetchResult::console_warning, &FetchResult::body,
        &FetchResult::headers);
  }
};

namespace control {

template <>
struct FieldCodec<cef_resource_type_t>
    : EnumFieldCodec<cef_resource_type_t, RT_MAIN_FRAME, RT_SERVICE_WORKER> {};

template <>
struct FieldCodec<CredentialsMode> : EnumFieldCodec<CredentialsMode,
                                                    CredentialsMode::kOmit,
                                                    CredentialsMode::kInclude> {
};

template <>
struct FieldCodec<RequestMode>
    : EnumFieldCodec<RequestMode, RequestMode::kNavigate, RequestMode::kCors> {
};

}  // namespace control
}  // namespace velto

#endif  // PLATFORM_COMMON_FETCH_H_
