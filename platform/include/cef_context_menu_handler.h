// Context menus: building, showing and carrying out their commands.
#ifndef PLATFORM_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_menu_model.h"

// Carries the outcome of a menu that the client shows itself. Being reference-counted, it can be
// kept past RunContextMenu and answered when the user chooses: Continue with the command, or
// Cancel for none.
class CefRunContextMenuCallback : public virtual CefBase {
 public:
  using EventFlags = cef_event_flags_t;

  virtual void Continue(int command_id, EventFlags event_flags) = 0;
  virtual void Cancel() = 0;
};

// Describes the spot that the menu was opened on; with no setters, a handler can only read it.
class CefContextMenuParams : public virtual CefBase {
 public:
  using TypeFlags = cef_context_menu_type_flags_t;
  using MediaType = cef_context_menu_media_type_t;

  virtual int GetXCoord() = 0;
  virtual int GetYCoord() = 0;
  // A set of bits, of which several may be on at once, such as a link within a selection, so test
  // them with & rather than ==.
  virtual TypeFlags GetTypeFlags() = 0;
  virtual CefString GetLinkUrl() = 0;
  virtual CefString GetSourceUrl() = 0;
  virtual CefString GetPageUrl() = 0;
  virtual CefString GetFrameUrl() = 0;
  virtual MediaType GetMediaType() = 0;
  virtual CefString GetSelectionText() = 0;
  virtual bool IsEditable() = 0;
};

// Each method has a default, so a handler that overrides nothing leaves the menu to the platform.
class CefContextMenuHandler : public virtual CefBase {
 public:
  using EventFlags = cef_event_flags_t;

  // The model comes by pointer, so a handler edits the menu in place rather than returning
  // another.
  virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> /*browser*/,
                                   CefRefPtr<CefFrame> /*frame*/,
                                   CefRefPtr<CefContextMenuParams> /*params*/,
                                   CefRefPtr<CefMenuModel> /*model*/) {}
  // False lets the platform show the menu.
  virtual bool RunContextMenu(CefRefPtr<CefBrowser> /*browser*/,
                              CefRefPtr<CefFrame> /*frame*/,
                              CefRefPtr<CefContextMenuParams> /*params*/,
                              CefRefPtr<CefMenuModel> /*model*/,
                              CefRefPtr<CefRunContextMenuCallback>
                              /*callback*/) {
    // An override that returns true takes over the display and must then answer through the
    // callback.
    return false;
  }
  // False lets the platform carry out the command.
  virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser> /*browser*/,
                                    CefRefPtr<CefFrame> /*frame*/,
                                    CefRefPtr<CefContextMenuParams> /*params*/,
                                    int /*command_id*/,
                                    EventFlags /*event_flags*/) {
    // An override returns true only for commands it has carried out itself.
    return false;
  }
  virtual void OnContextMenuDismissed(CefRefPtr<CefBrowser> /*browser*/,
                                      CefRefPtr<CefFrame> /*frame*/) {}
};

#endif  // PLATFORM_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_
