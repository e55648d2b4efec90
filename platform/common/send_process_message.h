// The one way a CefProcessMessage leaves either process.
#ifndef PLATFORM_COMMON_SEND_PROCESS_MESSAGE_H_
#define PLATFORM_COMMON_SEND_PROCESS_MESSAGE_H_

#include <cstdint>
#include <functional>
#include <string>

#include "include/cef_process_message.h"
#include "platform/common/ipc_channel.h"

namespace velto {

// Sends |message| as browser |browser_id|'s over |channel| (null: none yet).
// The platform's own messages go out without a copy; another
// CefProcessMessage is converted first. The wire carries null, bool, int,
// double and string arguments: a message with any other (a list, a
// dictionary, binary) is refused whole rather than sent changed. False when
// the message did not go; a refusal is reported once, here: an argument of
// another type in the event log (process.message_refused), a message too
// large for a frame (which the channel logs as ipc.error) to |tell_page|
// with the line the page's console shows. A closed channel adds nothing: the
// peer has gone, and its end is reported where it is noticed.
bool SendProcessMessage(
    CefProcessMessage& message,
    int32_t browser_id,
    ipc::Channel* channel,
    const std::function<void(const std::u16string& error)>& tell_page);

}  // namespace velto

#endif  // PLATFORM_COMMON_SEND_PROCESS_MESSAGE_H_
