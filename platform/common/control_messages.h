// Names of the platform's own messages between browser and renderer, with
// their arguments.
#ifndef PLATFORM_COMMON_CONTROL_MESSAGES_H_
#define PLATFORM_COMMON_CONTROL_MESSAGES_H_

namespace velto::control {

// Browser to renderer.
// url, popup
inline constexpr char16_t kBrowserCreate[] = u"browser.create";
inline constexpr char16_t kBrowserDestroy[] = u"browser.destroy";
// frame id, url, navigation type, history index (-1: a new entry)
inline constexpr char16_t kFrameNavigate[] = u"frame.navigate";
// frame id, html, url
inline constexpr char16_t kFrameLoadString[] = u"frame.load_string";
// frame id, code, script url, start line
inline constexpr char16_t kFrameExecute[] = u"frame.execute";
// Asks the page whether it may be left before the browser closes.
inline constexpr char16_t kBeforeUnload[] = u"browser.before_unload";

// Renderer to browser.
// frame id, main, url, navigation type, history index, title
inline constexpr char16_t kFrameCommit[] = u"frame.commit";
// title
inline constexpr char16_t kTitleChange[] = u"title.change";
// offset
inline constexpr char16_t kHistoryGo[] = u"history.go";
// frame id, url
inline constexpr char16_t kPopupOpen[] = u"popup.open";
inline constexpr char16_t kCloseRequest[] = u"browser.close_request";
// level ("log" or "error"), message, source, line
inline constexpr char16_t kConsole[] = u"console";
// frame id, code, text, url
inline constexpr char16_t kLoadError[] = u"load.error";
// frame id, main
inline constexpr char16_t kLoadStart[] = u"load.start";
// frame id, main, http status
inline constexpr char16_t kLoadEnd[] = u"load.end";
// proceed: whether the page may be left
inline constexpr char16_t kBeforeUnloadResult[] =
    u"browser.before_unload_result";

// Requests from the renderer; the first argument is the request id.
// request id, then the encoded FetchRequest
inline constexpr char16_t kFetch[] = u"resource.fetch";
// request id, dialog type, message, default prompt, origin url; the reply
// carries success and the user's input.
inline constexpr char16_t kDialog[] = u"dialog.run";
// The dialog type of a page that asks to stay; the default prompt argument
// then says whether the page is reloading ("reload" or empty).
inline constexpr int kBeforeUnloadDialogType = 100;

}  // namespace velto::control

#endif  // PLATFORM_COMMON_CONTROL_MESSAGES_H_
