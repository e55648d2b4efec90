// The platform's own messages between browser and renderer, one struct
// each. A message travels as ipc::Kind::kControl (or as a request and its
// reply) under its kName, with its fields as arguments in the order of
// Fields(); control_codec.h encodes and decodes every one of them.
#ifndef PLATFORM_COMMON_CONTROL_MESSAGES_H_
#define PLATFORM_COMMON_CONTROL_MESSAGES_H_

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/common/fetch.h"

namespace velto::control {

// Browser to renderer.

struct BrowserCreate {
  static constexpr char16_t kName[] = u"browser.create";
  std::u16string url;
  bool popup = false;
  // Whether the browser loads |url| at once. A renderer started again after
  // its predecessor died waits for the navigation that started it.
  bool load = true;
  // CefBrowserSettings.javascript: false runs no page script.
  bool script_enabled = true;
  static constexpr auto Fields() {
    return std::make_tuple(&BrowserCreate::url, &BrowserCreate::popup,
                           &BrowserCreate::load,
                           &BrowserCreate::script_enabled);
  }
};

struct BrowserDestroy {
  static constexpr char16_t kName[] = u"browser.destroy";
  static constexpr auto Fields() { return std::make_tuple(); }
};

struct FrameNavigate {
  static constexpr char16_t kName[] = u"frame.navigate";
  int32_t frame_id = 0;
  std::u16string url;
  int32_t navigation_type = 0;
  // -1: a new history entry.
  int32_t history_index = -1;
  static constexpr auto Fields() {
    return std::make_tuple(&FrameNavigate::frame_id, &FrameNavigate::url,
                           &FrameNavigate::navigation_type,
                           &FrameNavigate::history_index);
  }
};

struct FrameLoadString {
  static constexpr char16_t kName[] = u"frame.load_string";
  int32_t frame_id = 0;
  std::u16string html;
  std::u16string url;
  static constexpr auto Fields() {
    return std::make_tuple(&FrameLoadString::frame_id, &FrameLoadString::html,
                           &FrameLoadString::url);
  }
};

struct FrameExecute {
  static constexpr char16_t kName[] = u"frame.execute";
  int32_t frame_id = 0;
  std::u16string code;
  std::u16string script_url;
  int32_t start_line = 0;
  static constexpr auto Fields() {
    return std::make_tuple(&FrameExecute::frame_id, &FrameExecute::code,
                           &FrameExecute::script_url,
                           &FrameExecute::start_line);
  }
};

// Asks the page whether it may be left before the browser closes.
struct BeforeUnload {
  static constexpr char16_t kName[] = u"browser.before_unload";
  static constexpr auto Fields() { return std::make_tuple(); }
};

// Renderer to browser.

struct FrameCommit {
  static constexpr char16_t kName[] = u"frame.commit";
  int32_t frame_id = 0;
  bool main = false;
  std::u16string url;
  int32_t navigation_type = 0;
  int32_t history_index = -1;
  std::u16string title;
  bool has_title = false;
  static constexpr auto Fields() {
    return std::make_tuple(&FrameCommit::frame_id, &FrameCommit::main,
                           &FrameCommit::url, &FrameCommit::navigation_type,
                           &FrameCommit::history_index, &FrameCommit::title,
                           &FrameCommit::has_title);
  }
};

struct TitleChange {
  static constexpr char16_t kName[] = u"title.change";
  std::u16string title;
  static constexpr auto Fields() {
    return std::make_tuple(&TitleChange::title);
  }
};

struct HistoryGo {
  static constexpr char16_t kName[] = u"history.go";
  int32_t offset = 0;
  static constexpr auto Fields() { return std::make_tuple(&HistoryGo::offset); }
};

struct PopupOpen {
  static constexpr char16_t kName[] = u"popup.open";
  int32_t frame_id = 0;
  std::u16string url;
  static constexpr auto Fields() {
    return std::make_tuple(&PopupOpen::frame_id, &PopupOpen::url);
  }
};

struct CloseRequest {
  static constexpr char16_t kName[] = u"browser.close_request";
  static constexpr auto Fields() { return std::make_tuple(); }
};

struct Console {
  static constexpr char16_t kName[] = u"console";
  // A ConsoleLevelName() (console_level.h).
  std::u16string level;
  std::u16string message;
  std::u16string source;
  int32_t line = 0;
  static constexpr auto Fields() {
    return std::make_tuple(&Console::level, &Console::message, &Console::source,
                           &Console::line);
  }
};

struct LoadStart {
  static constexpr char16_t kName[] = u"load.start";
  int32_t frame_id = 0;
  bool main = false;
  static constexpr auto Fields() {
    return std::make_tuple(&LoadStart::frame_id, &LoadStart::main);
  }
};

struct LoadEnd {
  static constexpr char16_t kName[] = u"load.end";
  int32_t frame_id = 0;
  bool main = false;
  int32_t http_status = 0;
  static constexpr auto Fields() {
    return std::make_tuple(&LoadEnd::frame_id, &LoadEnd::main,
                           &LoadEnd::http_status);
  }
};

struct LoadError {
  static constexpr char16_t kName[] = u"load.error";
  int32_t frame_id = 0;
  int32_t code = 0;
  std::u16string text;
  std::u16string url;
  static constexpr auto Fields() {
    return std::make_tuple(&LoadError::frame_id, &LoadError::code,
                           &LoadError::text, &LoadError::url);
  }
};

struct BeforeUnloadResult {
  static constexpr char16_t kName[] = u"browser.before_unload_result";
  // Whether the page may be left.
  bool proceed = true;
  static constexpr auto Fields() {
    return std::make_tuple(&BeforeUnloadResult::proceed);
  }
};

// Requests from the renderer and their replies. The request id goes before
// the fields, in the request and in its reply.

// The dialog type of a page that asks to stay.
inline constexpr int32_t kBeforeUnloadDialogType = 100;

struct DialogRun {
  static constexpr char16_t kName[] = u"dialog.run";
  int32_t type = 0;
  std::u16string message;
  std::u16string default_prompt;
  std::u16string origin_url;
  // For kBeforeUnloadDialogType: whether the page is leaving for a reload.
  bool is_reload = false;
  static constexpr auto Fields() {
    return std::make_tuple(&DialogRun::type, &DialogRun::message,
                           &DialogRun::default_prompt, &DialogRun::origin_url,
                           &DialogRun::is_reload);
  }
};

struct DialogReply {
  bool success = false;
  std::u16string user_input;
  static constexpr auto Fields() {
    return std::make_tuple(&DialogReply::success, &DialogReply::user_input);
  }
};

// A resource load (FetchRequest, in fetch.h) is a request too; its reply is
// a FetchResult.

// A frame's word on the redirect its navigation's load waits at
// (FetchResult::redirect_id); the reply is the load's next result, as a
// FetchRequest's is.
struct RedirectAnswer {
  static constexpr char16_t kName[] = u"resource.redirect_answer";
  int32_t redirect_id = 0;
  bool follow = false;
  static constexpr auto Fields() {
    return std::make_tuple(&RedirectAnswer::redirect_id,
                           &RedirectAnswer::follow);
  }
};

// document.cookie of a frame's document, which the browser answers for the
// URL it loaded there, not one the renderer names. Reading is a request
// with a CookieValue for its reply; writing a plain message, which reaches
// the browser before any later read of the frame's.
struct CookieRead {
  static constexpr char16_t kName[] = u"cookie.read";
  int32_t frame_id = 0;
  static constexpr auto Fields() {
    return std::make_tuple(&CookieRead::frame_id);
  }
};

struct CookieValue {
  std::u16string cookies;
  static constexpr auto Fields() {
    return std::make_tuple(&CookieValue::cookies);
  }
};

struct CookieWrite {
  static constexpr char16_t kName[] = u"cookie.write";
  int32_t frame_id = 0;
  std::u16string line;
  static constexpr auto Fields() {
    return std::make_tuple(&CookieWrite::frame_id, &CookieWrite::line);
  }
};

// localStorage and sessionStorage, which the browser keeps. A document's
// area is the one the browser picks for the frame's committed origin (and,
// for sessionStorage, its browser), never one the renderer names; the
// renderer caches it, a process once for all its documents, and writes
// through. Opening is a request with a StorageOpened for its reply.
struct StorageOpen {
  static constexpr char16_t kName[] = u"storage.open";
  int32_t frame_id = 0;
  // 0 localStorage, 1 sessionStorage.
  int32_t type = 0;
  static constexpr auto Fields() {
    return std::make_tuple(&StorageOpen::frame_id, &StorageOpen::type);
  }
};

struct StorageOpened {
  // 0 when refused.
  int32_t area_id = 0;
  // Why not: "opaque" (data:, sandboxed, about:blank without a creator) or
  // "disabled" (CefBrowserSettings.local_storage).
  std::string refusal;
  // False when the process holds the area already: its cache is current.
  bool has_items = false;
  std::vector<std::pair<std::u16string, std::u16string>> items;
  static constexpr auto Fields() {
    return std::make_tuple(&StorageOpened::area_id, &StorageOpened::refusal,
                           &StorageOpened::has_items, &StorageOpened::items);
  }
};

// What a change does to an area.
enum class StorageOp : int32_t { kSet = 0, kRemove = 1, kClear = 2 };

// A document's change, after the renderer's cache took it.
struct StorageWrite {
  static constexpr char16_t kName[] = u"storage.write";
  int32_t area_id = 0;
  int32_t op = 0;
  std::u16string key;
  std::u16string value;
  // The document's URL, for the other documents' storage events.
  std::u16string url;
  static constexpr auto Fields() {
    return std::make_tuple(&StorageWrite::area_id, &StorageWrite::op,
                           &StorageWrite::key, &StorageWrite::value,
                           &StorageWrite::url);
  }
};

// The process no longer caches the area (its last document went).
struct StorageRelease {
  static constexpr char16_t kName[] = u"storage.release";
  int32_t area_id = 0;
  static constexpr auto Fields() {
    return std::make_tuple(&StorageRelease::area_id);
  }
};

// Browser to every process that caches the area, in the order the browser
// took the changes: another's change, or (|echo|) the process's own, with
// the value the browser then holds for the key, so that a cache that
// raced another process's writes ends as the browser's.
struct StorageChanged {
  static constexpr char16_t kName[] = u"storage.changed";
  int32_t area_id = 0;
  int32_t op = 0;
  std::u16string key;
  bool has_old_value = false;
  std::u16string old_value;
  bool has_new_value = false;
  std::u16string new_value;
  bool echo = false;
  std::u16string url;
  static constexpr auto Fields() {
    return std::make_tuple(
        &StorageChanged::area_id, &StorageChanged::op, &StorageChanged::key,
        &StorageChanged::has_old_value, &StorageChanged::old_value,
        &StorageChanged::has_new_value, &StorageChanged::new_value,
        &StorageChanged::echo, &StorageChanged::url);
  }
};

// Every message above with fields of its own, for code that must treat
// each one (tests, fuzzing).
using AllMessages = std::tuple<BrowserCreate,
                               BrowserDestroy,
                               FrameNavigate,
                               FrameLoadString,
                               FrameExecute,
                               BeforeUnload,
                               FrameCommit,
                               TitleChange,
                               HistoryGo,
                               PopupOpen,
                               CloseRequest,
                               Console,
                               LoadStart,
                               LoadEnd,
                               LoadError,
                               BeforeUnloadResult,
                               DialogRun,
                               DialogReply,
                               FetchRequest,
                               FetchResult,
                               RedirectAnswer,
                               CookieRead,
                               CookieValue,
                               CookieWrite,
                               StorageOpen,
                               StorageOpened,
                               StorageWrite,
                               StorageRelease,
                               StorageChanged>;

}  // namespace velto::control

#endif  // PLATFORM_COMMON_CONTROL_MESSAGES_H_
