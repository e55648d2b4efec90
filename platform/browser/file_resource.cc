/*
 * Turns a file: URL into a FetchResult shaped like an HTTP answer: the whole body in memory,
 * status 200 and a MIME type chosen by extension.
 */
#include "platform/browser/file_resource.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>

#include "platform/browser/net/net_error_names.h"
#include "platform/common/url_util.h"

namespace velto::browser {
namespace {

using net::NetErrorResult;

std::u16string MimeTypeForPath(const std::string& path) {
  static const std::map<std::string, std::u16string> kTypes = {
      {".html", u"text/html"},        {".htm", u"text/html"},
      {".js", u"text/javascript"},    {".css", u"text/css"},
      {".json", u"application/json"}, {".txt", u"text/plain"},
      {".png", u"image/png"},         {".gif", u"image/gif"},
      {".jpg", u"image/jpeg"},        {".svg", u"image/svg+xml"},
  };
  const size_t dot = path.rfind('.');
  // A dot with a slash after it belongs to a directory: "/a.d/readme" gets the octet-stream
  // default, while "/a.d/x.min.js" is looked up as ".js".
  if (dot != std::string::npos && path.find('/', dot) == std::string::npos) {
    auto it = kTypes.find(path.substr(dot));
    if (it != kTypes.end()) {
      return it->second;
    }
  }
  return u"application/octet-stream";
}

}  // namespace

FetchResult ReadFileResource(const std::u16string& url) {
  const std::string path = FileUrlToPath(url);
  struct stat info = {};
  // Directories need their own test, because opening one for reading can succeed on POSIX systems.
  if (path.empty() || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    return NetErrorResult(ERR_FILE_NOT_FOUND);
  }
  // stat() has already found the file, so a failure to open it is reported as denied access.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return NetErrorResult(ERR_ACCESS_DENIED);
  }
  FetchResult result;
  result.body.assign(std::istreambuf_iterator<char>(file),
                     std::istreambuf_iterator<char>());
  if (file.bad()) {
    return NetErrorResult(ERR_ACCESS_DENIED);
  }
  result.status = 200;
  result.status_text = u"OK";
  result.mime_type = MimeTypeForPath(path);
  result.final_url = url;
  return result;
}

}  // namespace velto::browser
