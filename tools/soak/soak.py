#!/usr/bin/env python3
"""Plays the game headless through its automation interface for a long time (level starts at many
levels, hints, traced and wobbled strokes, restarts, pauses, scene changes) and samples the process's
resident memory. Fails when memory grows faster than the limit after the warm-up.

  python3 tools/soak/soak.py [--minutes M] [--warmup-minutes W] [--limit-mb-per-hour L]
                             [--binary PATH] [--sample-seconds S] [--seed N] [--levels N] [--no-tour]

The levels are played in turn from the first N (default 6), so the content caches fill during the
warm-up and what grows after it is what a long session keeps, not the first visit of more levels.
For the same reason the warm-up starts with a tour of the screens the rounds visit: every button a
screen shows when it opens is pressed once, each from a fresh load, so the panels' first-use caches
(the level grid's pictures alone take about 6 MB) are filled before any sample counts, instead of
whenever a random tap first happens to open one.

The growth figure is the least-squares slope of the samples taken after the warm-up, in MB per hour
of wall time; the first and last samples after the warm-up are printed too."""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS for the game process")


def slope_per_hour(samples):
    """Least-squares slope of (seconds, kB) samples, in MB per hour."""
    n = len(samples)
    if n < 2:
        return 0.0
    mt = sum(t for t, _ in samples) / n
    mr = sum(r for _, r in samples) / n
    den = sum((t - mt) ** 2 for t, _ in samples)
    if den == 0:
        return 0.0
    return sum((t - mt) * (r - mr) for t, r in samples) / den * 3600 / 1024


