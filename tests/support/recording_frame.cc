/*
 * Stands in for a renderer's frame: LoadString is the one call that records anything, and the
 * other load and script calls do nothing. The queries answer with constants, those of a valid,
 * focused main frame without a name or URL. Parent, browser and V8 context are null, so a handler
 * driven with this frame must not rely on them.
 */
#include "tests/support/recording_frame.h"

#include "include/cef_browser.h"
#include "include/cef_v8.h"

namespace velto::test {

RecordingFrame::RecordingFrame(Keep keep) : keep_(keep) {}

RecordingFrame::~RecordingFrame() = default;

bool RecordingFrame::IsValid() {
  return true;
}

void RecordingFrame::ViewSource() {}

void RecordingFrame::LoadRequest(CefRefPtr<CefRequest> request) {}

void RecordingFrame::LoadURL(const CefString& url) {}

void RecordingFrame::LoadString(const CefString& string_val,
                                const CefString& url) {
  // Set in both modes. It can differ from the size of the stored UTF-8 text: "é" counts 1 here and
  // takes 2 bytes in loaded_.
  last_length_ = string_val.length();
  if (keep_ == Keep::kEveryLoad)
    loaded_.emplace_back(string_val.ToString(), url);
}

void RecordingFrame::ExecuteJavaScript(const CefString& code,
                                       const CefString& script_url,
                                       int start_line) {}

bool RecordingFrame::IsMain() {
  return true;
}

bool RecordingFrame::IsFocused() {
  return true;
}

CefString RecordingFrame::GetName() {
  return CefString();
}

int64 RecordingFrame::GetIdentifier() {
  return 1;
}

CefRefPtr<CefFrame> RecordingFrame::GetParent() {
  return nullptr;
}

CefString RecordingFrame::GetURL() {
  return CefString();
}

CefRefPtr<CefBrowser> RecordingFrame::GetBrowser() {
  return nullptr;
}

CefRefPtr<CefV8Context> RecordingFrame::GetV8Context() {
  return nullptr;
}

}  // namespace velto::test
