/*
 * Answers a context menu handler's questions about a click from four values fixed at construction:
 * the position and the page and frame URLs. The remaining getters give constant answers that
 * describe a click on a plain page.
 */
#include "platform/browser/context_menu_params_impl.h"

#include <utility>

namespace velto::browser {

ContextMenuParamsImpl::ContextMenuParamsImpl(int x,
                                             int y,
                                             std::u16string page_url,
                                             std::u16string frame_url)
    : x_(x),
      y_(y),
      page_url_(std::move(page_url)),
      frame_url_(std::move(frame_url)) {}

int ContextMenuParamsImpl::GetXCoord() {
  return x_;
}

int ContextMenuParamsImpl::GetYCoord() {
  return y_;
}

// Pages here have no links, media or editable fields to click on.
CefContextMenuParams::TypeFlags ContextMenuParamsImpl::GetTypeFlags() {
  // Only the page flag is set, which agrees with the empty link and source URLs, the absent media
  // and IsEditable's false.
  return CM_TYPEFLAG_PAGE;
}

CefString ContextMenuParamsImpl::GetLinkUrl() {
  return CefString();
}

CefString ContextMenuParamsImpl::GetSourceUrl() {
  return CefString();
}

CefString ContextMenuParamsImpl::GetPageUrl() {
  // The stored UTF-16 string is converted to a new CefString on each call.
  return page_url_;
}

CefString ContextMenuParamsImpl::GetFrameUrl() {
  return frame_url_;
}

CefContextMenuParams::MediaType ContextMenuParamsImpl::GetMediaType() {
  return CM_MEDIATYPE_NONE;
}

CefString ContextMenuParamsImpl::GetSelectionText() {
  return CefString();
}

bool ContextMenuParamsImpl::IsEditable() {
  return false;
}

}  // namespace velto::browser
