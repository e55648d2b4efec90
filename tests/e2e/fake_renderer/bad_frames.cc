/*
 * Builds the bytes that the fake peers send over an IPC channel: frames broken in one chosen way,
 * half a frame, and frames that are well formed but make no sense. The malformed ones are put
 * together byte by byte, while the others go through EncodeFrame. Building a frame touches no
 * socket; callers pass the bytes on, in an order of their choosing, through SendAll or a sender of
 * their own. The labels in MalformedFrames double as the mode names by which the fake renderer and
 * the tests pick a fault.
 */
#include "tests/e2e/fake_renderer/bad_frames.h"

#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "platform/common/control_messages.h"
#include "platform/common/frame_ids.h"
#include "platform/common/wire_format.h"

namespace velto::e2e {
namespace {

using ipc::EncodeFrame;
using ipc::Kind;
using ipc::Value;

constexpr char kMessageName[] = "msg_from_txrb_render";
constexpr int32_t kBrowserId = 1;

// Hand-made, so that nothing here depends on the encoder being right.
void PutU8(std::string* out, uint8_t v) {
  out->push_back(static_cast<char>(v));
}

void PutU32(std::string* out, uint32_t v) {
  // Lowest byte first, whatever the machine's own order: 1000 (0x3E8) goes out as E8 03 00 00.
  for (int i = 0; i < 4; ++i)
    out->push_back(static_cast<char>(v >> (8 * i)));
}

// The length counts UTF-16 units, not bytes, and each unit is the character followed by a zero
// high byte, so |name| must be ASCII.
void PutName(std::string* out, std::string_view name) {
  PutU32(out, static_cast<uint32_t>(name.size()));
  for (char c : name) {
    out->push_back(c);
    out->push_back('\0');
  }
}

// A process message's payload up to and including its argument count.
std::string MessageHead(uint32_t count, uint8_t kind = 1) {
  // With the 20-character name this is 1 + 4 + 4 + 40 + 4 = 53 bytes. Nothing checks |count|
  // against what the caller appends, which lets a frame lie about its arguments.
  std::string out;
  PutU8(&out, kind);
  PutU32(&out, kBrowserId);
  PutName(&out, kMessageName);
  PutU32(&out, count);
  return out;
}

// The length covers the payload alone, not its own four bytes, so an empty payload gives four zero
// bytes.
std::string Framed(const std::string& payload) {
  std::string out;
  PutU32(&out, static_cast<uint32_t>(payload.size()));
  return out + payload;
}

// Widens char by char without decoding, which is right for ASCII only.
std::u16string U16(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL: a peer that is gone is a result, not a SIGPIPE.
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    // |data| is not empty here, so 0 also counts as failure instead of looping without progress.
    if (n <= 0)
      return false;
    // A stream socket may take only part of the data; the loop goes on with the rest.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Names must stay unique and fit for a gtest parameter name. The fake renderer looks here before
// its own modes, and its "stall" mode needs "unknown_kind".
std::vector<BadFrame> MalformedFrames() {
  std::vector<BadFrame> frames;
  // No arguments are announced and none follow, so the kind byte is the sole fault.
  frames.push_back({"unknown_kind", Framed(MessageHead(0, 9))});

  std::string tag = MessageHead(1);
  PutU8(&tag, 7);
  frames.push_back({"unknown_tag", Framed(tag)});

  std::string boolean = MessageHead(1);
  PutU8(&boolean, 1);
  PutU8(&boolean, 2);
  frames.push_back({"bad_bool", Framed(boolean)});

  // A CefListValue holds no bytes, so a process message carries none.
  std::string bytes = MessageHead(1);
  PutU8(&bytes, 5);
  PutU32(&bytes, 1);
  bytes += "b";
  frames.push_back({"bytes_in_process_message", Framed(bytes)});

  // Announces a length of 1000 with two bytes left in the payload.
  std::string string = MessageHead(1);
  PutU8(&string, 4);
  PutU32(&string, 1000);
  string += "xy";
  frames.push_back({"string_past_end", Framed(string)});

  // Written without MessageHead because the name's length is itself the fault. At two bytes a unit
  // it comes to 0xFFFFFFFE bytes, which no longer fits a signed 32-bit integer.
  std::string name;
  PutU8(&name, 1);
  PutU32(&name, kBrowserId);
  PutU32(&name, 0x7FFFFFFF);
  frames.push_back({"name_past_end", Framed(name)});

  frames.push_back({"count_past_end", Framed(MessageHead(1'000'000))});
  frames.push_back({"trailing_bytes", Framed(MessageHead(0) + "xyz")});
  frames.push_back({"empty_payload", Framed("")});

  // Only the length arrives: a reader must not wait for the rest.
  std::string oversized;
  PutU32(&oversized, ipc::kMaxPayloadSize + 1);
  frames.push_back({"oversized", oversized + "abcd"});
  std::string all_ones;
  // Adding the four length bytes to this in 32 bits would wrap around to 3.
  PutU32(&all_ones, 0xFFFFFFFFu);
  frames.push_back({"length_all_ones", all_ones});
  return frames;
}

// The sender must end its stream afterwards, as both callers do; until then this is merely a frame
// still on its way.
std::string TruncatedFrame() {
  const std::string frame = PageCallFrame("getToken", "cut short");
  return frame.substr(0, frame.size() / 2);
}

std::string PageCallFrame(const std::string& function, const std::string& arg) {
  return EncodeFrame({Kind::kProcessMessage,
                      kBrowserId,
                      U16(kMessageName),
                      {U16(function), U16(arg)}});
}

std::vector<std::string> NonsenseForBrowser() {
  auto control = [](std::u16string name, std::vector<Value> args,
                    int32_t browser = kBrowserId) {
    // The encoder keeps the framing valid, so what is wrong lies in the names, ids and arguments.
    return EncodeFrame(
        {Kind::kControl, browser, std::move(name), std::move(args)});
  };
  namespace c = control;
  return {
      control(u"no.such.control", {}),
      control(c::FrameCommit::kName, {}),
      control(c::FrameCommit::kName,
              {true, 1, u"x", std::u16string(), 2.5, 0, std::monostate{}}),
      control(c::FrameCommit::kName,
              {INT32_MAX, false, u"about:blank", 0, 0, u"t", true}),
      control(c::LoadStart::kName, {std::u16string(u"not a frame id")}),
      control(c::LoadEnd::kName, {INT32_MIN}),
      control(c::LoadError::kName, {1, u"no code"}),
      control(c::Console::kName, {u"error", 7, u"src", u"line"}),
      control(c::TitleChange::kName, {}),
      control(c::HistoryGo::kName, {INT32_MIN}),
      control(c::HistoryGo::kName, {INT32_MAX}),
      control(c::BeforeUnloadResult::kName, {}),
      control(c::TitleChange::kName, {u"another browser's title"}, 999),
      EncodeFrame({Kind::kReply, kBrowserId, u"nobody asked", {77}}),
      EncodeFrame({Kind::kRequest, kBrowserId, u"no.such.request", {5}}),
      EncodeFrame({Kind::kRequest,
                   kBrowserId,
                   c::DialogRun::kName,
                   {6, 1234, u"m", u"d", u"o", false}}),
      EncodeFrame(
          {Kind::kRequest, kBrowserId, FetchRequest::kName, {8, false}}),
      EncodeFrame({Kind::kRequest, kBrowserId, FetchRequest::kName, {}}),
      // A resource type past the enumeration's last, and a body as text.
      EncodeFrame({Kind::kRequest,
                   kBrowserId,
                   FetchRequest::kName,
                   {9, u"about:blank", u"GET", ipc::Bytes{}, 999, 0, 0}}),
      EncodeFrame({Kind::kRequest,
                   kBrowserId,
                   FetchRequest::kName,
                   {10, u"about:blank", u"GET", u"body", 0, 0, 0}}),
  };
}

std::vector<std::string> NonsenseForRenderer(int32_t browser_id) {
  // The real main frame's id, so that entries using it unchanged are wrong in another field;
  // |frame| + 7 stands for a frame that is not there.
  const int32_t frame = static_cast<int32_t>(MainFrameId(browser_id));
  auto control = [](std::u16string name, std::vector<Value> args,
                    int32_t browser) {
    return EncodeFrame(
        {Kind::kControl, browser, std::move(name), std::move(args)});
  };
  namespace c = control;
  // Must be a browser the renderer does not show: BrowserDestroy below is sent to it, and its
  // getToken('stranger') must never come back as a call.
  const int32_t stranger = browser_id + 1;
  return {
      control(u"no.such.control", {}, browser_id),
      control(c::FrameNavigate::kName, {}, browser_id),
      control(c::FrameNavigate::kName, {frame + 7, u"about:blank", 0, -1},
              browser_id),
      control(c::FrameNavigate::kName, {frame, u"about:blank", 99, -1},
              browser_id),
      control(c::FrameNavigate::kName, {frame, u"about:blank", -5, -1},
              browser_id),
      control(c::FrameExecute::kName, {frame, 42, true, u"x"}, browser_id),
      control(c::FrameExecute::kName, {frame, u"getToken('stranger')", u"", 1},
              stranger),
      control(c::FrameLoadString::kName, {frame + 7, u"<p>x", u"about:x"},
              browser_id),
      control(c::BrowserDestroy::kName, {}, stranger),
      control(c::BeforeUnload::kName, {}, stranger),
      EncodeFrame({Kind::kReply, browser_id, u"nobody asked", {77}}),
      EncodeFrame({Kind::kReply, browser_id, u"no id", {}}),
      EncodeFrame({Kind::kReply, browser_id, u"not an id", {u"7"}}),
      EncodeFrame({Kind::kRequest, browser_id, u"renderers serve none", {1}}),
      EncodeFrame({Kind::kProcessMessage, stranger, u"to nobody", {}}),
  };
}

}  // namespace velto::e2e
