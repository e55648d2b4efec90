/*
 * Keeps one browser's frames in this process and passes its history moves and process messages to
 * the browser process. The main frame is created with the browser and sits in the same id-ordered
 * map as the child frames, which come and go with their parents' documents. What the renderer
 * cannot know, such as whether history can go back, gets a fixed answer. Once detached, a browser
 * has no frames in the map, creates none and sends no process message.
 */
#include "platform/renderer/render_browser.h"

#include <utility>

#include "include/cef_v8.h"
#include "platform/common/control_codec.h"
#include "platform/common/control_messages.h"
#include "platform/common/frame_ids.h"
#include "platform/common/send_process_message.h"
#include "platform/renderer/render_process.h"

namespace velto::renderer {
namespace {

void SendHistoryGo(int browser_id, int offset) {
  if (RenderProcess* process = RenderProcess::Get())
    process->Send(control::ToControl(browser_id, control::HistoryGo{offset}));
}

// Where the script that sent the message stands, as console.error gives it.
void CallerPosition(std::u16string* source, int* line) {
  // One frame is enough, as only the top one is read.
  CefRefPtr<CefV8StackTrace> trace = CefV8StackTrace::GetCurrent(1);
  CefRefPtr<CefV8StackFrame> top =
      trace && trace->GetFrameCount() > 0 ? trace->GetFrame(0) : nullptr;
  // With no script running the outputs stay as they were, so callers set them first.
  if (!top)
    return;
  *source = top->GetScriptNameOrSourceURL().ToString16();
  *line = top->GetLineNumber();
}

}  // namespace

RenderBrowser::RenderBrowser(int id, bool is_popup, bool script_enabled)
    : id_(id),
      is_popup_(is_popup),
      script_enabled_(script_enabled),
      main_frame_(new RenderFrame(this, nullptr, MainFrameId(id), u"")) {
  frames_[main_frame_->GetIdentifier()] = main_frame_;
}

CefRefPtr<RenderFrame> RenderBrowser::FindFrame(int64 id) const {
  auto it = frames_.find(id);
  return it == frames_.end() ? nullptr : it->second;
}

CefRefPtr<RenderFrame> RenderBrowser::CreateChildFrame(
    RenderFrame* parent,
    const std::u16string& name) {
  // Detach has already released every frame; one added now would miss that.
  if (detached_)
    return nullptr;
  // The number only grows, so the id of a removed frame is not given out again.
  CefRefPtr<RenderFrame> frame(new RenderFrame(
      this, parent, ChildFrameId(id_, next_frame_number_++), name));
  frames_[frame->GetIdentifier()] = frame;
  return frame;
}

void RenderBrowser::ForgetFrame(int64 id) {
  frames_.erase(id);
}

// The flag goes up first, so client code run by the release can neither re-enter here nor add
// frames. Releasing the main document then takes the child frames out of the map through
// ForgetFrame, and it must finish before the loop, which cannot have entries erased under it.
void RenderBrowser::Detach() {
  if (detached_)
    return;
  detached_ = true;
  main_frame_->ReleaseDocument();
  for (auto& [id, frame] : frames_)
    frame->Detach();
  frames_.clear();
}

CefRefPtr<CefBrowserHost> RenderBrowser::GetHost() {
  return nullptr;
}

// History lives in the browser process; the renderer only asks.
bool RenderBrowser::CanGoBack() {
  return false;
}

void RenderBrowser::GoBack() {
  SendHistoryGo(id_, -1);
}

bool RenderBrowser::CanGoForward() {
  return false;
}

void RenderBrowser::GoForward() {
  SendHistoryGo(id_, 1);
}

bool RenderBrowser::IsLoading() {
  return false;
}

void RenderBrowser::Reload() {
  // Offset 0 asks for the current entry again, as history.go(0) does.
  SendHistoryGo(id_, 0);
}

void RenderBrowser::ReloadIgnoreCache() {
  Reload();
}

void RenderBrowser::StopLoad() {}

int RenderBrowser::GetIdentifier() {
  return id_;
}

bool RenderBrowser::IsSame(CefRefPtr<CefBrowser> that) {
  // Compared by id, so another object for the same browser counts as the same.
  return that && that->GetIdentifier() == id_;
}

bool RenderBrowser::IsPopup() {
  return is_popup_;
}

bool RenderBrowser::HasDocument() {
  return main_frame_->HasDocument();
}

CefRefPtr<CefFrame> RenderBrowser::GetMainFrame() {
  return main_frame_;
}

CefRefPtr<CefFrame> RenderBrowser::GetFocusedFrame() {
  return main_frame_;
}

CefRefPtr<CefFrame> RenderBrowser::GetFrame(int64 identifier) {
  return FindFrame(identifier);
}

CefRefPtr<CefFrame> RenderBrowser::GetFrame(const CefString& name) {
  if (name.empty())
    return main_frame_;
  // When two frames share a name, the one with the lower id is found, as the map is ordered by id.
  for (const auto& [id, frame] : frames_) {
    if (frame->GetName() == name)
      return frame;
  }
  return nullptr;
}

size_t RenderBrowser::GetFrameCount() {
  return frames_.size();
}

void RenderBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers.clear();
  for (const auto& [id, frame] : frames_)
    identifiers.push_back(id);
}

void RenderBrowser::GetFrameNames(std::vector<CefString>& names) {
  names.clear();
  for (const auto& [id, frame] : frames_)
    names.push_back(frame->GetName());
}

bool RenderBrowser::SendProcessMessage(CefProcessId target_process,
                                       CefRefPtr<CefProcessMessage> message) {
  RenderProcess* process = RenderProcess::Get();
  if (target_process != PID_BROWSER || !message || detached_ || !process)
    return false;
  return velto::SendProcessMessage(
      *message, id_, &process->channel(),
      [this](const std::u16string& error) { TellSendingFrame(error); });
}

void RenderBrowser::TellSendingFrame(const std::u16string& error) {
  // A page must not lose a call without a word: the frame whose script sent
  // it hears why on its console.
  CefRefPtr<RenderFrame> frame = main_frame_;
  // FindFrame knows this browser's frames only. With no script running, or a context whose frame
  // is not found here, the main frame's console gets the error.
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefRefPtr<CefFrame> current = context ? context->GetFrame() : nullptr;
  if (CefRefPtr<RenderFrame> found =
          current ? FindFrame(current->GetIdentifier()) : nullptr)
    frame = found;
  std::u16string source;
  int line = 0;
  CallerPosition(&source, &line);
  frame->AddConsoleMessage(ConsoleLevel::kError, error, source, line);
}

}  // namespace velto::renderer
