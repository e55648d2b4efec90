// A client-supplied resource; the executable supplies none.
#ifndef PLATFORM_INCLUDE_CEF_RESOURCE_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_RESOURCE_HANDLER_H_

#include "include/cef_base.h"

class CefResourceHandler : public virtual CefBase {};

#endif  // PLATFORM_INCLUDE_CEF_RESOURCE_HANDLER_H_
