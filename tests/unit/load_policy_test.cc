/*
 * Asks CheckLoadPolicy whether a page may load a URL and compares the whole answer: error code,
 * console error and console warning. One table covers file URLs and insecure content under several
 * settings; a second test gives the initiator a top frame of another scheme. Console texts are
 * matched to the letter, with helpers building the longer ones. The request points at its origins
 * rather than holding them, so these must outlive the call.
 */
#include "platform/browser/load_policy.h"

#include <optional>
#include <string>

#include "gtest/gtest.h"

namespace velto::browser {
namespace {

constexpr char kHttpsPage[] = "https://shop.test/page.html";
constexpr char kHttpPage[] = "http://shop.test/page.html";
constexpr char kFilePage[] = "file:///srv/page.html";

// The file's URL is spelled out here and in CorsScheme, so a change to kFile in the table needs
// both changed too.
constexpr char kLocalResource[] =
    "Not allowed to load local resource: file:///etc/passwd";
// Takes the origin as the console prints it: scheme and host without the path for kHttpPage, and
// the word null for a file page.
std::string CorsScheme(const std::string& origin) {
  return "Access to XMLHttpRequest at 'file:///etc/passwd' from origin '" +
         origin +
         "' has been blocked by CORS policy: Cross origin requests are only "
         "supported for protocol schemes: http, data, chrome, "
         "chrome-extension, chrome-untrusted, https.";
}
// The flag picks the last sentence and has to fit the column the text is used in: true goes with
// console_error and ERR_ABORTED, false with console_warning and error 0. The page named is fixed,
// so this suits only loads reported against kHttpsPage.
std::string Mixed(const char* kind, const char* url, bool blocked) {
  return std::string("Mixed Content: The page at '") + kHttpsPage +
         "' was loaded over HTTPS, but requested an insecure " + kind + " '" +
         url + "'. " +
         (blocked ? "This request has been blocked; the content must be "
                    "served over HTTPS."
                  : "This content should also be served over HTTPS.");
}

// An error of 0 lets the load go on. Both texts are compared in each row, so an empty one asserts
// that the console stays silent.
struct Case {
  const char* label;
  const char* page;  // nullptr: the browser's own load
  const char* url;
  cef_resource_type_t type;
  WebSecuritySettings settings;
  int error;
  std::string console_error;
  std::string console_warning;
};

// Starts from the defaults, so each constant below differs from kDefaults in one field. The
// parameter is a plain function pointer, which a lambda converts to only if it captures nothing.
WebSecuritySettings Settings(void (*change)(WebSecuritySettings&)) {
  WebSecuritySettings settings;
  change(settings);
  return settings;
}

const WebSecuritySettings kDefaults;
const WebSecuritySettings kFileAccess = Settings([](WebSecuritySettings& s) {
  s.origins.file_access_from_file_urls = true;
});
// This helps file pages only: an XHR for kFile from kFilePage then passes with error 0, while the
// same XHR from kHttpPage still gets ERR_FAILED.
const WebSecuritySettings kUniversal = Settings([](WebSecuritySettings& s) {
  s.origins.universal_access_from_file_urls = true;
});
const WebSecuritySettings kNoWebSecurity =
    Settings([](WebSecuritySettings& s) { s.origins.web_security = false; });
// Turns the block into a warning: the http script on the https page gives error 0, and its text
// moves from console_error to console_warning.
const WebSecuritySettings kInsecureContent = Settings(
    [](WebSecuritySettings& s) { s.allow_running_insecure_content = true; });

TEST(LoadPolicyTest, LocalFilesAndMixedContent) {
  const char* kFile = "file:///etc/passwd";
  const char* kInsecure = "http://cdn.test/x";
  // A file can be refused in two ways. An XHR stopped by CORS gives ERR_FAILED with the CorsScheme
  // text; other kinds give ERR_ABORTED with kLocalResource. With web security off, the XHR from an
  // http page changes from the first to the second: the CORS refusal is gone, but the ban on local
  // files still holds.
  const Case kCases[] = {
      // A page of the web loads no file, whatever the kind.
      {"http page, file frame", kHttpPage, kFile, RT_SUB_FRAME, kDefaults,
       ERR_ABORTED, kLocalResource, ""},
      {"http page, file navigation", kHttpPage, kFile, RT_MAIN_FRAME, kDefaults,
       ERR_ABORTED, kLocalResource, ""},
      {"http page, file script", kHttpPage, kFile, RT_SCRIPT, kDefaults,
       ERR_ABORTED, kLocalResource, ""},
      {"https page, file image", kHttpsPage, kFile, RT_IMAGE, kDefaults,
       ERR_ABORTED, kLocalResource, ""},
      {"http page, file XHR", kHttpPage, kFile, RT_XHR, kDefaults, ERR_FAILED,
       CorsScheme("http://shop.test"), ""},
      // Nor do the file pages' settings, or web security off, change that.
      {"http page, file XHR, universal access", kHttpPage, kFile, RT_XHR,
       kUniversal, ERR_FAILED, CorsScheme("http://shop.test"), ""},
      {"http page, file XHR, no web security", kHttpPage, kFile, RT_XHR,
       kNoWebSecurity, ERR_ABORTED, kLocalResource, ""},
      {"http page, file script, universal access", kHttpPage, kFile, RT_SCRIPT,
       kUniversal, ERR_ABORTED, kLocalResource, ""},
      // A file page loads files, but reads none.
      {"file page, file script", kFilePage, kFile, RT_SCRIPT, kDefaults, 0, "",
       ""},
      {"file page, file frame", kFilePage, kFile, RT_SUB_FRAME, kDefaults, 0,
       "", ""},
      {"file page, file navigation", kFilePage, kFile, RT_MAIN_FRAME, kDefaults,
       0, "", ""},
      {"file page, file XHR", kFilePage, kFile, RT_XHR, kDefaults, ERR_FAILED,
       CorsScheme("null"), ""},
      {"file page, file XHR, file access", kFilePage, kFile, RT_XHR,
       kFileAccess, 0, "", ""},
      {"file page, file XHR, universal access", kFilePage, kFile, RT_XHR,
       kUniversal, 0, "", ""},
      // The browser's own navigation goes anywhere.
      {"browser, file", nullptr, kFile, RT_MAIN_FRAME, kDefaults, 0, "", ""},

      // An https page's insecure active content is blocked.
      {"https page, http script", kHttpsPage, kInsecure, RT_SCRIPT, kDefaults,
       ERR_ABORTED, Mixed("script", kInsecure, true), ""},
      {"https page, http frame", kHttpsPage, kInsecure, RT_SUB_FRAME, kDefaults,
       ERR_ABORTED, Mixed("frame", kInsecure, true), ""},
      {"https page, http XHR", kHttpsPage, kInsecure, RT_XHR, kDefaults,
       ERR_ABORTED, Mixed("XMLHttpRequest endpoint", kInsecure, true), ""},
      {"https page, http style sheet", kHttpsPage, kInsecure, RT_STYLESHEET,
       kDefaults, ERR_ABORTED, Mixed("stylesheet", kInsecure, true), ""},
      // Images show, with a warning.
      {"https page, http image", kHttpsPage, kInsecure, RT_IMAGE, kDefaults, 0,
       "", Mixed("image", kInsecure, false)},
      {"https page, http script, insecure content allowed", kHttpsPage,
       kInsecure, RT_SCRIPT, kInsecureContent, 0, "",
       Mixed("script", kInsecure, false)},
      // Leaving the secure page is no mixed content.
      {"https page, http navigation", kHttpsPage, kInsecure, RT_MAIN_FRAME,
       kDefaults, 0, "", ""},
      // Loopback is secure.
      {"https page, loopback script", kHttpsPage, "http://127.0.0.1:9/x.js",
       RT_SCRIPT, kDefaults, 0, "", ""},
      {"https page, localhost XHR", kHttpsPage, "http://localhost:9/x", RT_XHR,
       kDefaults, 0, "", ""},
      {"https page, https script", kHttpsPage, "https://cdn.test/x.js",
       RT_SCRIPT, kDefaults, 0, "", ""},
      // Only https restricts: an http page, even on loopback, does not.
      {"http page, http script", kHttpPage, kInsecure, RT_SCRIPT, kDefaults, 0,
       "", ""},
      {"loopback page, http script", "http://127.0.0.1:8000/", kInsecure,
       RT_SCRIPT, kDefaults, 0, "", ""},
  };
  for (const Case& c : kCases) {
    // Declared outside the branch below because the request keeps a pointer into it until
    // CheckLoadPolicy has returned.
    std::optional<Origin> initiator;
    LoadPolicyRequest request;
    request.url = c.url;
    request.type = c.type;
    // The mode is derived from the type, so a row cannot choose it: XHR is kCors, both frame types
    // are kNavigate, and scripts, images and style sheets are kNoCors. A script fetched with CORS
    // is therefore not covered.
    request.mode = c.type == RT_XHR ? RequestMode::kCors
                   : c.type == RT_MAIN_FRAME || c.type == RT_SUB_FRAME
                       ? RequestMode::kNavigate
                       : RequestMode::kNoCors;
    // Without a page the initiator fields keep their defaults, which marks the browser's own load;
    // that row expects a file to open with error 0.
    if (c.page) {
      initiator = Origin::FromUrl(std::string(c.page));
      request.initiator = &*initiator;
      // The URL is passed beside the origin because the mixed content text names the page with its
      // path, which an origin does not carry.
      request.initiator_url = c.page;
    }
    // No top frame is set in this table, so the initiator alone decides whether the page counts as
    // secure.
    request.settings = c.settings;
    const LoadPolicyAnswer answer = CheckLoadPolicy(request);
    EXPECT_EQ(answer.error, c.error) << c.label;
    EXPECT_EQ(answer.console_error, c.console_error) << c.label;
    EXPECT_EQ(answer.console_warning, c.console_warning) << c.label;
  }
}

// An https top frame makes its frames' insecure content mixed, and is the
// page the console names.
TEST(LoadPolicyTest, TheTopFramesHttpsCoversItsFrames) {
  // The initiator is an http page, and the table shows such a page loading an http script with
  // error 0. Only the https top frame can turn this load into ERR_ABORTED.
  const Origin top = Origin::FromUrl(std::string(kHttpsPage));
  const Origin frame = Origin::FromUrl(std::string(kHttpPage));
  LoadPolicyRequest request;
  request.url = "http://cdn.test/x.js";
  request.type = RT_SCRIPT;
  request.initiator = &frame;
  request.initiator_url = kHttpPage;
  request.top_frame_origin = &top;
  request.top_frame_url = kHttpsPage;
  const LoadPolicyAnswer answer = CheckLoadPolicy(request);
  EXPECT_EQ(answer.error, ERR_ABORTED);
  // Mixed names kHttpsPage, so a message built from initiator_url, which is kHttpPage here, would
  // not match.
  EXPECT_EQ(answer.console_error,
            Mixed("script", "http://cdn.test/x.js", true));
}

}  // namespace
}  // namespace velto::browser
