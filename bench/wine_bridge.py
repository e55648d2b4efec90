"""The bridge under Wine: the Windows build's velto-host.exe (Duktape) on
bridge_loop.html, in a throw-away Wine prefix on an Xvfb display of its own,
as scripts/test-windows.sh runs the Windows suite. For run_bench.py."""

import json
import os
import shutil
import subprocess
import tempfile
import time

LOOP_PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages",
                         "bridge_loop.html")
# bridge_loop.html's calls and its marker.
LOOP_MESSAGES = 200001


def available(win_bin):
    """Why the Wine figures cannot be taken, or None when they can."""
    if not win_bin:
        return "no Windows build given"
    if not os.path.exists(os.path.join(win_bin, "velto-host.exe")):
        return "no velto-host.exe in " + win_bin
    for tool in ("wine", "wineboot", "wineserver", "Xvfb"):
        if shutil.which(tool) is None:
            return tool + " is not installed"
    return None


class WineBridge:
    """Xvfb and a Wine prefix for the lifetime of a with-block."""

    def __init__(self, win_bin):
        self.win_bin = win_bin
        self.work = tempfile.mkdtemp(prefix="velto_bench_wine_")
        self.xvfb = None
        self.env = dict(os.environ, WINEPREFIX=os.path.join(self.work, "prefix"),
                        WINEARCH="win32", WINEDEBUG="-all",
                        # No Mono or Gecko: Wine would offer to fetch them.
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.commands = os.path.join(self.work, "commands.jsonl")
        with open(self.commands, "w") as f:
            f.write(json.dumps({"cmd": "wait", "for": "loop:done"}) + "\n")
            f.write(json.dumps({"cmd": "close"}) + "\n")

    def __enter__(self):
        display_file = os.path.join(self.work, "display")
        with open(display_file, "w") as display:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(display.fileno()), "-screen", "0",
                 "1280x1024x24", "-nolisten", "tcp"],
                pass_fds=(display.fileno(),), stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            with open(display_file) as f:
                number = f.read().strip()
            if number:
                break
            if self.xvfb.poll() is not None:
                raise SystemExit("Xvfb did not start")
            time.sleep(0.1)
        else:
            raise SystemExit("Xvfb gave no display")
        self.env["DISPLAY"] = ":" + number
        subprocess.run(["wineboot", "--init"], env=self.env, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=False)
        subprocess.run(["wineserver", "--wait"], env=self.env, timeout=120,
                       check=False)
        return self

    def __exit__(self, *exc):
        subprocess.run(["wineserver", "-k"], env=self.env, check=False,
                       stderr=subprocess.DEVNULL)
        if self.xvfb:
            self.xvfb.kill()
            self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def run(self):
        """One run: the host's first receipt to its last, in ms."""
        out = subprocess.run(
            ["wine", os.path.join(self.win_bin, "velto-host.exe"),
             "--url=" + LOOP_PAGE, "--count", "--commands=" + self.commands,
             "--timeout=300"],
            env=self.env, check=True, stdout=subprocess.PIPE,
            stdin=subprocess.DEVNULL, text=True, timeout=400).stdout
        result = json.loads(out.strip().splitlines()[-1])
        if result["messages"] != LOOP_MESSAGES:
            raise SystemExit("Wine's host received %d of %d messages" %
                             (result["messages"], LOOP_MESSAGES))
        return result["first_to_last_ms"]
