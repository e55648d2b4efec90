#include "platform/common/send_process_message.h"

#include <optional>
#include <typeinfo>
#include <utility>

#include "platform/common/string_util.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/common/values_impl.h"

namespace velto {
namespace {

// Another implementation's message in the wire's values; nullopt and |error|
// naming the first argument the wire has no value for.
std::optional<ipc::Message> ConvertForWire(CefProcessMessage& message,
                                           int32_t browser_id,
                                           std::string* error) {
  ipc::Message wire;
  wire.kind = ipc::Kind::kProcessMessage;
  wire.browser_id = browser_id;
  wire.name = message.GetName().ToString16();
  CefRefPtr<CefListValue> args = message.GetArgumentList();
  const size_t size = args ? args->GetSize() : 0;
  for (size_t i = 0; i < size; ++i) {
    switch (args->GetType(i)) {
      case VTYPE_NULL:
        wire.args.emplace_back(std::monostate{});
        break;
      case VTYPE_BOOL:
        wire.args.emplace_back(args->GetBool(i));
        break;
      case VTYPE_INT:
        wire.args.emplace_back(int32_t{args->GetInt(i)});
        break;
      case VTYPE_DOUBLE:
        wire.args.emplace_back(args->GetDouble(i));
        break;
      case VTYPE_STRING:
        wire.args.emplace_back(args->GetString(i).ToString16());
        break;
      default:
        *error = "argument " + std::to_string(i) + " of " +
                 message.GetName().ToString() +
                 " is of a type a process message cannot carry";
        return std::nullopt;
    }
  }
  return wire;
}

}  // namespace

bool SendProcessMessage(
    CefProcessMessage& message,
    int32_t browser_id,
    ipc::Channel* channel,
    const std::function<void(const std::u16string& error)>& tell_page) {
  if (!channel)
    return false;
  std::optional<ipc::Message> converted;
  // ProcessMessageImpl is final: comparing the type costs less than a cast
  // that searches the hierarchy.
  auto* own = typeid(message) == typeid(ProcessMessageImpl)
                  ? static_cast<ProcessMessageImpl*>(&message)
                  : nullptr;
  if (!own) {
    std::string error;
    converted = ConvertForWire(message, browser_id, &error);
    if (!converted) {
      Trace({{"event", trace_events::kProcessMessageRefused},
             {"browser", browser_id},
             {"error", error}});
      return false;
    }
  }
  const ipc::MessageView view =
      own ? own->AsMessageView(browser_id) : ipc::MessageView(*converted);
  if (channel->Send(view))
    return true;
  const size_t size = ipc::EncodedPayloadSize(view);
  if (size > ipc::kMaxPayloadSize && tell_page) {
    tell_page(u"Process message " + std::u16string(view.name) + u" not sent: " +
              UTF8ToUTF16(ipc::OversizedError(size)));
  }
  return false;
}

}  // namespace velto