class Game:
    def __init__(self, binary, data_dir, seed):
        self.p = subprocess.Popen([binary, "--automation", "--headless", "--data-dir", data_dir, "--seed", str(seed)],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, bufsize=1)
        self.errors = 0

    def ask(self, **cmd):
        self.p.stdin.write(json.dumps(cmd) + "\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        if not line:
            raise RuntimeError(f"the game ended (exit {self.p.wait()}) at {cmd.get('cmd')}")
        answer = json.loads(line)
        if not answer.get("ok"):
            self.errors += 1
        return answer

    def quit(self):
        try:
            self.ask(cmd="quit")
        except (RuntimeError, BrokenPipeError):
            pass
        return self.p.wait(timeout=60)


def hint_strokes(n):
    path = os.path.join(ROOT, "content", "hints", f"hint_{n:03d}.json")
    with open(path) as f:
        hint = json.load(f)
    strokes = []
    for c in hint.get("children", []):
        for comp in c.get("components", []):
            if comp.get("type") == "LineRenderer":
                strokes.append([[p[0], p[1]] for p in comp["positions"]])
    return strokes


TOUR_SCENES = ["menu", "modes", "sandbox", "chaos", "endless"]


def tour(game):
    """Presses, from a fresh load each time, every button the tour's screens show when they open.
    Returns the number of buttons pressed and of presses refused (a locked mode or vehicle is not
    interactable)."""
    pressed = refused = 0
    errors = game.errors
    for scene in TOUR_SCENES:
        game.ask(cmd="load", scene=scene)
        game.ask(cmd="run", seconds=0.5)
        buttons = [o["path"] for o in game.ask(cmd="query", component="Button").get("objects", [])
                   if o.get("activeInHierarchy")]
        for path in buttons:
            game.ask(cmd="load", scene=scene)
            game.ask(cmd="run", seconds=0.5)
            if game.ask(cmd="click", path="/" + path).get("ok"):
                pressed += 1
            else:
                refused += 1
            game.ask(cmd="run", seconds=0.5)
    game.errors = errors  # the rounds' refused commands are what the summary counts
    return pressed, refused


def play_round(game, rng, n):
    """One round: a level start, its hint, strokes, a restart, the pause menu and the other scenes."""
    game.ask(cmd="setpref", key="curlevel", int=n - 1)
    game.ask(cmd="setpref", key="redLineTutorial", string="true")
    game.ask(cmd="load", scene="level")
    game.ask(cmd="step", frames=2)
    game.ask(cmd="click", path="/Canvas/Hint")
    game.ask(cmd="run", seconds=1)
    strokes = hint_strokes(n)
    for s in strokes:
        game.ask(cmd="stroke", points=s, space="world")
    game.ask(cmd="run", seconds=rng.uniform(1, 3))
    game.ask(cmd="click", path="/Canvas/Restart")
    game.ask(cmd="step", frames=2)
    # A human-like stroke: the hint's points wobbled, drawn with a finger now and then.
    for s in strokes[:1]:
        wobbled = [[x + rng.uniform(-0.15, 0.15), y + rng.uniform(-0.15, 0.15)] for x, y in s]
        game.ask(cmd="stroke", points=wobbled, space="world", device=rng.choice(["mouse", "finger"]))
    game.ask(cmd="run", seconds=rng.uniform(0.5, 2))
    game.ask(cmd="click", path="/Canvas/Pause")
    game.ask(cmd="step", frames=5)
    game.ask(cmd="click", path="/PauseCanvas/PauseMenu/Card/Resume")
    game.ask(cmd="run", seconds=1)
    for scene in rng.sample(["menu", "modes", "splash", "sandbox", "endless", "chaos"], 2):
        game.ask(cmd="load", scene=scene)
        game.ask(cmd="run", seconds=rng.uniform(0.25, 1))
        game.ask(cmd="pointer", phase="down", x=rng.uniform(100, 1180), y=rng.uniform(100, 620))
        game.ask(cmd="step", frames=3)
        game.ask(cmd="pointer", phase="up", x=rng.uniform(100, 1180), y=rng.uniform(100, 620))
        game.ask(cmd="step", frames=3)
    # Log lines are read the way a test does, so the driver's paging runs too.
    game.ask(cmd="log", since=0)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--minutes", type=float, default=60)
    ap.add_argument("--warmup-minutes", type=float, default=2)
    ap.add_argument("--limit-mb-per-hour", type=float, default=2)
    ap.add_argument("--sample-seconds", type=float, default=10)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "app", "quillrun"))
    ap.add_argument("--levels", type=int, default=6)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--no-tour", action="store_true", help="leave out the warm-up's tour of the buttons")
    args = ap.parse_args()
    if args.minutes <= args.warmup_minutes:
        sys.exit("soak: --minutes must be longer than the warm-up")
    levels = sorted(int(f[5:8]) for f in os.listdir(os.path.join(ROOT, "content", "hints"))
                    if f.startswith("hint_") and f.endswith(".json"))[:max(1, args.levels)]
    rng = random.Random(args.seed)
    with tempfile.TemporaryDirectory(prefix="qr-soak-") as data:
        game = Game(args.binary, data, args.seed)
        start = time.monotonic()
        end = start + args.minutes * 60
        warm = start + args.warmup_minutes * 60
        next_sample = start
        samples = []  # (seconds since start, kB) after the warm-up
        rounds = 0
        first = None
        pressed, refused = (0, 0) if args.no_tour else tour(game)
        print(f"soak: warm-up tour of {', '.join(TOUR_SCENES)}: {pressed} buttons pressed, {refused} refused "
              f"in {time.monotonic() - start:.0f} s", flush=True)
        while time.monotonic() < end:
            play_round(game, rng, levels[rounds % len(levels)])
            rounds += 1
            now = time.monotonic()
            if now >= next_sample:
                kb = rss_kb(game.p.pid)
                if first is None:
                    first = kb
                if now >= warm:
                    samples.append((now - start, kb))
                print(f"soak: {(now - start) / 60:6.1f} min  {rounds:6d} rounds  rss {kb / 1024:7.1f} MB", flush=True)
                next_sample = now + args.sample_seconds
        frames = game.ask(cmd="time").get("frame", 0)
        status = game.quit()
    if status != 0:
        print(f"soak: FAILED: the game exited with status {status}")
        return 1
    growth = slope_per_hour(samples)
    minutes = (samples[-1][0] - samples[0][0]) / 60 if len(samples) > 1 else 0
    print(f"soak: {rounds} rounds, {frames} frames, {game.errors} refused commands in {args.minutes:g} min")
    print(f"soak: rss at start {first / 1024:.1f} MB; after the warm-up {samples[0][1] / 1024:.1f} MB -> "
          f"{samples[-1][1] / 1024:.1f} MB over {minutes:.1f} min; max {max(r for _, r in samples) / 1024:.1f} MB")
    verdict = "ok" if growth <= args.limit_mb_per_hour else "FAILED"
    print(f"soak: growth {growth:+.2f} MB/hour after the warm-up (limit {args.limit_mb_per_hour:g}): {verdict}")
    return 0 if verdict == "ok" else 1


if __name__ == "__main__":
    sys.exit(main())
