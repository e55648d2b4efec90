// The document a frame has committed, as far as the browser process can
// vouch for it: a URL it loaded for the frame (a navigation's response) or
// handed the frame (LoadString), or about:blank and about:srcdoc, which
// take their creator's origin. A commit of any other URL (data:, or one the
// renderer names unasked) gets an opaque origin, so what the browser
// decides by origin (cookies, same-origin requests) never rests on the
// renderer's word. UI thread.
#ifndef PLATFORM_BROWSER_COMMITTED_DOCUMENT_H_
#define PLATFORM_BROWSER_COMMITTED_DOCUMENT_H_

#include <string>
#include <vector>

#include "platform/common/origin.h"

namespace velto::browser {

class CommittedDocument {
 public:
  CommittedDocument() = default;

  // The browser loaded or handed |url| to the frame: a commit of it is
  // vouched for.
  void Expect(const std::u16string& url);
  // The browser asked the frame to navigate to |url| (LoadURL, history, the
  // browser's own URL): the navigation's load has no initiator.
  void ExpectBrowserNavigation(const std::u16string& url);
  // Whether a main-frame load of |url| is the browser's own navigation;
  // each navigation answers once.
  bool TakeBrowserNavigation(const std::u16string& url);
  // The frame committed |url|; |creator| is the document that made it (its
  // parent's), or null.
  void Commit(const std::u16string& url, const CommittedDocument* creator);

  // The URL whose cookies document.cookie reads: the committed one, or for
  // about:blank its creator's. Empty unless the commit was vouched for.
  const std::u16string& cookie_url() const { return cookie_url_; }
  // Opaque until a commit.
  const Origin& origin() const { return origin_; }

 private:
  std::vector<std::u16string> expected_;
  std::vector<std::u16string> browser_navigations_;
  std::u16string cookie_url_;
  Origin origin_;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_COMMITTED_DOCUMENT_H_
