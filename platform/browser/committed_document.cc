/*
 * Works out the origin and cookie URL of a frame's document from notes taken beforehand. Expect
 * must come before the Commit it vouches for, since Commit uses up one matching note. Navigations
 * the browser started are kept in a second list, so taking one leaves the first list as it was.
 */
#include "platform/browser/committed_document.h"

#include <algorithm>

#include "platform/common/ascii.h"

namespace velto::browser {
namespace {

// A frame navigates one URL at a time; a few more cover a LoadString that
// crosses a navigation on its way.
constexpr size_t kMaxExpected = 8;

// Past eight notes the oldest is dropped. A URL noted twice is kept twice, so it can be taken
// twice.
void Remember(std::vector<std::u16string>& urls, const std::u16string& url) {
  urls.push_back(url);
  if (urls.size() > kMaxExpected) {
    urls.erase(urls.begin());
  }
}

bool Take(std::vector<std::u16string>& urls, const std::u16string& url) {
  auto it = std::find(urls.begin(), urls.end(), url);
  if (it == urls.end()) {
    return false;
  }
  urls.erase(it);
  return true;
}

bool IsAboutBlankOrSrcdoc(const std::u16string& url) {
  std::u16string lower = ToLowerAscii(url);
  lower = lower.substr(0, lower.find_first_of(u"?#"));
  return lower == u"about:blank" || lower == u"about:srcdoc";
}

}  // namespace

void CommittedDocument::Expect(const std::u16string& url) {
  Remember(expected_, url);
}

void CommittedDocument::ExpectBrowserNavigation(const std::u16string& url) {
  Remember(browser_navigations_, url);
}

bool CommittedDocument::TakeBrowserNavigation(const std::u16string& url) {
  return Take(browser_navigations_, url);
}

// Each branch sets both fields, so nothing of the previous document is left. An unexpected
// about:blank with no creator falls through to the opaque origin.
void CommittedDocument::Commit(const std::u16string& url,
                               const CommittedDocument* creator) {
  if (Take(expected_, url)) {
    cookie_url_ = url;
    origin_ = Origin::FromUrl(url);
  } else if (IsAboutBlankOrSrcdoc(url) && creator) {
    cookie_url_ = creator->cookie_url_;
    origin_ = creator->origin_;
  } else {
    cookie_url_.clear();
    origin_ = Origin();
  }
}

}  // namespace velto::browser
