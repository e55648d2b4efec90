// Where a context menu was asked for and on what.
#ifndef PLATFORM_BROWSER_CONTEXT_MENU_PARAMS_IMPL_H_
#define PLATFORM_BROWSER_CONTEXT_MENU_PARAMS_IMPL_H_

#include <string>

#include "include/cef_context_menu_handler.h"

namespace velto::browser {

// Holds the position and URLs of one click for the client's context menu handler. The values are
// const and set once, so each callback for the same menu, from before it is shown to the command
// chosen, reads the same answers. It is reference counted because the menu's closing step keeps it
// until the client has answered, which may be later.
class ContextMenuParamsImpl : public CefContextMenuParams {
 public:
  ContextMenuParamsImpl(int x,
                        int y,
                        std::u16string page_url,
                        std::u16string frame_url);

  // CefContextMenuParams methods:
  int GetXCoord() override;
  int GetYCoord() override;
  TypeFlags GetTypeFlags() override;
  CefString GetLinkUrl() override;
  CefString GetSourceUrl() override;
  CefString GetPageUrl() override;
  CefString GetFrameUrl() override;
  MediaType GetMediaType() override;
  CefString GetSelectionText() override;
  bool IsEditable() override;

 private:
  const int x_;
  const int y_;
  const std::u16string page_url_;
  const std::u16string frame_url_;

  IMPLEMENT_REFCOUNTING(ContextMenuParamsImpl);
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_CONTEXT_MENU_PARAMS_IMPL_H_
