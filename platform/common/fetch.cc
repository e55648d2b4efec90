/*
 * Flattens fetch requests and results into lists of typed values and rebuilds them on the other
 * side. Nothing in a list names a field, only its position and type do, so each encoder and its
 * decoder must keep the same order, with the headers last. Decoders begin at |first|, past leading
 * arguments such as a request id, and give nullopt if a value is absent, has another type or is
 * left over.
 */
#include "platform/common/fetch.h"

namespace velto {
namespace {

// Reads typed values off an argument list, failing on the first mismatch.
class ArgReader {
 public:
  // Keeps a reference, so |args| must outlive the reader. A |first| past the end makes the first
  // Read fail.
  ArgReader(const std::vector<ipc::Value>& args, size_t first)
      : args_(args), next_(first) {}

  // The stored type must be exactly T; nothing is converted. The position moves on even after a
  // mismatch, so a failed value cannot be retried as another type.
  template <class T>
  bool Read(T* out) {
    if (next_ >= args_.size())
      return false;
    const T* value = std::get_if<T>(&args_[next_++]);
    if (!value)
      return false;
    *out = *value;
    return true;
  }

  bool ReadHeaders(HeaderList* headers) {
    int32_t count = 0;
    // The count is checked against what is left before any header is read: 3 headers need 6
    // values, so 5 left is refused. The subtraction cannot wrap, as a successful Read leaves next_
    // at most at the size.
    if (!Read(&count) || count < 0 ||
        static_cast<size_t>(count) * 2 > args_.size() - next_)
      return false;
    for (int32_t i = 0; i < count; ++i) {
      std::u16string name;
      std::u16string value;
      if (!Read(&name) || !Read(&value))
        return false;
      headers->emplace_back(std::move(name), std::move(value));
    }
    return true;
  }

  bool done() const { return next_ == args_.size(); }

 private:
  const std::vector<ipc::Value>& args_;
  size_t next_;
};

// Two headers become five values: the count, then name and value of each in order.
void AppendHeaders(const HeaderList& headers, std::vector<ipc::Value>* args) {
  args->push_back(static_cast<int32_t>(headers.size()));
  for (const auto& [name, value] : headers) {
    args->push_back(name);
    args->push_back(value);
  }
}

}  // namespace

std::u16string BytesToWire(const std::string& bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  // Going through unsigned char keeps byte 0xE9 as unit 0x00E9; a signed char would extend to
  // 0xFFE9.
  for (unsigned char byte : bytes)
    units.push_back(byte);
  return units;
}

std::string BytesFromWire(const std::u16string& units) {
  std::string bytes;
  bytes.reserve(units.size());
  // Only the low eight bits survive, which restores exactly what BytesToWire wrote.
  for (char16_t unit : units)
    bytes.push_back(static_cast<char>(unit & 0xff));
  return bytes;
}

std::vector<ipc::Value> EncodeFetchRequest(const FetchRequest& request) {
  std::vector<ipc::Value> args = {request.url, request.method,
                                  BytesToWire(request.body),
                                  static_cast<int32_t>(request.type),
                                  static_cast<int32_t>(request.frame_id)};
  AppendHeaders(request.headers, &args);
  return args;
}

std::optional<FetchRequest> DecodeFetchRequest(
    const std::vector<ipc::Value>& args,
    size_t first) {
  ArgReader reader(args, first);
  FetchRequest request;
  std::u16string body;
  int32_t type = 0;
  int32_t frame_id = 0;
  // The || chain reads in the encoder's order and stops at the first failure. The range of |type|
  // is tested after it was read and before the cast to the enum below.
  if (!reader.Read(&request.url) || !reader.Read(&request.method) ||
      !reader.Read(&body) || !reader.Read(&type) || !reader.Read(&frame_id) ||
      !reader.ReadHeaders(&request.headers) || !reader.done() || type < 0 ||
      type > RT_SERVICE_WORKER)
    return std::nullopt;
  request.body = BytesFromWire(body);
  request.type = static_cast<cef_resource_type_t>(type);
  request.frame_id = frame_id;
  return request;
}

std::vector<ipc::Value> EncodeFetchResult(const FetchResult& result) {
  std::vector<ipc::Value> args = {static_cast<int32_t>(result.error),
                                  result.error_text,
                                  static_cast<int32_t>(result.status),
                                  result.status_text,
                                  result.mime_type,
                                  result.final_url,
                                  static_cast<int32_t>(result.redirect_id),
                                  BytesToWire(result.body)};
  AppendHeaders(result.headers, &args);
  return args;
}

std::optional<FetchResult> DecodeFetchResult(
    const std::vector<ipc::Value>& args,
    size_t first) {
  ArgReader reader(args, first);
  FetchResult result;
  // Numbers are read into int32_t locals because Read matches that exact type, the one the encoder
  // casts to.
  int32_t error = 0;
  int32_t status = 0;
  int32_t redirect_id = 0;
  std::u16string body;
  if (!reader.Read(&error) || !reader.Read(&result.error_text) ||
      !reader.Read(&status) || !reader.Read(&result.status_text) ||
      !reader.Read(&result.mime_type) || !reader.Read(&result.final_url) ||
      !reader.Read(&redirect_id) || !reader.Read(&body) ||
      !reader.ReadHeaders(&result.headers) || !reader.done())
    return std::nullopt;
  result.error = error;
  result.status = status;
  result.redirect_id = redirect_id;
  result.body = BytesFromWire(body);
  return result;
}

}  // namespace velto
