#!/usr/bin/python3
"""The page's figures in headless Chromium (SwiftShader WebGL), from a site built
with `cmake --preset web && cmake --build --preset web`.

  bench/web_page.py [build/web/site] [--runs 5] [--seconds 10]

  - transfer: every file of the site gzip'd (-9) as a static host would send it;
    code is pairlink.js + pairlink.wasm;
  - first frame: from navigation to the first frame drawn (performance.now() at the
    page's first frame), a fresh browser profile each run (nothing cached), medians;
    and again on a reload (the browser's cache warm);
  - board frame rate: frames run and drawn per second on board mode 3 while the mouse
    drags back and forth over it for 3 s (the browser's animation frames pace it);
  - idle CPU: CPU time of all of Chromium's processes over --seconds with the page
    idle on the menu, minus the same with about:blank, as a share of one core.
"""
import argparse
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "platform", "web"))
import browser_test  # noqa: E402
import cdp  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def tree_pids(root):
    kids = {}
    for p in os.listdir("/proc"):
        if p.isdigit():
            try:
                with open("/proc/%s/stat" % p) as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                kids.setdefault(ppid, []).append(int(p))
            except (OSError, ValueError, IndexError):
                pass
    out, todo = [], [root]
    while todo:
        p = todo.pop()
        out.append(p)
        todo += kids.get(p, [])
    return out


def cpu_seconds(root):
    total = 0
    for p in tree_pids(root):
        try:
            with open("/proc/%d/stat" % p) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / TICK


def transfer(site):
    sizes = {}
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            raw = f.read()
        sizes[name] = (len(raw), len(gzip.compress(raw, 9)))
    return sizes


def first_frame(url, runs):
    cold, warm = [], []
    for _ in range(runs):
        b = cdp.Browser()
        try:
            t = b.new_tab(url)
            t.wait_for("window.Module && Module.firstFrameMs > 0", 30)
            cold.append(t.eval("Module.firstFrameMs"))
            t.reload()
            time.sleep(0.2)
            t.wait_for("window.Module && Module.firstFrameMs > 0", 30)
            warm.append(t.eval("Module.firstFrameMs"))
        finally:
            b.close()
    return statistics.median(cold), statistics.median(warm)


def board_fps(site):
    b = cdp.Browser()
    try:
        t = b.new_tab(site + "index.html?mode=3&seed=7")
        t.wait_for("window.Module && Module.gameReady", 30)
        browser_test.wait_until(lambda: browser_test.has_class(t, "LayerPairlink"), "the board", 30)
        time.sleep(1)
        a, z = browser_test.client(t, 150, 300), browser_test.client(t, 570, 800)
        f0, d0 = t.eval("Module._pl_page_frames(0)"), t.eval("Module._pl_page_frames(1)")
        b0 = t.eval("Module._pl_page_frames(2)")
        start = time.time()
        t.mouse("mouseMoved", *a, buttons=0)
        t.mouse("mousePressed", *a)
        k = 0
        while time.time() - start < 3:
            s = (k % 40) / 40.0
            s = s * 2 if s < 0.5 else 2 - s * 2
            t.mouse("mouseMoved", a[0] + (z[0] - a[0]) * s, a[1] + (z[1] - a[1]) * s)
            k += 1
            time.sleep(0.01)
        f1, d1 = t.eval("Module._pl_page_frames(0)"), t.eval("Module._pl_page_frames(1)")
        b1 = t.eval("Module._pl_page_frames(2)")
        secs = time.time() - start
        t.mouse("mouseReleased", *a, buttons=0)
        return (f1 - f0) / secs, (d1 - d0) / secs, (b1 - b0) / max(1, f1 - f0)
    finally:
        b.close()


def rafs(site):
    b = cdp.Browser()
    try:
        t = b.new_tab("about:blank")
        time.sleep(1)
        return t.eval("new Promise(function(r){var n=0,t0=performance.now();function f(){n++;"
                      "if(performance.now()-t0<3000)requestAnimationFrame(f);else r(n/3);}"
                      "requestAnimationFrame(f);})")
    finally:
        b.close()


def idle_cpu(site, seconds):
    b = cdp.Browser()
    try:
        t = b.new_tab("about:blank")
        time.sleep(2)
        c0 = cpu_seconds(b.proc.pid)
        time.sleep(seconds)
        blank = (cpu_seconds(b.proc.pid) - c0) / seconds
        t.navigate(site + "index.html")
        t.wait_for("window.Module && Module.gameReady", 30)
        browser_test.wait_until(lambda: browser_test.has_class(t, "LayerMainUI"), "the menu", 30)
        time.sleep(3)  # the menu's opening animations
        c0 = cpu_seconds(b.proc.pid)
        time.sleep(seconds)
        page = (cpu_seconds(b.proc.pid) - c0) / seconds
        return page - blank, page, blank
    finally:
        b.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site", nargs="?", default="build/web/site")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=10)
    a = ap.parse_args()
    srv, url = browser_test.serve(browser_test.Quiet, a.site)
    try:
        sizes = transfer(a.site)
        for name, (raw, gz) in sizes.items():
            print("transfer  %-14s %9d bytes, %9d gzip'd" % (name, raw, gz))
        code = sum(gz for n, (raw, gz) in sizes.items() if n.endswith((".js", ".wasm")))
        total = sum(gz for raw, gz in sizes.values())
        print("transfer  all %.2f MB gzip'd (goal <= 2.5), code %.0f KB (goal <= 300)"
              % (total / 1e6, code / 1e3))
        cold, warm = first_frame(url + "index.html", a.runs)
        print("first frame  %.0f ms from navigation, nothing cached; %.0f ms on a reload (goal <= 500)"
              % (cold, warm))
        fps, drawn, ms = board_fps(url)
        print("board  %.1f frames/s run, %.1f drawn, while dragging (goal 60); %.2f ms of work a frame "
              "(WebGL calls included; the GPU process's SwiftShader work is not)" % (fps, drawn, ms))
        raf = rafs(url)
        print("browser  %.1f animation frames/s on an empty page (what it offers here)" % raf)
        net, page, blank = idle_cpu(url, a.seconds)
        print("idle menu  %.1f %% of a core (page %.1f %%, about:blank %.1f %%) (goal <= 3)"
              % (100 * net, 100 * page, 100 * blank))
    finally:
        srv.shutdown()


if __name__ == "__main__":
    main()
