#include "platform/browser/resource_loader.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/common/string_util.h"
#include "platform/renderer/url_util.h"

namespace velto::browser {
namespace {

FetchResult Failure(int code, const char16_t* text) {
  FetchResult result;
  result.error = code;
  result.error_text = text;
  return result;
}

std::u16string MimeTypeForPath(const std::string& path) {
  static const std::map<std::string, std::u16string> kTypes = {
      {".html", u"text/html"},        {".htm", u"text/html"},
      {".js", u"text/javascript"},    {".css", u"text/css"},
      {".json", u"application/json"}, {".txt", u"text/plain"},
      {".png", u"image/png"},         {".gif", u"image/gif"},
      {".jpg", u"image/jpeg"},        {".svg", u"image/svg+xml"},
  };
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos) {
    auto it = kTypes.find(path.substr(dot));
    if (it != kTypes.end())
      return it->second;
  }
  return u"application/octet-stream";
}

FetchResult LoadFile(const FetchRequest& request) {
  const std::string path = renderer::FileUrlToPath(request.url);
  struct stat info = {};
  if (path.empty() || stat(path.c_str(), &info) != 0)
    return Failure(ERR_FILE_NOT_FOUND, u"ERR_FILE_NOT_FOUND");
  if (S_ISDIR(info.st_mode))
    return Failure(ERR_FILE_NOT_FOUND, u"ERR_FILE_NOT_FOUND");
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return Failure(ERR_ACCESS_DENIED, u"ERR_ACCESS_DENIED");
  FetchResult result;
  result.body.assign(std::istreambuf_iterator<char>(file),
                     std::istreambuf_iterator<char>());
  result.status = 200;
  result.status_text = u"OK";
  result.mime_type = MimeTypeForPath(path);
  result.final_url = request.url;
  return result;
}

}  // namespace

FetchResult LoadResource(const FetchRequest& request) {
  const std::u16string scheme = renderer::UrlScheme(request.url);
  if (scheme.empty())
    return Failure(ERR_INVALID_URL, u"ERR_INVALID_URL");
  if (scheme == u"file")
    return LoadFile(request);
  return Failure(ERR_UNKNOWN_URL_SCHEME, u"ERR_UNKNOWN_URL_SCHEME");
}

}  // namespace velto::browser
