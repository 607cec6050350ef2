#!/usr/bin/env python3
"""Plays endless runs headless through the automation interface for a span of game time and samples
the game's resident memory once a game minute.

  python3 tools/soak/endless_memory.py [--minutes M] [--binary PATH] [--seed N]

Each run is played as a player would: tap to start, then a stroke every second from under the
vehicle to a level line above the columns ahead, so a run goes on for minutes (obstacles, coins,
rockets and gates spawned and removed all along) until a rocket knocks the vehicle off; then the end
screen's RETRY (closing the daily calendar when it is offered). Prints the samples, and the growth from minute 1 to the last minute."""
import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FPS = 60
LINE_Y = -0.5  # above the highest column top (-1), under the lowest hanging column (2)


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS for the game process")


class Game:
    def __init__(self, binary, data_dir, seed):
        self.p = subprocess.Popen([binary, "--automation", "--headless", "--data-dir", data_dir, "--seed", str(seed)],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, bufsize=1)

    def ask(self, **cmd):
        self.p.stdin.write(json.dumps(cmd) + "\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        if not line:
            raise RuntimeError("the game ended (exit %s) at %s" % (self.p.wait(), cmd.get("cmd")))
        return json.loads(line)

    def frame(self):
        return self.ask(cmd="time")["frame"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--minutes", type=float, default=30)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "app", "quillrun"))
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as data:
        game = Game(args.binary, data, args.seed)
        game.ask(cmd="load", scene="endless")
        game.ask(cmd="run", seconds=1)
        start = game.frame()
        end = start + int(args.minutes * 60 * FPS)
        samples, runs, next_sample = [], 0, start + 60 * FPS
        while True:
            # The daily calendar offers its vehicle at every start until it is claimed: close it.
            if game.ask(cmd="find", path="PauseCanvas/DailyReward").get("activeInHierarchy"):
                game.ask(cmd="click", path="PauseCanvas/DailyReward/Card/Close")
                game.ask(cmd="step", frames=2)
            game.ask(cmd="click", path="Canvas/Safe/TapToStart")
            runs += 1
            while True:
                state = game.ask(cmd="find", path="EndlessRun")
                f = game.frame()
                while f >= next_sample:
                    samples.append((len(samples) + 1, rss_kb(game.p.pid)))
                    print("minute %d: %.1f MB (run %d, score %s)" % (samples[-1][0], samples[-1][1] / 1024, runs,
                                                                     state.get("currentScore")), flush=True)
                    next_sample += 60 * FPS
                if f >= end or state.get("gameOvered"):
                    break
                x, y = state.get("bodyX", 0.0), state.get("bodyY", LINE_Y)
                pts = [[x + 1 + i * 2.0, (y - 0.45) + (LINE_Y - (y - 0.45)) * min(1.0, i / 5)] for i in range(13)]
                game.ask(cmd="stroke", points=pts, space="world")
                game.ask(cmd="run", seconds=1)
            if game.frame() >= end:
                break
            game.ask(cmd="run", seconds=3.5)  # the revive offer runs out
            game.ask(cmd="click", path="Canvas/Safe/GameOver/Card/Retry")
            game.ask(cmd="run", seconds=1.5)
        game.ask(cmd="quit")
        game.p.wait()
    if len(samples) >= 2:
        first, last = samples[0][1], samples[-1][1]
        print("runs %d; minute 1: %.1f MB, minute %d: %.1f MB, growth %.2f MB" %
              (runs, first / 1024, samples[-1][0], last / 1024, (last - first) / 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main())
