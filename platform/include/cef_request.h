// A resource request: URL, method and header map.
#ifndef PLATFORM_INCLUDE_CEF_REQUEST_H_
#define PLATFORM_INCLUDE_CEF_REQUEST_H_

#include <map>

#include "include/cef_base.h"

// Describes what is fetched and how, through paired getters and setters. Resource type, transition
// type and identifier have getters only. Check IsReadOnly before calling a setter.
class CefRequest : public virtual CefBase {
 public:
  // Several entries may share one name; map order is wire order.
  using HeaderMap = std::multimap<CefString, CefString>;
  using ResourceType = cef_resource_type_t;
  using TransitionType = cef_transition_type_t;

  static CefRefPtr<CefRequest> Create();

  virtual bool IsReadOnly() = 0;
  virtual CefString GetURL() = 0;
  virtual void SetURL(const CefString& url) = 0;
  virtual CefString GetMethod() = 0;
  virtual void SetMethod(const CefString& method) = 0;
  // Changing one header means reading the map, editing it and handing the whole map to
  // SetHeaderMap. Inserting into a multimap adds an entry beside an existing one, so erase the
  // name first to replace it.
  virtual void GetHeaderMap(HeaderMap& headerMap) = 0;
  virtual void SetHeaderMap(const HeaderMap& headerMap) = 0;
  virtual int GetFlags() = 0;
  virtual void SetFlags(int flags) = 0;
  virtual CefString GetFirstPartyForCookies() = 0;
  virtual void SetFirstPartyForCookies(const CefString& url) = 0;
  virtual ResourceType GetResourceType() = 0;
  virtual TransitionType GetTransitionType() = 0;
  virtual uint64_t GetIdentifier() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_REQUEST_H_
