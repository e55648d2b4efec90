// Filters response bodies; the executable installs none.
#ifndef PLATFORM_INCLUDE_CEF_RESPONSE_FILTER_H_
#define PLATFORM_INCLUDE_CEF_RESPONSE_FILTER_H_

#include "include/cef_base.h"

class CefResponseFilter : public virtual CefBase {};

#endif  // PLATFORM_INCLUDE_CEF_RESPONSE_FILTER_H_
