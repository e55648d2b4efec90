/*
 * Tables of cases pin down when script of one origin may read or set a named property of another
 * origin's Window or Location, and which pairs of origins count as one. Each row's URLs go through
 * O to become Origins, the row is passed to MayAccessProperty or IsSameOriginForAccess, and the
 * result is compared with the row's last column. The accessor comes first and the target second
 * throughout, and the order matters, since some settings work in one direction only. The tests
 * share only constants, so they can run in any order.
 */
#include "platform/common/cross_origin_access.h"

#include <string>

#include "gtest/gtest.h"

namespace velto {
namespace {

constexpr auto kWindow = CrossOriginObject::kWindow;
constexpr auto kLocation = CrossOriginObject::kLocation;
constexpr auto kGet = PropertyAccess::kGet;
constexpr auto kSet = PropertyAccess::kSet;
constexpr auto kAllowed = CrossOriginAnswer::kAllowed;
constexpr auto kUndefined = CrossOriginAnswer::kUndefined;
constexpr auto kDenied = CrossOriginAnswer::kDenied;

Origin O(const char* url) {
  return Origin::FromUrl(url);
}

TEST(CrossOriginAccessTest, WhatScriptReachesOfAnotherOrigin) {
  // The access function gets no frame tree to search, so child_frame tells it whether the property
  // names a child frame. The answer column holds only for two different origins; the same-origin
  // check in the loop ignores it.
  struct Case {
    CrossOriginObject object;
    const char* property;
    PropertyAccess access;
    bool child_frame;
    CrossOriginAnswer answer;
  };
  // The answer depends on the object, the exact name and the direction together. "close" may be
  // read but "Close" may not, so case counts; "postMessage" is readable on a Window but denied on
  // a Location; "then" reads as undefined, yet setting it is denied.
  const Case kCases[] = {
      // A Window's cross-origin properties, each as the HTML Standard lists
      // it.
      {kWindow, "postMessage", kGet, false, kAllowed},
      {kWindow, "postMessage", kSet, false, kDenied},
      {kWindow, "close", kGet, false, kAllowed},
      {kWindow, "closed", kGet, false, kAllowed},
      {kWindow, "closed", kSet, false, kDenied},
      {kWindow, "focus", kGet, false, kAllowed},
      {kWindow, "blur", kGet, false, kAllowed},
      {kWindow, "frames", kGet, false, kAllowed},
      {kWindow, "length", kGet, false, kAllowed},
      {kWindow, "length", kSet, false, kDenied},
      {kWindow, "opener", kGet, false, kAllowed},
      {kWindow, "opener", kSet, false, kDenied},
      {kWindow, "parent", kGet, false, kAllowed},
      {kWindow, "top", kGet, false, kAllowed},
      {kWindow, "self", kGet, false, kAllowed},
      {kWindow, "window", kGet, false, kAllowed},
      {kWindow, "window", kSet, false, kDenied},
      {kWindow, "location", kGet, false, kAllowed},
      {kWindow, "location", kSet, false, kAllowed},
      // Child frames, by index or name, only to read.
      {kWindow, "0", kGet, true, kAllowed},
      {kWindow, "ad", kGet, true, kAllowed},
      {kWindow, "0", kSet, true, kDenied},
      {kWindow, "0", kGet, false, kDenied},
      // Everything else of the page's is out of reach.
      {kWindow, "document", kGet, false, kDenied},
      {kWindow, "localStorage", kGet, false, kDenied},
      {kWindow, "name", kGet, false, kDenied},
      {kWindow, "alert", kGet, false, kDenied},
      {kWindow, "myGlobal", kSet, false, kDenied},
      {kWindow, "Close", kGet, false, kDenied},
      // Read as undefined, not a SecurityError.
      {kWindow, "then", kGet, false, kUndefined},
      {kWindow, "@@toStringTag", kGet, false, kUndefined},
      {kWindow, "@@hasInstance", kGet, false, kUndefined},
      {kWindow, "@@isConcatSpreadable", kGet, false, kUndefined},
      {kWindow, "then", kSet, false, kDenied},
      // A Location: href only to set, replace only to read (and call).
      {kLocation, "href", kSet, false, kAllowed},
      {kLocation, "href", kGet, false, kDenied},
      {kLocation, "replace", kGet, false, kAllowed},
      {kLocation, "replace", kSet, false, kDenied},
      {kLocation, "assign", kGet, false, kDenied},
      {kLocation, "reload", kGet, false, kDenied},
      {kLocation, "hash", kSet, false, kDenied},
      {kLocation, "host", kGet, false, kDenied},
      {kLocation, "toString", kGet, false, kDenied},
      {kLocation, "then", kGet, false, kUndefined},
      {kLocation, "postMessage", kGet, false, kDenied},
  };
  // Here a and b differ in host alone. a_again spells out port 443, the default for https, and has
  // another path, so it must still count as the origin of a.
  const Origin a = O("https://a.com/page");
  const Origin b = O("https://b.com/page");
  const Origin a_again = O("https://a.com:443/other");
  for (const Case& c : kCases) {
    // Names the failing row, for example "Window.closed set", because the loop's expectations all
    // share the same source lines.
    const std::string what =
        std::string(c.object == kWindow ? "Window." : "Location.") +
        c.property + (c.access == kGet ? " get" : " set");
    EXPECT_EQ(MayAccessProperty(a, b, c.object, c.property, c.access,
                                c.child_frame, OriginAccessSettings()),
              c.answer)
        << what;
    // The same origin reaches everything.
    EXPECT_EQ(MayAccessProperty(a, a_again, c.object, c.property, c.access,
                                c.child_frame, OriginAccessSettings()),
              kAllowed)
        << what;
  }
}

TEST(CrossOriginAccessTest, WhoIsTheSameOrigin) {
  // Each settings object below changes one flag from the defaults, so a row shows the effect of
  // that flag alone.
  OriginAccessSettings defaults;
  OriginAccessSettings no_web_security;
  no_web_security.web_security = false;
  OriginAccessSettings file_access;
  file_access.file_access_from_file_urls = true;
  OriginAccessSettings universal;
  universal.universal_access_from_file_urls = true;
  struct Case {
    const char* accessor;
    const char* target;
    OriginAccessSettings settings;
    bool same;
  };
  // Scheme, host and port must all match: port 80 is implied by http, while 8080, https or a
  // subdomain sets the two apart. The universal setting lets a file page reach an http page but
  // not the reverse. The last row builds two origins from one data: URL, and they stay distinct.
  const Case kCases[] = {
      {"http://a.com/", "http://a.com:80/x", defaults, true},
      {"http://a.com/", "https://a.com/", defaults, false},
      {"http://a.com/", "http://a.com:8080/", defaults, false},
      {"http://x.a.com/", "http://a.com/", defaults, false},
      {"http://a.com/", "http://b.com/", no_web_security, true},
      {"data:,x", "http://b.com/", no_web_security, true},
      // Two file pages are apart unless a setting joins them.
      {"file:///a.html", "file:///a.html", defaults, false},
      {"file:///a.html", "file:///b.html", file_access, true},
      {"file:///a.html", "http://b.com/", file_access, false},
      {"file:///a.html", "http://b.com/", universal, true},
      {"http://b.com/", "file:///a.html", universal, false},
      {"data:,x", "data:,x", defaults, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IsSameOriginForAccess(O(c.accessor), O(c.target), c.settings),
              c.same)
        << c.accessor << " -> " << c.target;
    // "document" is denied across origins, so the answer here turns on sameness alone; a property
    // such as "close" would be allowed either way and prove nothing.
    EXPECT_EQ(MayAccessProperty(O(c.accessor), O(c.target), kWindow, "document",
                                kGet, false, c.settings),
              c.same ? kAllowed : kDenied)
        << c.accessor << " -> " << c.target;
  }
  // One opaque origin passed as both arguments is the same as itself, unlike the two built
  // separately in the data: row.
  const Origin opaque;
  EXPECT_TRUE(IsSameOriginForAccess(opaque, opaque, defaults));
}

TEST(CrossOriginAccessTest, ErrorNamesTheAccessor) {
  // The message carries the origin, not the URL: the path is dropped, while port 81 stays because
  // it is not the default for http.
  EXPECT_EQ(CrossOriginAccessError(O("http://a.com:81/x")),
            "Blocked a frame with origin \"http://a.com:81\" from accessing a "
            "cross-origin frame.");
  // A file page's origin is written as "null", so its path does not appear in the message.
  EXPECT_EQ(CrossOriginAccessError(O("file:///a.html")),
            "Blocked a frame with origin \"null\" from accessing a "
            "cross-origin frame.");
}

}  // namespace
}  // namespace velto
