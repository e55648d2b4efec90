#!/usr/bin/env python3
"""Serves a directory on 127.0.0.1, runs veltoRenderer in its browser role on
one of its pages, closes its window, and tells from the event log and from
what the server saw what happened.

Usage: run_browser.py EXECUTABLE DIRECTORY PAGE
Exits non-zero when the browser did not start, or did not shut down cleanly.
"""

import functools
import http.server
import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

TIMEOUT_S = 10
CW_USEDEFAULT = -2147483648
LIFECYCLE = ("SetUnhandledExceptionFilter", "CefEnableHighDPISupport",
             "CefInitialize", "CefRefreshWebPlugins", "CefExecuteProcess",
             "CefRunMessageLoop", "CefQuitMessageLoop", "CefShutdown")


def read_events(path):
    events = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except FileNotFoundError:
        return events
    # The last line may still be being written.
    for line in text.split("\n")[:-1]:
        line = line.strip()
        if not line:
            continue
        try:
            event = json.loads(line)
        except json.JSONDecodeError:
            continue
        if isinstance(event, dict):
            events.append(event)
    return events


def of(events, name, pid=None):
    return [e for e in events
            if e.get("event") == name and (pid is None or e.get("pid") == pid)]


def started(events, pid):
    return of(events, "window.create", pid) and any(
        e.get("type") == "renderer" for e in of(events, "process.start", pid))


def wait_for(predicate, timeout_s):
    deadline = time.monotonic() + timeout_s
    while True:
        if predicate():
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.05)


def settle(trace, quiet_s=0.5):
    """Waits until the page has done loading: the log has gone quiet."""
    deadline = time.monotonic() + TIMEOUT_S
    count, since = -1, time.monotonic()
    while time.monotonic() < deadline:
        now = len(read_events(trace))
        if now != count:
            count, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet_s:
            return
        time.sleep(0.05)


def kill_group(pgid):
    """Ends whatever is left of the browser's process group."""
    try:
        os.killpg(pgid, signal.SIGKILL)
        return True
    except ProcessLookupError:
        return False


def describe_window(window):
    geometry = [window.get(k) for k in ("x", "y", "width", "height")]
    if all(v == CW_USEDEFAULT for v in geometry):
        place = "default position and size"
    else:
        place = "at ({}, {}), {}x{}".format(*geometry)
    kind = "top-level window" if window.get("parent") == 0 else "child window"
    return '{} titled "{}" (style 0x{:08x}, {})'.format(
        kind, window.get("title", ""), window.get("style", 0), place)


class RecordingHandler(http.server.SimpleHTTPRequestHandler):
    """Serves files and keeps each request's header lines as they came."""

    def do_GET(self):
        self.server.seen.append((self.path, list(self.headers.items())))
        super().do_GET()

    def log_message(self, *args):
        pass


