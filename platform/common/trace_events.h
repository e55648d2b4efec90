// The names of the event log's events (each line's "event"), by area, and
// the shapes that more than one place writes. Tests spell the names out
// instead: they pin the log's format. Steps that take time carry
// "start_us" and "dur_us" in a timed log (trace_span.h); those marked
// "timed log only" are written only there.
#ifndef PLATFORM_COMMON_TRACE_EVENTS_H_
#define PLATFORM_COMMON_TRACE_EVENTS_H_

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velto::trace_events {

// Process-level calls: CefInitialize and the rest, and the Win32 calls that
// have something to report.
inline constexpr char kApi[] = "api";

// Processes: renderers started and ended, what they send each other, and
// the threads a process left running at its end.
inline constexpr char kProcessStart[] = "process.start";
inline constexpr char kProcessExit[] = "process.exit";
inline constexpr char kProcessError[] = "process.error";
inline constexpr char kProcessMessage[] = "process.message";
inline constexpr char kProcessMessageRefused[] = "process.message_refused";
inline constexpr char kProcessThreads[] = "process.threads";
inline constexpr char kIpcError[] = "ipc.error";
// A renderer from its launch to its first message on the UI thread (timed
// log only).
inline constexpr char kRendererStart[] = "renderer.start";

// Browsers, in the browser process.
inline constexpr char kBrowserCreate[] = "browser.create";
inline constexpr char kBrowserError[] = "browser.error";
inline constexpr char kBrowserClosing[] = "browser.closing";
inline constexpr char kBrowserCloseCancelled[] = "browser.close_cancelled";
inline constexpr char kBrowserUnloadTimeout[] = "browser.unload_timeout";
inline constexpr char kBrowserClose[] = "browser.close";
inline constexpr char kRendererRestart[] = "renderer.restart";
inline constexpr char kRendererTerminated[] = "renderer.terminated";
inline constexpr char kSignal[] = "signal";
inline constexpr char kPopup[] = "popup";
inline constexpr char kDialog[] = "dialog";
inline constexpr char kContextMenu[] = "context_menu";
inline constexpr char kDisplayConsole[] = "display.console";

// Loads: each request as sent, the network library, failed loads.
inline constexpr char kRequest[] = "request";
// A load from its start to its one result, redirects and all (timed log
// only).
inline constexpr char kResourceLoad[] = "resource.load";
inline constexpr char kNetworkError[] = "network.error";
inline constexpr char kLoadError[] = "load.error";
// The browser's OnLoadEnd for a frame: its document and its frames loaded.
inline constexpr char kLoadEnd[] = "load.end";
// Cookies: a Set-Cookie line or a script's write with what the jar made of
// it (never its value), and the jar's file when it cannot be read or written.
inline constexpr char kCookieSet[] = "cookie.set";
inline constexpr char kCookieFile[] = "cookie.file";
// A localStorage file under the cache path that could not be read or
// written: its path and the reason.
inline constexpr char kStorageFile[] = "storage.file";

// Documents and script, in the renderer process.
inline constexpr char kNavigation[] = "navigation";
inline constexpr char kFrameDocument[] = "frame.document";
// Timed log only: a frame's navigation in the renderer, from its start to
// its document's load end or its error; the part of it that makes the new
// document the frame's, up to the commit sent to the browser; a script
// run (the document's, or one the browser sent); a timer's callback; an
// XMLHttpRequest's event handed to its listeners.
inline constexpr char kFrameLoad[] = "frame.load";
inline constexpr char kFrameCommit[] = "frame.commit";
inline constexpr char kScriptRun[] = "script.run";
inline constexpr char kTimerFire[] = "timer.fire";
inline constexpr char kXhrEvent[] = "xhr.event";
inline constexpr char kContextCreate[] = "context.create";
inline constexpr char kContextRelease[] = "context.release";
inline constexpr char kConsole[] = "console";
inline constexpr char kRendererCrashUrl[] = "renderer.crash_url";
inline constexpr char kRendererOutOfMemory[] = "renderer.out_of_memory";
inline constexpr char kRendererScriptFatal[] = "renderer.script_fatal";

// The window table.
inline constexpr char kWindowCreate[] = "window.create";
inline constexpr char kWindowCreated[] = "window.created";
inline constexpr char kWindowTitle[] = "window.title";
inline constexpr char kWindowMove[] = "window.move";
inline constexpr char kWindowDestroy[] = "window.destroy";
inline constexpr char kWindowCloseRequest[] = "window.close_request";
inline constexpr char kWindowContextMenuRequest[] =
    "window.context_menu_request";

// A process-level call named |name|; the caller adds what else it reports.
nlohmann::json ApiEvent(std::string_view name);

// A sub-process of |type| that could not be started from |path|.
nlohmann::json ProcessErrorEvent(std::string_view type,
                                 std::string_view path,
                                 std::string_view error);

// A process message as the receiving process took it; |args| as
// WireValuesToJson gives them.
nlohmann::json ProcessMessageEvent(std::string_view from,
                                   std::string_view to,
                                   int browser,
                                   std::string_view name,
                                   nlohmann::json args,
                                   bool handled);

// A channel to |peer| that ended or refused a message.
nlohmann::json IpcErrorEvent(std::string_view peer, std::string_view error);

// A renderer out of memory, about to crash; |where| is what ran out.
nlohmann::json RendererOutOfMemoryEvent(std::string_view where);

// A script engine's error that nothing can catch, about to crash the
// renderer.
nlohmann::json RendererScriptFatalEvent(std::string_view engine,
                                        std::string_view message);

// The network library that could not be loaded or started.
nlohmann::json NetworkErrorEvent(std::string_view error);

// A load of frame |frame| that failed, as |process| ("browser" or
// "renderer") saw it.
nlohmann::json LoadErrorEvent(std::string_view process,
                              int browser,
                              int64_t frame,
                              int code,
                              std::string_view text,
                              std::string_view url);

// A page menu with |items|, shown by |shown_by| ("client", "platform", or
// null when nobody showed it) with |chosen| picked (null for nothing).
nlohmann::json ContextMenuEvent(int browser,
                                nlohmann::json items,
                                nlohmann::json shown_by,
                                nlohmann::json chosen);

}  // namespace velto::trace_events

#endif  // PLATFORM_COMMON_TRACE_EVENTS_H_
