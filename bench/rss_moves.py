#!/usr/bin/env python3
"""Peak RSS and RSS growth of the headless driver over many moves.

  bench/rss_moves.py BIN [BIN2 ...] [--moves 10000]

Each binary plays --moves merges of two equal neighbours on board mode 3
(30-move games, restarted from the end screen) through `--driver -`, never
draining the event journal. It prints VmRSS after move 1,000 and at the end,
the growth between them, VmHWM (peak) and the games played. Binaries run at
the same time, so a busy machine slows them alike.
"""
import argparse, json, os, subprocess, sys, tempfile, threading


def rss(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024.0  # MB
    return float("nan")


class Driver:
    def __init__(self, exe, data):
        self.p = subprocess.Popen([exe, "--driver", "-", "--data-dir", data, "--seed", "7", "--mode", "3",
                                   "--now", "2024-05-01T12:00:00"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, bufsize=1)

    def ask(self, cmd):
        self.p.stdin.write(cmd + "\n")
        self.p.stdin.flush()
        return self.p.stdout.readline()


def find_pair(v):
    best = None
    for r in range(5):
        for c in range(5):
            for dr, dc in ((0, 1), (1, 0)):
                r2, c2 = r + dr, c + dc
                if r2 < 5 and c2 < 5 and v[r][c] >= 1 and v[r][c] == v[r2][c2]:
                    score = 50 - v[r][c]  # lowest first keeps a board alive
                    if best is None or score > best[0]:
                        best = (score, r, c, r2, c2)
    return best


def play(exe, moves, out):
    data = tempfile.mkdtemp(prefix="pairlink-rss-")
    d = Driver(exe, data)
    d.ask("frames 200")
    done = games = 0
    at1000 = None
    stuck = 0
    while done < moves and stuck < 50:
        b = json.loads(d.ask("dump board"))
        if not b.get("ok"):
            stuck += 1
            d.ask("frames 30")
            continue
        if b["isGameOver"]:
            d.ask("frames 200")
            d.ask("tap-node Button_3")  # the end screen's restart
            d.ask("frames 30")
            games += 1
            continue
        tree = d.ask("dump tree")
        for cls in ("LayerGTask", "LayerGWordQuest", "LayerRate", "LayerGuide"):
            if f'"class":"{cls}"' in tree:
                d.ask("frames 70")
                d.ask("tap-node Button_0")
                d.ask("frames 2")
        p = find_pair(b["values"])
        if p is None:
            stuck += 1
            d.ask("frames 60")
            continue
        stuck = 0
        _, r1, c1, r2, c2 = p
        sx, sy = b["mapStartX"], b["mapStartY"]
        d.ask(f"drag {sx + 144 * c1} {sy - 144 * r1} {sx + 144 * c2} {sy - 144 * r2}")
        d.ask("frames 40")
        done += 1
        if done == 1000:
            at1000 = rss(d.p.pid, "VmRSS")
    end = rss(d.p.pid, "VmRSS")
    peak = rss(d.p.pid, "VmHWM")
    d.ask("quit")
    d.p.wait()
    subprocess.run(["rm", "-rf", data])
    out[exe] = dict(moves=done, games=games, rss1000=at1000 or float("nan"), rssEnd=end, peak=peak)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bins", nargs="+")
    ap.add_argument("--moves", type=int, default=10000)
    a = ap.parse_args()
    out = {}
    ts = [threading.Thread(target=play, args=(b, a.moves, out)) for b in a.bins]
    for t in ts:
        t.start()
    for t in ts:
        t.join()
    print(f"{'binary':40s} {'moves':>6s} {'games':>6s} {'RSS@1000':>9s} {'RSS end':>8s} {'growth':>7s} {'peak':>7s}")
    for b in a.bins:
        r = out[b]
        print(f"{b:40s} {r['moves']:6d} {r['games']:6d} {r['rss1000']:8.1f}M {r['rssEnd']:7.1f}M "
              f"{r['rssEnd'] - r['rss1000']:+6.1f}M {r['peak']:6.1f}M", flush=True)


if __name__ == "__main__":
    sys.exit(main())