def serve(directory):
    handler = functools.partial(RecordingHandler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.seen = []
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def describe_requests(seen):
    print("The server on 127.0.0.1 saw {} request(s):".format(len(seen)))
    for path, headers in seen:
        languages = [v for k, v in headers if k.lower() == "accept-language"]
        print("  GET {}  Accept-Language: {}".format(
            path, " | ".join(languages) if languages else "(none)"))


def describe_page(events, pid):
    for e in of(events, "load.error", pid):
        print("Load failed in frame {}: {} ({}) for {}".format(
            e.get("frame"), e.get("text"), e.get("code"), e.get("url")))
    for e in of(events, "frame.document"):
        if e.get("source") == "string" and e.get("pid") != pid:
            print("The renderer showed its error page in that frame:")
            print("  " + e.get("html", ""))
            break
    for e in of(events, "display.console", pid):
        print('Console: "{}"'.format(e.get("message")))
    for e in of(events, "process.message", pid):
        print("The page's {}() call reached the browser process as a {} "
              "message; handled: {}.".format(
                  (e.get("args") or ["?"])[0], e.get("name"),
                  str(e.get("handled")).lower()))


def summarize(events, pid, code, left_behind):
    windows = of(events, "window.create", pid)
    window = windows[0] if windows else {}
    renderers = [e for e in of(events, "process.start", pid)
                 if e.get("type") == "renderer"]
    apis = [e.get("name") for e in of(events, "api", pid)]
    renderer_exits = [e for e in of(events, "process.exit", pid)
                      if e.get("type") == "renderer"]
    hwnd = window.get("hwnd")
    destroyed = any(e.get("hwnd") == hwnd
                    for e in of(events, "window.destroy", pid))
    clean = (code == 0 and "CefShutdown" in apis and destroyed and
             len(renderer_exits) == len(renderers) and not left_behind)

    parts = ["veltoRenderer opened a " + describe_window(window)]
    if renderers:
        parts.append("started its renderer process ({} --type=renderer)"
                     .format(renderers[0].get("path", "?")))
    ending = "shut down cleanly" if clean else "did not shut down cleanly"
    print("{}, and on close {} with exit code {}.".format(
        ", ".join(parts), ending, code))

    titles = [e.get("title") for e in of(events, "window.title", pid)
              if e.get("hwnd") == hwnd]
    if titles:
        print('The page set the window title to "{}".'.format(titles[-1]))
    urls = [e.get("url") for e in of(events, "browser.create", pid)]
    if urls:
        print("Browser opened: " + ", ".join(urls))
    print()
    print("Browser process (pid {}) calls:".format(pid))
    print("  " + " -> ".join(apis))
    for renderer_pid in sorted({e.get("pid") for e in events} - {pid}):
        names = [e.get("name") for e in of(events, "api", renderer_pid)]
        print("Renderer process (pid {}) calls:".format(renderer_pid))
        print("  " + " -> ".join(names))
    for e in renderer_exits:
        print("Renderer process ended with exit code {}.".format(e.get("code")))
    if left_behind:
        print("Processes were still running after the browser exited "
              "and were killed.")
    missing = [name for name in LIFECYCLE if name not in apis]
    if missing:
        print("Not called: " + ", ".join(missing))
    return clean


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    exe, directory, page = sys.argv[1:]
    server = serve(directory)
    url = "http://127.0.0.1:{}/{}".format(server.server_address[1], page)
    with tempfile.TemporaryDirectory(prefix="velto-demo-") as tmp:
        trace = os.path.join(tmp, "trace.jsonl")
        env = dict(os.environ, VELTO_TRACE=trace)
        with open(os.path.join(tmp, "output.txt"), "w+") as output:
            browser = subprocess.Popen([exe, "--url=" + url], env=env,
                                       stdin=subprocess.DEVNULL,
                                       stdout=output, stderr=output,
                                       start_new_session=True)
            pid = browser.pid
            try:
                ok = wait_for(lambda: started(read_events(trace), pid)
                              or browser.poll() is not None, TIMEOUT_S)
                if not ok or not started(read_events(trace), pid):
                    print("veltoRenderer did not open its window and start "
                          "its renderer process.", file=sys.stderr)
                    code = browser.poll()
                    if code is not None:
                        print("It exited with code {}.".format(code),
                              file=sys.stderr)
                    return 1
                settle(trace)
                # SIGTERM is the user closing the window.
                browser.send_signal(signal.SIGTERM)
                try:
                    code = browser.wait(TIMEOUT_S)
                except subprocess.TimeoutExpired:
                    print("veltoRenderer did not exit after its window was "
                          "closed; killing it.", file=sys.stderr)
                    kill_group(pid)
                    code = browser.wait()
                # The browser reaps its renderers before it exits: anything
                # still in its group now was left behind.
                left_behind = kill_group(pid)
            finally:
                if browser.poll() is None:
                    kill_group(pid)
                    browser.wait()
                else:
                    kill_group(pid)
                output.seek(0)
                printed = output.read().strip()
                if printed:
                    print("--- veltoRenderer output ---")
                    print(printed)
                    print("---")
        events = read_events(trace)
        clean = summarize(events, pid, code, left_behind)
        print()
        describe_requests(server.seen)
        describe_page(events, pid)
        server.shutdown()
        return 0 if clean else 1


if __name__ == "__main__":
    sys.exit(main())
