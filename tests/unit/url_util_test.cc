/*
 * Table-driven checks of the URL helpers: a reference is resolved against a base, a scheme is read
 * off a URL, and file URLs are turned into paths and back. Rows are compared with EXPECT_EQ, so
 * one bad row does not hide those after it. An empty result means that there is no answer, as for
 * a relative reference on about:blank or a relative path. The last test chains the two file
 * conversions, so their escaping rules have to agree.
 */
#include "platform/common/url_util.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"

namespace velto {
namespace {

// An empty |expected| means that the reference cannot be resolved. An empty |reference| is valid
// input: on an http base it gives the base without its fragment.
struct ResolveCase {
  const char16_t* base;
  const char16_t* reference;
  const char16_t* expected;
};

// The normal and abnormal examples of RFC 3986 section 5.4.
constexpr char16_t kRfcBase[] = u"http://a/b/c/d;p?q";

// The base's last segment, "d;p", is dropped before merging and dot segments are removed
// afterwards: "../g" becomes /b/c/../g and so /b/g. Climbing stops at the root, so "../../../../g"
// gives /g. Dots after '?' or '#' are left alone.
TEST(UrlUtilTest, ResolvesRfcExamples) {
  const ResolveCase kCases[] = {
      {kRfcBase, u"g:h", u"g:h"},
      {kRfcBase, u"g", u"http://a/b/c/g"},
      {kRfcBase, u"./g", u"http://a/b/c/g"},
      {kRfcBase, u"g/", u"http://a/b/c/g/"},
      {kRfcBase, u"/g", u"http://a/g"},
      {kRfcBase, u"//g", u"http://g/"},
      {kRfcBase, u"?y", u"http://a/b/c/d;p?y"},
      {kRfcBase, u"g?y", u"http://a/b/c/g?y"},
      {kRfcBase, u"#s", u"http://a/b/c/d;p?q#s"},
      {kRfcBase, u"g#s", u"http://a/b/c/g#s"},
      {kRfcBase, u"g?y#s", u"http://a/b/c/g?y#s"},
      {kRfcBase, u";x", u"http://a/b/c/;x"},
      {kRfcBase, u"g;x", u"http://a/b/c/g;x"},
      {kRfcBase, u"", u"http://a/b/c/d;p?q"},
      {kRfcBase, u".", u"http://a/b/c/"},
      {kRfcBase, u"./", u"http://a/b/c/"},
      {kRfcBase, u"..", u"http://a/b/"},
      {kRfcBase, u"../", u"http://a/b/"},
      {kRfcBase, u"../g", u"http://a/b/g"},
      {kRfcBase, u"../..", u"http://a/"},
      {kRfcBase, u"../../g", u"http://a/g"},
      {kRfcBase, u"../../../g", u"http://a/g"},
      {kRfcBase, u"../../../../g", u"http://a/g"},
      {kRfcBase, u"/./g", u"http://a/g"},
      {kRfcBase, u"/../g", u"http://a/g"},
      {kRfcBase, u"g.", u"http://a/b/c/g."},
      {kRfcBase, u".g", u"http://a/b/c/.g"},
      {kRfcBase, u"g..", u"http://a/b/c/g.."},
      {kRfcBase, u"..g", u"http://a/b/c/..g"},
      {kRfcBase, u"./../g", u"http://a/b/g"},
      {kRfcBase, u"./g/.", u"http://a/b/c/g/"},
      {kRfcBase, u"g/./h", u"http://a/b/c/g/h"},
      {kRfcBase, u"g/../h", u"http://a/b/c/h"},
      {kRfcBase, u"g;x=1/./y", u"http://a/b/c/g;x=1/y"},
      {kRfcBase, u"g;x=1/../y", u"http://a/b/c/y"},
      {kRfcBase, u"g?y/./x", u"http://a/b/c/g?y/./x"},
      {kRfcBase, u"g#s/../x", u"http://a/b/c/g#s/../x"},
  };
  for (const ResolveCase& c : kCases) {
    EXPECT_EQ(ResolveUrl(c.base, c.reference), c.expected)
        << UTF16ToUTF8(c.reference);
  }
}

// These rows pin the normalization done on top of plain merging. In "..\c\d?e\f" on /a/b the
// backslashes before '?' act as slashes, so the path climbs out of /a/ to /c/d, while the one in
// the query stays. Newlines and tabs inside a reference vanish, but a space inside it becomes %20.
TEST(UrlUtilTest, ResolvesAsBrowsersDo) {
  const ResolveCase kCases[] = {
      // A fragment or query replaces the base's own.
      {u"http://h/p?a#f", u"#g", u"http://h/p?a#g"},
      {u"http://h/p?a#f", u"?b", u"http://h/p?b"},
      {u"http://h/p?a#f", u"", u"http://h/p?a"},
      // An empty path on an http URL is "/".
      {u"http://h", u"x.html", u"http://h/x.html"},
      {u"http://h", u"", u"http://h/"},
      {u"http://h?q", u"#f", u"http://h/?q#f"},
      // Host case and default ports.
      {u"http://H.Example.COM:80/a", u"b", u"http://h.example.com/b"},
      {u"https://h:443/a", u"//Other:8443/x", u"https://other:8443/x"},
      {u"http://user@H:8080/a", u"b", u"http://user@h:8080/b"},
      {u"http://[::1]:80/a", u"b", u"http://[::1]/b"},
      // Scheme-relative keeps the base scheme.
      {u"https://a/b", u"//cdn.example/lib.js", u"https://cdn.example/lib.js"},
      // Surrounding spaces, embedded newlines and backslashes.
      {u"http://h/a/b", u"  c.html \n", u"http://h/a/c.html"},
      {u"http://h/a/b", u"x\n/y\t.html", u"http://h/a/x/y.html"},
      {u"http://h/a/b", u"..\\c\\d?e\\f", u"http://h/c/d?e\\f"},
      // Escaped dot segments count as dots.
      {u"http://h/a/b/c", u"%2e%2E/d", u"http://h/a/d"},
      {u"http://h/a/b/c", u".%2e/.%2e/d", u"http://h/d"},
      // Spaces and non-ASCII are escaped as UTF-8; existing escapes stay.
      {u"http://h/", u"a b.html", u"http://h/a%20b.html"},
      {u"http://h/", u"\u00e9t\u00e9?q=\u00e9 x#\u00e9 y",
       u"http://h/%C3%A9t%C3%A9?q=%C3%A9%20x#%C3%A9%20y"},
      {u"http://h/", u"a%20b", u"http://h/a%20b"},
      // Absolute hierarchical references are tidied.
      {u"http://h/", u"HTTP://X/a/../b", u"http://x/b"},
      {u"about:blank", u"https://x/./y", u"https://x/y"},
      // Other schemes come back exactly as written.
      {u"http://h/", u"javascript:void(0)", u"javascript:void(0)"},
      {u"http://h/", u"data:text/html,<b>a b</b>",
       u"data:text/html,<b>a b</b>"},
      {u"http://h/", u"about:blank", u"about:blank"},
      {u"http://h/", u"mailto:a@b", u"mailto:a@b"},
      // A base that is not hierarchical resolves only fragments.
      {u"about:blank", u"#top", u"about:blank#top"},
      {u"about:blank#x", u"#y", u"about:blank#y"},
      {u"about:blank", u"page.html", u""},
      {u"data:text/html,x", u"/a", u""},
      {u"", u"a.html", u""},
      {u"not a url", u"a.html", u""},
  };
  for (const ResolveCase& c : kCases) {
    EXPECT_EQ(ResolveUrl(c.base, c.reference), c.expected)
        << UTF16ToUTF8(c.base) << " + " << UTF16ToUTF8(c.reference);
  }
}

TEST(UrlUtilTest, ResolvesFileUrls) {
  const ResolveCase kCases[] = {
      {u"file:///home/u/site/index.html", u"img/a.png",
       u"file:///home/u/site/img/a.png"},
      {u"file:///home/u/site/index.html", u"../x.html",
       u"file:///home/u/x.html"},
      {u"file:///home/u/index.html", u"/etc/x", u"file:///etc/x"},
      {u"file://localhost/a/b", u"c", u"file:///a/c"},
      {u"file:/a/b", u"c", u"file:///a/c"},
      // A drive letter is the root: ".." and "/x" stay on it.
      {u"file:///C:/site/index.html", u"../../../x.html", u"file:///C:/x.html"},
      {u"file:///C:/site/index.html", u"/other/x.html",
       u"file:///C:/other/x.html"},
      {u"file:///C:/site/index.html", u"..\\up.html", u"file:///C:/up.html"},
      {u"file:///C:/site/index.html", u"file:///D:/y", u"file:///D:/y"},
      {u"file:///C:/site/index.html", u"http://h/x", u"http://h/x"},
  };
  for (const ResolveCase& c : kCases) {
    EXPECT_EQ(ResolveUrl(c.base, c.reference), c.expected)
        << UTF16ToUTF8(c.base) << " + " << UTF16ToUTF8(c.reference);
  }
}

// The scheme comes back in lower case without its colon, after leading spaces are skipped. It has
// to start with a letter, which rules out "1http", and the colon has to come before any slash,
// which rules out "a/b:c".
TEST(UrlUtilTest, UrlScheme) {
  const struct {
    const char16_t* url;
    const char16_t* scheme;
  } kCases[] = {
      {u"http://a/", u"http"},
      {u"HTTPS://a/", u"https"},
      {u"  JavaScript:alert(1)", u"javascript"},
      {u"about:blank", u"about"},
      {u"x-custom+1.0:y", u"x-custom+1.0"},
      {u"/relative/path", u""},
      {u"a/b:c", u""},
      {u"1http://a", u""},
      {u"", u""},
      {u"nocolon", u""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(UrlScheme(c.url), c.scheme) << UTF16ToUTF8(c.url);
  }
}

// The query and fragment are cut off and escapes are decoded, so "a%20b.html?q=1#frag" ends as "a
// b.html". A host other than localhost is kept as a "//server" prefix, and the old drive form "c|"
// becomes "c:". A URL of another scheme gives an empty path.
TEST(UrlUtilTest, FileUrlToPath) {
  const struct {
    const char16_t* url;
    const char* path;
  } kCases[] = {
      {u"file:///home/u/a.html", "/home/u/a.html"},
      {u"FILE:///home/u/a%20b.html?q=1#frag", "/home/u/a b.html"},
      {u"file:///home/%C3%A9t%C3%A9/x", "/home/\xC3\xA9t\xC3\xA9/x"},
      {u"file://localhost/etc/hosts", "/etc/hosts"},
      {u"file:///C:/dir/a.html", "C:/dir/a.html"},
      {u"file:///c|/dir/a.html", "c:/dir/a.html"},
      {u"file://server/share/x", "//server/share/x"},
      // A stray or short escape is kept as written.
      {u"file:///a/100%/b%2", "/a/100%/b%2"},
      {u"file:///a/%2Fb", "/a//b"},
      // A NUL would cut the path short where the OS reads it.
      {u"file:///etc/passwd%00.html", ""},
      {u"http://h/a", ""},
      {u"/plain/path", ""},
      {u"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FileUrlToPath(c.url), c.path) << UTF16ToUTF8(c.url);
  }
}

// Only absolute paths convert. Backslashes turn into slashes after a drive letter or in a
// "\\server" path, whose server becomes the URL's host, but in a path that starts with '/' they
// are escaped as %5C.
TEST(UrlUtilTest, PathToFileUrl) {
  const struct {
    const char* path;
    const char16_t* url;
  } kCases[] = {
      {"/home/u/a.html", u"file:///home/u/a.html"},
      {"/home/u/a b#c?d%e.html", u"file:///home/u/a%20b%23c%3Fd%25e.html"},
      {"/home/\xC3\xA9t\xC3\xA9", u"file:///home/%C3%A9t%C3%A9"},
      {"/", u"file:///"},
      {"C:\\dir\\a.html", u"file:///C:/dir/a.html"},
      {"c:/dir/a.html", u"file:///c:/dir/a.html"},
      {"\\\\server\\share\\x.html", u"file://server/share/x.html"},
      {"\\\\server", u"file://server/"},
      // On POSIX a backslash is part of a name.
      {"/a\\b", u"file:///a%5Cb"},
      {"relative/a.html", u""},
      {"", u""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(PathToFileUrl(c.path), c.url) << c.path;
  }
}

TEST(UrlUtilTest, PathsRoundTripThroughFileUrls) {
  // In "/x/%41/y#z?w" the '%' has to be escaped, or "%41" would come back as "A"; a bare '#' or
  // '?' would cut the path short. The drive path is written with forward slashes because
  // backslashes would not come back as such.
  for (const char* path :
       {"/home/u/a b.html", "/x/%41/y#z?w", "/\xE4\xB8\xAD/\xF0\x9F\x98\x80",
        "C:/Program Files/app/index.html"}) {
    // A path that PathToFileUrl refused would come back empty and fail here, as no path in the
    // list is empty.
    EXPECT_EQ(FileUrlToPath(PathToFileUrl(path)), path);
  }
}

}  // namespace
}  // namespace velto
