#!/usr/bin/env python3
"""Idle CPU of the desktop window at two window sizes, read from /proc.

  bench/window_idle.py BIN [BIN2 ...] [--seconds 6] [--runs 2]

For each binary (give the old and the new one to compare them side by side) it
reports, as medians, the CPU share of one core while the window shows, left
alone, the board (mode 3, the hint blinking), the tutorial (mode 0 on a fresh
start) and the pause dialog (the board, then Escape), for a 1080x1920 frame in
  - a 607x1080 window (an Xvfb screen of 1920x1200: the window fits 90 % of it),
  - a 1080x1920 window (an Xvfb screen of 1200x2200: the frame's own size).
Each run gets an Xvfb of its own; Escape goes in through the XTEST extension
(libXtst, with the pointer over the window, as no window manager gives focus).
Runs are interleaved across binaries so load hits them alike.
"""
import argparse, ctypes, os, statistics, subprocess, sys, tempfile, time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def free_display():
    for n in range(140, 240):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise RuntimeError("no free X display number")


def press_escape(display, x, y):
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    dpy = x11.XOpenDisplay(f":{display}".encode())
    if not dpy:
        return False
    dpy = ctypes.c_void_p(dpy)
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    kc = x11.XKeysymToKeycode(dpy, 0xFF1B)  # XK_Escape
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
    x11.XFlush(dpy)
    time.sleep(0.2)
    xtst.XTestFakeKeyEvent(dpy, kc, 1, 0)
    xtst.XTestFakeKeyEvent(dpy, kc, 0, 0)
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)
    return True


def idle_cpu(exe, screen, args, escape, seconds, settle):
    n = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{screen[0]}x{screen[1]}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    data = tempfile.mkdtemp(prefix="pairlink-widle-")
    game = None
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=f":{n}", SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        game = subprocess.Popen([exe, "--data-dir", data, "--screen", "1080x1920", "--seed", "1"] + args, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(settle)
        if escape:
            press_escape(n, screen[0] // 2, screen[1] // 2)
            time.sleep(2)
        t0, c0 = time.monotonic(), cpu_ticks(game.pid)
        time.sleep(seconds)
        t1, c1 = time.monotonic(), cpu_ticks(game.pid)
        return 100.0 * (c1 - c0) / TICK / (t1 - t0)
    finally:
        if game:
            game.terminate()
            game.wait()
        xvfb.terminate()
        xvfb.wait()
        subprocess.run(["rm", "-rf", data])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bins", nargs="+")
    ap.add_argument("--seconds", type=float, default=6)
    ap.add_argument("--runs", type=int, default=2)
    ap.add_argument("--settle", type=float, default=7)
    a = ap.parse_args()
    screens = [("607x1080 window", (1920, 1200)), ("1080x1920 window", (1200, 2200))]
    shows = [("board", ["--mode", "3"], False), ("tutorial", ["--mode", "0"], False),
             ("pause dialog", ["--mode", "3"], True)]
    print(f"{'idle CPU % of one core':36s} " + " ".join(f"{os.path.basename(os.path.dirname(b)) or b:>14s}"
                                                         for b in a.bins))
    for sname, screen in screens:
        for what, args, escape in shows:
            vals = {b: [] for b in a.bins}
            for _ in range(a.runs):
                for b in a.bins:  # interleaved: the same load for each
                    vals[b].append(idle_cpu(b, screen, args, escape, a.seconds, a.settle))
            row = " ".join(f"{statistics.median(vals[b]):14.1f}" for b in a.bins)
            print(f"{what + ', ' + sname:36s} {row}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
