// Script dialogs: alert, confirm, prompt and the leave-page question.
#ifndef PLATFORM_INCLUDE_CEF_JSDIALOG_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_JSDIALOG_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"

class CefJSDialogCallback : public virtual CefBase {
 public:
  virtual void Continue(bool success, const CefString& user_input) = 0;
};

class CefJSDialogHandler : public virtual CefBase {
 public:
  using JSDialogType = cef_jsdialog_type_t;

  // True when the client answers through |callback|.
  virtual bool OnJSDialog(CefRefPtr<CefBrowser> /*browser*/,
                          const CefString& /*origin_url*/,
                          JSDialogType /*dialog_type*/,
                          const CefString& /*message_text*/,
                          const CefString& /*default_prompt_text*/,
                          CefRefPtr<CefJSDialogCallback> /*callback*/,
                          bool& /*suppress_message*/) {
    return false;
  }
  virtual bool OnBeforeUnloadDialog(
      CefRefPtr<CefBrowser> /*browser*/,
      const CefString& /*message_text*/,
      bool /*is_reload*/,
      CefRefPtr<CefJSDialogCallback> /*callback*/) {
    return false;
  }
  virtual void OnResetDialogState(CefRefPtr<CefBrowser> /*browser*/) {}
  virtual void OnDialogClosed(CefRefPtr<CefBrowser> /*browser*/) {}
};

#endif  // PLATFORM_INCLUDE_CEF_JSDIALOG_HANDLER_H_
