#!/usr/bin/env python3
"""Idle CPU and start-to-first-frame of the desktop window, read from /proc.

  bench/idle_cpu.py BIN [BIN2 ...] [--seconds 10] [--runs 5]

For each binary (give the old and the new one to compare them side by side on
a busy machine) it reports, as medians:
  - CPU share of one core over --seconds, window on the main menu and on a
    board left alone (the hint blinks), offscreen and under Xvfb;
  - start to the first presented frame under Xvfb with the dummy audio driver
    and with the default one (no sound server here).
Needs xvfb-run. Runs are interleaved across binaries so load hits them alike.
"""
import argparse, os, re, statistics, subprocess, sys, tempfile, time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def find_game(root_pid, exe):
    # xvfb-run forks: the game is a descendant whose exe is BIN.
    want = os.path.realpath(exe)
    for _ in range(100):
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                if os.path.realpath(f"/proc/{pid}/exe") == want and is_descendant(int(pid), root_pid):
                    return int(pid)
            except OSError:
                pass
        time.sleep(0.05)
    return None


def is_descendant(pid, root):
    while pid > 1:
        if pid == root:
            return True
        try:
            with open(f"/proc/{pid}/stat") as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            return False
    return False


def launch(exe, xvfb, args, env_extra):
    env = dict(os.environ)
    env.update(env_extra)
    data = tempfile.mkdtemp(prefix="pairlink-idle-")
    cmd = [exe, "--data-dir", data] + args
    if xvfb:
        env.pop("SDL_VIDEODRIVER", None)
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1920x1200x24"] + cmd
    else:
        env["SDL_VIDEODRIVER"] = "offscreen"
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                         start_new_session=True)
    return p, data


def idle_cpu(exe, xvfb, args, seconds, settle):
    p, data = launch(exe, xvfb, args, {"SDL_AUDIODRIVER": "dummy"})
    try:
        pid = find_game(p.pid, exe) if xvfb else p.pid
        if pid is None:
            return float("nan")
        time.sleep(settle)
        t0, c0 = time.monotonic(), cpu_ticks(pid)
        time.sleep(seconds)
        t1, c1 = time.monotonic(), cpu_ticks(pid)
        return 100.0 * (c1 - c0) / TICK / (t1 - t0)
    finally:
        os.killpg(p.pid, 15)
        p.wait()
        subprocess.run(["rm", "-rf", data])


def first_frame(exe, audio):
    env = {} if audio == "default" else {"SDL_AUDIODRIVER": audio}
    p, data = launch(exe, True, ["--quit-after", "2"], env)
    try:
        _, err = p.communicate(timeout=60)
    finally:
        subprocess.run(["rm", "-rf", data])
    m = re.search(r"first frame after (\d+) ms", err)
    return float(m.group(1)) if m else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bins", nargs="+")
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--settle", type=float, default=4)
    a = ap.parse_args()
    if "SDL_AUDIODRIVER" in os.environ:
        del os.environ["SDL_AUDIODRIVER"]
    cases = [
        ("idle CPU %, menu, offscreen", lambda b: idle_cpu(b, False, [], a.seconds, a.settle)),
        ("idle CPU %, menu, Xvfb", lambda b: idle_cpu(b, True, [], a.seconds, a.settle)),
        ("idle CPU %, board (hint blinking), offscreen",
         lambda b: idle_cpu(b, False, ["--mode", "3"], a.seconds, a.settle + 4)),
        ("idle CPU %, board (hint blinking), Xvfb",
         lambda b: idle_cpu(b, True, ["--mode", "3"], a.seconds, a.settle + 4)),
        ("first frame ms, Xvfb, dummy audio", lambda b: first_frame(b, "dummy")),
        ("first frame ms, Xvfb, default audio", lambda b: first_frame(b, "default")),
    ]
    print(f"{'figure':48s} " + " ".join(f"{os.path.basename(os.path.dirname(b)) or b:>14s}" for b in a.bins))
    for name, fn in cases:
        vals = {b: [] for b in a.bins}
        for _ in range(a.runs):
            for b in a.bins:  # interleaved: the same load for each
                vals[b].append(fn(b))
        row = " ".join(f"{statistics.median(vals[b]):14.1f}" for b in a.bins)
        print(f"{name:48s} {row}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
