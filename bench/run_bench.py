#!/usr/bin/env python3
"""Runs every benchmark against a Release build and prints one table.

Micro-benchmarks (velto_bench), the bridge's end-to-end throughput against
its floor (velto_channel_floor) and a peer (Node.js child-process IPC), the
renderer's start-up against a bare V8 program (velto_v8_floor), the
renderer's resident size over contexts and reloads, and a context's cost in
each engine with interfaces exposed (velto_seam_bench); given the Windows
build, the bridge under Wine with Duktape beside them. Each target shows the
run's figure and whether it was met; with --rounds, the whole set runs again
and the targets' figures of every round follow. scripts/bench.sh builds and
calls this; see docs/performance.md for what each figure means.
"""

import argparse
import collections
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

import wine_bridge

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")
MESSAGES = 200000  # the calls bridge_throughput.html makes
SETTLE_S = 0.5  # after a checkpoint, before the resident size is read
HOLD_MS = 1500  # how long the host holds at a checkpoint


def median(values):
    return statistics.median(values) if values else float("nan")


def run_json(argv, env=None):
    out = subprocess.run(argv, env=env, check=True, stdout=subprocess.PIPE,
                         stdin=subprocess.DEVNULL, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


# --- micro-benchmarks -------------------------------------------------------

def micro(bin_dir, min_time, repetitions):
    """Per benchmark: [fastest, median] CPU ns over the repetitions. On a
    shared machine the fastest is the one least disturbed by others."""
    out = subprocess.run(
        [os.path.join(bin_dir, "velto_bench"), "--benchmark_format=json",
         "--benchmark_repetitions=%d" % repetitions,
         "--benchmark_min_time=%g" % min_time],
        check=True, stdout=subprocess.PIPE, text=True).stdout
    runs = collections.defaultdict(list)
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        # Script calls run many to an iteration; their counter is per call.
        ns = b["per_call"] * 1e9 if "per_call" in b else b["cpu_time"]
        runs[b["run_name"]].append(ns)
    return {name: [min(v), median(v)] for name, v in runs.items()}


# --- contexts per engine ----------------------------------------------------

def contexts(bin_dir, repetitions):
    """Per engine: a context's time (fastest run) and memory, bare and with
    the bench's interfaces exposed, and a page's first wrapper."""
    out = subprocess.run(
        [os.path.join(bin_dir, "velto_seam_bench"),
         "--benchmark_format=json",
         "--benchmark_repetitions=%d" % repetitions],
        check=True, stdout=subprocess.PIPE, text=True).stdout
    figures = collections.defaultdict(lambda: float("inf"))
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"].split("/iterations")[0]
        for counter, scale in (("KiB_per_context", 1), ("KiB_growth", 1),
                               ("per_read", 1e9)):
            if counter in b:
                figures[name] = min(figures[name], b[counter] * scale)
                break
        else:
            figures[name] = min(figures[name], b["cpu_time"] / 1000.0)
    return dict(figures)


# --- end to end -------------------------------------------------------------

def throughput(bin_dir, runs, with_node):
    page = os.path.join(PAGES, "bridge_throughput.html")
    node_parent = os.path.join(HERE, "node_peer", "parent.js")
    ours, floor, peer = [], [], []
    for _ in range(runs):
        ours.append(run_json([os.path.join(bin_dir, "velto-host"),
                              "--url=" + page, "--count", "--timeout=300"]))
        floor.append(run_json([os.path.join(bin_dir, "velto_channel_floor"),
                               "--messages=%d" % MESSAGES]))
        if with_node:
            peer.append(run_json(["node", node_parent, str(MESSAGES)]))
    for name, results in (("ours", ours), ("floor", floor), ("peer", peer)):
        for r in results:
            if r["messages"] != MESSAGES:
                raise SystemExit("%s received %d of %d messages" %
                                 (name, r["messages"], MESSAGES))

    def ms(results):
        return median([r["first_to_last_ms"] for r in results])

    return {"ours_ms": ms(ours), "floor_ms": ms(floor),
            "peer_ms": ms(peer) if peer else float("nan")}


def throughput_wine(win_bin, runs):
    """The bridge under Wine (Duktape), or None and why not."""
    missing = wine_bridge.available(win_bin)
    if missing:
        print("bench: no Wine figures: " + missing)
        return None
    with wine_bridge.WineBridge(win_bin) as wine:
        return {"wine_ms": median([wine.run() for _ in range(runs)])}


def bridge_timeline(bin_dir, path):
    """One more bridge run, traced, written to |path| as Chrome's Trace Event
    Format. Tracing slows it: its times are for reading, not for the table."""
    path = os.path.abspath(path)
    subprocess.run([os.path.join(bin_dir, "velto-host"),
                    "--url=" + os.path.join(PAGES, "bridge_throughput.html"),
                    "--count", "--timeout=300", "--trace=" + path,
                    "--trace-format=chrome"],
                   check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL)
    return path


# --- start-up ---------------------------------------------------------------

def startup_ours(bin_dir, trace_dir):
    trace = os.path.join(trace_dir, "startup.jsonl")
    if os.path.exists(trace):
        os.unlink(trace)
    env = dict(os.environ, VELTO_TRACE_TIME="1")
    subprocess.run([os.path.join(bin_dir, "velto-host"),
                    "--url=" + os.path.join(PAGES, "startup.html"),
                    "--trace=" + trace, "--timeout=30"],
                   env=env, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL)
    with open(trace) as f:
        events = [json.loads(line) for line in f]
    start = next(e for e in events if e["event"] == "process.start")
    # Traced as soon as the first OnContextCreated has returned.
    done = next(e for e in events if e["event"] == "frame.document" and
                e["pid"] == start["child"])
    return (done["mono_us"] - start["mono_us"]) / 1000.0


def startup_floor(bin_dir):
    child = subprocess.Popen([os.path.join(bin_dir, "velto_v8_floor")],
                             stdout=subprocess.PIPE, text=True)
    # Popen returns once the child has executed, as LaunchProcess does.
    started_us = time.monotonic_ns() // 1000
    out, _ = child.communicate()
    return (json.loads(out)["mono_us"] - started_us) / 1000.0


def startup(bin_dir, runs, work_dir):
    ours, floor = [], []
    for _ in range(runs):
        ours.append(startup_ours(bin_dir, work_dir))
        floor.append(startup_floor(bin_dir))
    return {"ours_ms": median(ours), "floor_ms": median(floor)}


# --- memory -----------------------------------------------------------------

def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def child_pid(pid):
    for tid in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/children" % (pid, tid)) as f:
            children = f.read().split()
        if children:
            return int(children[0])
    return None


def sample_run(bin_dir, work_dir, url, commands, checkpoints):
    """Runs the host on |url| with |commands|; at each (text, count) of
    |checkpoints| reads the renderer's resident size. Returns label -> KiB."""
    command_file = os.path.join(work_dir, "commands.jsonl")
    with open(command_file, "w") as f:
        f.writelines(json.dumps(c) + "\n" for c in commands)
    host = subprocess.Popen(
        [os.path.join(bin_dir, "velto-host"), "--url=" + url,
         "--commands=" + command_file, "--timeout=900"],
        stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
    seen = collections.Counter()
    samples = {}
    renderer = None
    for line in host.stdout:
        args = json.loads(line)["args"]
        text = args[1] if len(args) > 1 else ""
        seen[text] += 1
        label = checkpoints.get((text, seen[text]))
        if label is None:
            continue
        renderer = renderer or child_pid(host.pid)
        time.sleep(SETTLE_S)  # the host holds for HOLD_MS here
        samples[label] = resident_kib(renderer)
    if host.wait() != 0:
        raise SystemExit("velto-host failed on " + url)
    return samples


def memory_frames(bin_dir, work_dir, counts):
    """Resident size with N contexts at once (the page and N-1 iframes), and
    once the browser has gone to a page with one."""
    for name in ("frame.html", "blank.html"):
        shutil.copy(os.path.join(PAGES, name), work_dir)
    result = {}
    for n in counts:
        page = os.path.join(work_dir, "frames_%d.html" % n)
        with open(page, "w") as f:
            f.write("<!doctype html><title>frames</title>\n")
            f.write('<iframe src="frame.html"></iframe>\n' * (n - 1))
            f.write('<script>isCefStyle("frame");</script>\n')
        commands = [{"cmd": "wait", "for": "frame"}] * n + [
            {"cmd": "wait", "ms": HOLD_MS},
            {"cmd": "navigate", "url": os.path.join(work_dir, "blank.html")},
            {"cmd": "wait", "for": "blank"},
            {"cmd": "wait", "ms": HOLD_MS},
            {"cmd": "close"}]
        samples = sample_run(bin_dir, work_dir, page, commands,
                             {("frame", n): "alive", ("blank", 1): "released"})
        result[n] = samples
    return result


def memory_reloads(bin_dir, work_dir, checkpoints):
    last = max(checkpoints)
    commands = []
    for n in range(1, last + 1):
        commands.append({"cmd": "wait", "for": "loaded"})
        if n in checkpoints:
            commands.append({"cmd": "wait", "ms": HOLD_MS})
        commands.append({"cmd": "reload"} if n < last else {"cmd": "close"})
    return sample_run(bin_dir, work_dir, os.path.join(PAGES, "reload.html"),
                      commands, {("loaded", n): n for n in checkpoints})


def memory(bin_dir, work_dir, quick):
    frames = (1, 10) if quick else (1, 100, 1000)
    reloads = (1, 10, 100) if quick else (1, 100, 1000, 10000)
    bare = run_json([os.path.join(bin_dir, "velto_v8_floor"),
                     "--contexts=%d" % frames[-1]])
    return {"frames": memory_frames(bin_dir, work_dir, frames),
            "reloads": memory_reloads(bin_dir, work_dir, reloads),
            "bare": bare}


# --- the table --------------------------------------------------------------

def per_context_kib(m):
    """The slope of the resident size from the fewest contexts to the most."""
    frames = sorted(m["frames"], key=int)
    first, last = frames[0], frames[-1]
    return ((m["frames"][last]["alive"] - m["frames"][first]["alive"]) /
            (int(last) - int(first)))


def reload_growth(m):
    """The resident size's growth over the reloads, from the second
    checkpoint (the first load warms up) to the last; a fraction."""
    loads = sorted(m["reloads"], key=int)
    base, final = m["reloads"][loads[1]], m["reloads"][loads[-1]]
    return (final - base) / base


def targets(r):
    """Every figure with a target: its value as printed, the target and
    whether the value meets it."""
    goals = []

    def goal(figure, value, text, target, ok):
        goals.append({"figure": figure, "value": value, "text": text,
                      "target": target, "ok": bool(ok)})

    for figure, name, bound in (
            ("Execute, one short string", "BM_Execute/args:1/length:1", 150),
            ("one call, one short string", "BM_ScriptCall/args:1/length:1",
             250)):
        if name in r["micro"]:
            fastest = r["micro"][name][0]
            goal(figure, fastest, "%.0f ns" % fastest, "<= %d ns" % bound,
                 fastest <= bound)
    t = r["throughput"]
    ratio = t["ours_ms"] / t["floor_ms"]
    goal("bridge against floor (time)", ratio, "%.2f" % ratio, "<= 1.5",
         ratio <= 1.5)
    if t["peer_ms"] == t["peer_ms"]:
        rate = t["peer_ms"] / t["ours_ms"]
        goal("bridge against Node.js IPC (rate)", rate, "%.1f" % rate,
             ">= 15", rate >= 15)
    s = r["startup"]
    over = s["ours_ms"] - s["floor_ms"]
    goal("start-up over bare V8", over, "%+.1f ms" % over, "<= +15 ms",
         over <= 15)
    m = r["memory"]
    per_context = per_context_kib(m) / m["bare"]["per_context_kib"]
    goal("per context against bare V8", per_context, "%.2f" % per_context,
         "<= 1.2", per_context <= 1.2)
    growth = reload_growth(m)
    goal("resident, 10,000 loads against 100", growth,
         "%+.1f %%" % (100 * growth), "within 5 %", abs(growth) <= 0.05)
    return goals


def print_rounds(rounds):
    """The targets' figures of every round, and whether each round met
    them: a target met in some rounds only is not met."""
    print()
    print("Targets over %d rounds:" % len(rounds))
    per_round = [targets(r) for r in rounds]
    rows = [("figure", "rounds", "target", "met in every round")]
    for i, g in enumerate(per_round[0]):
        same = [p[i] for p in per_round]
        met_in = sum(1 for x in same if x["ok"])
        rows.append((g["figure"], ", ".join(x["text"] for x in same),
                     g["target"],
                     "met" if met_in == len(same) else
                     "NOT met (%d of %d)" % (met_in, len(same))))
    widths = [max(len(x[i]) for x in rows) for i in range(4)]
    for n, x in enumerate(rows):
        print("  ".join("%-*s" % (w, v) for w, v in zip(widths, x)).rstrip())
        if n == 0:
            print("-" * (sum(widths) + 6))


def print_table(r):
    rows = []

    def row(figure, value, reference="", ratio="", target=""):
        rows.append((figure, value, reference, ratio, target))

    def met(ok):
        return "met" if ok else "NOT met"

    row("nproc", str(os.cpu_count()))
    for name, (fastest, middle) in r["micro"].items():
        row(name.replace("BM_", ""), "%.0f ns" % fastest,
            "median %.0f ns" % middle)
    goals = {g["figure"]: g for g in targets(r)}

    def goal(figure):
        g = goals[figure]
        return "%s: %s" % (g["target"], met(g["ok"]))

    for figure, name in (("Execute, one short string",
                          "BM_Execute/args:1/length:1"),
                         ("one call, one short string",
                          "BM_ScriptCall/args:1/length:1")):
        if name in r["micro"]:
            fastest, middle = r["micro"][name]
            row(figure, "%.0f ns" % fastest, "median %.0f ns" % middle, "",
                goal(figure))

    c = r["contexts"]
    for engine in ("V8ScriptEngine", "DuktapeScriptEngine"):
        label = "V8" if engine.startswith("V8") else "Duktape"
        for figure, unit, fmt in (("BM_Context", "us", "%.0f us"),
                                  ("BM_ContextMemory", "KiB", "%.1f KiB")):
            bare = c["%s<%s>/exposed:0" % (figure, engine)]
            exposed = c["%s<%s>/exposed:1" % (figure, engine)]
            row("%s context, %s, 60 interfaces exposed" %
                (label, "time" if unit == "us" else "memory"),
                fmt % exposed, "bare " + fmt % bare,
                "%.3f" % (exposed / bare),
                "<= 1.05: " + met(exposed <= 1.05 * bare))
            dom = c["%s<%s>/exposed:2" % (figure, engine)]
            row("%s context, %s, the DOM's interfaces exposed" %
                (label, "time" if unit == "us" else "memory"),
                fmt % dom, "bare " + fmt % bare,
                "%.3f" % (dom / bare),
                "<= 1.05: " + met(dom <= 1.05 * bare))
        dom_page = c["BM_DomPage<%s>" % engine] - c["BM_Context<%s>/exposed:2" % engine]
        row("  %s DOM page: 50 getElementById, a query of 98, 20 listeners, "
            "a dispatch" % label, "%.0f us" % dom_page,
            "context included %.0f us" % c["BM_DomPage<%s>" % engine],
            "", ("<= 1000 us: " + met(dom_page <= 1000))
            if label == "V8" else "")
        row("  %s page's first wrapper (context included)" % label,
            "%.0f us" % c["BM_ContextFirstWrapper<%s>" % engine])
        row("  %s indexed read of a collection" % label,
            "%.0f ns" % c["BM_IndexedRead<%s>/collection:1" % engine],
            "array %.0f ns" % c["BM_IndexedRead<%s>/collection:0" % engine])
        row("  %s page wrapping a tree, growth from 100 to 1000 loads" %
            label, "%+.0f KiB" % c["BM_ReloadMemory<%s>" % engine], "",
            "", "no more than a context: " +
            met(c["BM_ReloadMemory<%s>" % engine] <=
                c["BM_ContextMemory<%s>/exposed:0" % engine]))

    t = r["throughput"]
    ours_rate = MESSAGES / (t["ours_ms"] / 1000)
    floor_rate = MESSAGES / (t["floor_ms"] / 1000)
    row("bridge, %d calls" % MESSAGES,
        "%.0f ms, %.0f msg/s" % (t["ours_ms"], ours_rate))
    row("  floor (channel only)",
        "%.0f ms, %.0f msg/s" % (t["floor_ms"], floor_rate), "",
        "ours/floor time %.2f" % (t["ours_ms"] / t["floor_ms"]),
        goal("bridge against floor (time)"))
    if t["peer_ms"] == t["peer_ms"]:
        peer_rate = MESSAGES / (t["peer_ms"] / 1000)
        row("  peer (Node.js IPC)",
            "%.0f ms, %.0f msg/s" % (t["peer_ms"], peer_rate), "",
            "ours/peer rate %.1f" % (ours_rate / peer_rate),
            goal("bridge against Node.js IPC (rate)"))
    w = r.get("wine")
    if w:
        wine_rate = wine_bridge.LOOP_MESSAGES / (w["wine_ms"] / 1000)
        row("bridge under Wine, Duktape",
            "%.0f ms, %.0f msg/s" % (w["wine_ms"], wine_rate),
            "Linux V8 %.0f ms" % t["ours_ms"],
            "Wine/Linux time %.2f" % (w["wine_ms"] / t["ours_ms"]),
            "information")

    s = r["startup"]
    row("start-up to first OnContextCreated", "%.1f ms" % s["ours_ms"],
        "bare V8 %.1f ms" % s["floor_ms"],
        "%+.1f ms" % (s["ours_ms"] - s["floor_ms"]),
        goal("start-up over bare V8"))

    m = r["memory"]
    frames = sorted(m["frames"], key=int)
    for n in frames:
        f = m["frames"][n]
        row("resident, %s context(s) at once" % n, "%d KiB" % f["alive"],
            "", "", "released: %d KiB" % f["released"])
    per_context = per_context_kib(m)
    bare = m["bare"]["per_context_kib"]
    row("  per context", "%.0f KiB" % per_context,
        "bare V8 %.0f KiB" % bare, "%.2f" % (per_context / bare),
        goal("per context against bare V8"))
    loads = sorted(m["reloads"], key=int)
    for n in loads:
        row("resident after %s load(s)" % n, "%d KiB" % m["reloads"][n])
    row("  growth, %s loads against %s" % (loads[-1], loads[1]),
        "%+.1f %%" % (100.0 * reload_growth(m)), "", "",
        goal("resident, 10,000 loads against 100"))

    widths = [max(len(str(x[i])) for x in rows) for i in range(5)]
    header = ("figure", "value", "reference", "ratio", "target")
    widths = [max(w, len(h)) for w, h in zip(widths, header)]
    line = "  ".join("%-*s" % (w, h) for w, h in zip(widths, header))
    print(line)
    print("-" * len(line))
    for x in rows:
        print("  ".join("%-*s" % (w, v) for w, v in zip(widths, x)).rstrip())
    print("Micro-benchmarks: CPU time, the fastest of their runs (the median "
          "beside it). End to end: medians, first receipt to last (under Wine "
          "200,001 messages: the calls and the page's marker). Start-up: "
          "median of its runs.")
    if r.get("timeline"):
        print("Timeline of one more bridge run, traced (so slower than the "
              "runs above): %s (open it in https://ui.perfetto.dev or "
              "chrome://tracing)" % r["timeline"])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin", required=True, help="the build's bin/")
    parser.add_argument("--quick", action="store_true",
                        help="fewer runs and smaller counts (a smoke run)")
    parser.add_argument("--win-bin",
                        help="the Windows build's bin/, for the bridge under "
                        "Wine")
    parser.add_argument("--rounds", type=int, default=1,
                        help="run the whole set this many times")
    parser.add_argument("--json", help="also write the figures here")
    parser.add_argument("--timeline", metavar="FILE",
                        help="also write one traced bridge run here, as "
                        "Chrome's Trace Event Format")
    args = parser.parse_args()
    with_node = shutil.which("node") is not None
    rounds = []
    for n in range(max(1, args.rounds)):
        work_dir = tempfile.mkdtemp(prefix="velto_bench_")
        try:
            results = {
                "micro": micro(args.bin, 0.05 if args.quick else 0.3,
                               1 if args.quick else 5),
                "contexts": contexts(args.bin, 2 if args.quick else 10),
                "throughput": throughput(args.bin, 1 if args.quick else 7,
                                         with_node),
                "wine": throughput_wine(args.win_bin,
                                        1 if args.quick else 5),
                "startup": startup(args.bin, 3 if args.quick else 20,
                                   work_dir),
                "memory": memory(args.bin, work_dir, args.quick),
                "load_average": os.getloadavg(),
            }
            if args.timeline and n == max(1, args.rounds) - 1:
                results["timeline"] = bridge_timeline(args.bin, args.timeline)
        finally:
            shutil.rmtree(work_dir, ignore_errors=True)
        if args.rounds > 1:
            print("Round %d of %d, load average %.1f at its end:" %
                  (n + 1, args.rounds, results["load_average"][0]))
        print_table(results)
        rounds.append(results)
    if len(rounds) > 1:
        print_rounds(rounds)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(rounds if len(rounds) > 1 else rounds[0], f, indent=1)


if __name__ == "__main__":
    main()
