#!/usr/bin/env python3
"""Byte-for-byte comparison of the driver's replies between two builds.

  bench/driver_diff.py OLD/pairlink NEW/pairlink [--moves 120] [--seed 7] [--mode 3] [--undo] [--tools]

Plays a seeded game with OLD through `--driver -` (merges of two equal neighbours, every third one
made only 5 frames after the last, `dump board`, `dump tree` and `dump events` along the way, dialogs
closed, restarts from the end screen; with --undo every fourth merge is taken back, some while its
coins are still flying, and `dump data` follows each move; with --tools every fifth merge is followed by a
tool, double, hammer and shuffle in turn, paid with coins when there are enough and with an answered
video otherwise, the double and the hammer on the first 2 or 4 of the board), records every command, then runs the recorded commands as a
file through both binaries, each with a fresh data directory, and compares the two outputs. Exits 1
and prints the first differing reply when they differ. For changes that must not change behaviour.
"""
import argparse, json, os, shutil, subprocess, sys, tempfile


def flags(data, a):
    return ["--data-dir", data, "--seed", str(a.seed), "--mode", str(a.mode), "--now", "2024-05-01T12:00:00"]


def find_pair(v):
    best = None
    for r in range(5):
        for c in range(5):
            for dr, dc in ((0, 1), (1, 0)):
                r2, c2 = r + dr, c + dc
                if r2 < 5 and c2 < 5 and v[r][c] >= 1 and v[r][c] == v[r2][c2]:
                    score = v[r][c] * 7 + (r * 5 + c) % 7
                    if best is None or score > best[0]:
                        best = (score, r, c, r2, c2)
    return best


def record(exe, a):
    data = tempfile.mkdtemp(prefix="pairlink-diff-")
    p = subprocess.Popen([exe, "--driver", "-"] + flags(data, a), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True, bufsize=1)
    cmds = []

    def ask(c):
        cmds.append(c)
        p.stdin.write(c + "\n")
        p.stdin.flush()
        return p.stdout.readline()

    ask("frames 200")
    done = stuck = 0
    while done < a.moves and stuck < 20:
        b = json.loads(ask("dump board"))
        if not b.get("ok"):
            stuck += 1
            ask("frames 30")
            continue
        if b["isGameOver"]:
            for c in ("frames 200", "dump tree", "dump events", "tap-node Button_3", "frames 30"):
                ask(c)
            continue
        tree = ask("dump tree")
        for cls in ("LayerGTask", "LayerGWordQuest", "LayerRate", "LayerGuide", "LayerGTeach"):
            if f'"class":"{cls}"' in tree:
                for c in ("frames 70", "tap-node Button_0", "frames 2"):
                    ask(c)
        pr = find_pair(b["values"])
        if pr is None:
            stuck += 1
            ask("frames 60")
            continue
        stuck = 0
        _, r1, c1, r2, c2 = pr
        sx, sy = b["mapStartX"], b["mapStartY"]
        ask(f"drag {sx + 144 * c1} {sy - 144 * r1} {sx + 144 * c2} {sy - 144 * r2}")
        ask("frames %d" % (5 if done % 3 == 0 else 40))
        ask("dump events")
        if a.undo:
            ask("dump data")
            if done % 4 == 3:
                for c in ("tap-node Button_6", "frames %d" % (3 if done % 8 == 3 else 40), "dump data"):
                    ask(c)
        if a.tools and done % 5 == 2:
            t = (done // 5) % 3
            for c in ("host video ready", f"tap-node Button_{2 + t}", "frames 2", f"host reward {5 + t} 1",
                      "frames 5"):
                ask(c)
            if t < 2:
                # A 2 or a 4 takes the double whatever the game's best; the hammer takes any tile.
                v = json.loads(ask("dump board"))["values"]
                r, c = next(((r, c) for r in range(5) for c in range(5) if 0 < v[r][c] <= 2), (r1, c1))
                ask(f"tap {sx + 144 * c} {sy - 144 * r}")
            for c in ("frames 40", "dump data", "dump board"):
                ask(c)
        done += 1
    for c in ("dump tree", "dump events", "quit"):
        ask(c)
    p.wait()
    shutil.rmtree(data, ignore_errors=True)
    return cmds, done


def replay(exe, cmdfile, a):
    data = tempfile.mkdtemp(prefix="pairlink-diff-")
    out = subprocess.run([exe, "--driver", cmdfile] + flags(data, a), stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, check=False).stdout
    shutil.rmtree(data, ignore_errors=True)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--moves", type=int, default=120)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--mode", type=int, default=3)
    ap.add_argument("--undo", action="store_true")
    ap.add_argument("--tools", action="store_true")
    a = ap.parse_args()
    cmds, moves = record(a.old, a)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(cmds) + "\n")
        cmdfile = f.name
    old, new = replay(a.old, cmdfile, a), replay(a.new, cmdfile, a)
    os.unlink(cmdfile)
    print(f"{moves} moves, {len(cmds)} commands, {len(old)} / {len(new)} bytes of replies")
    if old == new:
        print("identical")
        return 0
    for i, (x, y) in enumerate(zip(old.splitlines(), new.splitlines())):
        if x != y:
            print(f"first difference at reply {i + 1} ({cmds[i] if i < len(cmds) else '?'}):")
            print("  old:", x[:400].decode(errors="replace"))
            print("  new:", y[:400].decode(errors="replace"))
            break
    else:
        print("one output is a prefix of the other")
    return 1


if __name__ == "__main__":
    sys.exit(main())
