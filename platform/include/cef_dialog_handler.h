// File dialogs; the executable leaves this area to the platform.
#ifndef PLATFORM_INCLUDE_CEF_DIALOG_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_DIALOG_HANDLER_H_

#include "include/cef_base.h"

class CefDialogHandler : public virtual CefBase {};

#endif  // PLATFORM_INCLUDE_CEF_DIALOG_HANDLER_H_
