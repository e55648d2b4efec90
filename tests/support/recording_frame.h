// A frame that keeps what a handler asks it to load, for tests, benchmarks
// and fuzz targets that drive a handler without a renderer.
#ifndef TESTS_SUPPORT_RECORDING_FRAME_H_
#define TESTS_SUPPORT_RECORDING_FRAME_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "include/cef_frame.h"

namespace velto::test {

class RecordingFrame : public CefFrame {
 public:
  // What LoadString keeps of each call.
  enum class Keep {
    kEveryLoad,
    // Only the last document's length: a timed loop then pays for no copy,
    // and memory does not grow with the iterations.
    kLastLength,
  };

  explicit RecordingFrame(Keep keep = Keep::kEveryLoad);
  RecordingFrame(const RecordingFrame&) = delete;
  RecordingFrame& operator=(const RecordingFrame&) = delete;

  // Each LoadString call as (document in UTF-8, URL); empty with kLastLength.
  const std::vector<std::pair<std::string, CefString>>& loaded() const {
    return loaded_;
  }
  // In UTF-16 units; 0 before the first LoadString.
  size_t last_length() const { return last_length_; }

  // CefFrame methods:
  bool IsValid() override;
  void ViewSource() override;
  void LoadRequest(CefRefPtr<CefRequest> request) override;
  void LoadURL(const CefString& url) override;
  void LoadString(const CefString& string_val, const CefString& url) override;
  void ExecuteJavaScript(const CefString& code,
                         const CefString& script_url,
                         int start_line) override;
  bool IsMain() override;
  bool IsFocused() override;
  CefString GetName() override;
  int64 GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override;

 private:
  // Reference counted: only Release() deletes it.
  ~RecordingFrame() override;

  const Keep keep_;
  std::vector<std::pair<std::string, CefString>> loaded_;
  size_t last_length_ = 0;

  IMPLEMENT_REFCOUNTING(RecordingFrame);
};

}  // namespace velto::test

#endif  // TESTS_SUPPORT_RECORDING_FRAME_H_
