#!/usr/bin/env python3
"""Plays every generated level with every vehicle through the validator and keeps, per level, a
variant that vehicle 0 finishes with three stars and that the fewest vehicles fail; records the ink
each traced hint uses so the allowances follow it. Writes tools/levels/tuning.json, then the content
and the level scene.

  python3 tools/levels/tune.py [--levelcheck build/levels-debug/tools/levelcheck] [--rounds N] [--jobs N]
                               [--vehicles all|0] [--max-fails K] [--robust]

With --robust a level also counts as failed by vehicle 0 when its human-like traces miss the
validator's targets (9 of 10 finished, 8 of 10 with three stars), so it moves on to another variant.

Vehicles other than 0 play levels in a shuffled order in the game, so here each vehicle in turn is
put first in a copy of the level scene (in a temporary content folder) and plays every level in
authored order: every level is tried by every vehicle.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
TUNING = os.path.join(HERE, "tuning.json")
FIRST_GENERATED = 11
MAX_VARIANT = 12


def regenerate():
    subprocess.run([sys.executable, os.path.join(HERE, "make_levels.py")], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "scenes", "make_level_scene.py")], check=True,
                   stdout=subprocess.DEVNULL)


def vehicle_count():
    scene = json.load(open(os.path.join(CONTENT, "scenes", "level.json")))
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c["type"] == "Level_manager":
                return len(c["characters"])
    return 0


def content_with_first(v, tmp):
    """A content folder like the real one whose level scene lists vehicle v first."""
    d = os.path.join(tmp, f"v{v}")
    if not os.path.exists(d):
        os.makedirs(os.path.join(d, "scenes"))
        for e in os.listdir(CONTENT):
            if e != "scenes":
                os.symlink(os.path.join(CONTENT, e), os.path.join(d, e))
        for e in os.listdir(os.path.join(CONTENT, "scenes")):
            if e != "level.json":
                os.symlink(os.path.join(CONTENT, "scenes", e), os.path.join(d, "scenes", e))
    scene = json.load(open(os.path.join(CONTENT, "scenes", "level.json")))
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c["type"] == "Level_manager":
                ch = c["characters"]
                ch.insert(0, ch.pop(v))
    json.dump(scene, open(os.path.join(d, "scenes", "level.json"), "w"))
    return d


JOBS = 8


def run(levelcheck, content, positions=None, robust=False):
    """{position: (finished, stars, ink)} for vehicle 0 of that content folder; with `robust` a level
    whose human-like traces miss their targets reads as not finished."""
    args = [levelcheck, "--vehicles", "0", "--jobs", str(JOBS), "--content", content]
    if positions:
        args += ["--positions", f"{positions[0]}-{positions[1]}"]
    if robust:
        args.append("--robust")
    out = subprocess.run(args, capture_output=True, text=True).stdout
    res, shaky = {}, set()
    for line in out.splitlines():
        m = re.match(r"(ok|FAIL)\s+position\s+(\d+).*finished=(\S+)\s+stars=(\d)\s+ink=\s*([\d.]+)", line)
        if m:
            res[int(m.group(2))] = (m.group(3) == "yes", int(m.group(4)), float(m.group(5)))
        m = re.match(r"robust position\s+(\d+) .* FAIL$", line)
        if m:
            shaky.add(int(m.group(1)))
    for p in shaky & set(res):
        res[p] = (False, 0, res[p][2])
    return res


def main():
    global JOBS
    ap = argparse.ArgumentParser()
    ap.add_argument("--levelcheck", default=os.path.join(ROOT, "build", "levels-debug", "tools", "levelcheck"))
    ap.add_argument("--rounds", type=int, default=6)
    ap.add_argument("--vehicles", default="all")
    ap.add_argument("--max-fails", type=int, default=0, help="vehicles allowed to fail a level")
    ap.add_argument("--jobs", type=int, default=JOBS, help="validator workers")
    ap.add_argument("--robust", action="store_true", help="levels must also pass the human-like traces")
    a = ap.parse_args()
    JOBS = a.jobs

    tuning = json.load(open(TUNING)).get("levels", {}) if os.path.exists(TUNING) else {}
    best = {}  # level -> (fails, variant) of the best variant seen
    with tempfile.TemporaryDirectory() as tmp:
        for rnd in range(a.rounds):
            regenerate()
            nv = vehicle_count() if a.vehicles == "all" else 1
            zero = run(a.levelcheck, CONTENT, robust=a.robust)
            fails = {n: [] for n in range(1, len(zero) + 1)}
            short = 0
            for p, (fin, stars, ink) in zero.items():
                n = p + 1
                tuning.setdefault(str(n), {"variant": 0})
                if fin and stars < 3 and tuning[str(n)].get("ink") != round(ink, 3):
                    short += 1  # the allowance was set from an estimate: the next round has the measure
                elif not (fin and stars == 3):
                    fails[n].append(0)
                tuning[str(n)]["ink"] = round(ink, 3)
            for v in range(1, nv):
                for p, (fin, _, _) in run(a.levelcheck, content_with_first(v, tmp)).items():
                    if not fin:
                        fails[p + 1].append(v)
            changed = 0
            for n, f in fails.items():
                t = tuning[str(n)]
                score = (0 in f, len(f))
                if n not in best or score < best[n][0]:
                    best[n] = (score, t["variant"])
                if n < FIRST_GENERATED:
                    continue
                if (0 in f or len(f) > a.max_fails) and t["variant"] < MAX_VARIANT:
                    t["variant"] += 1
                    t.pop("ink", None)
                    changed += 1
            bad = {n: f for n, f in fails.items() if f}
            print(f"round {rnd + 1}: {sum(1 for f in fails.values() if 0 not in f)}/{len(fails)} by vehicle 0, "
                  f"{sum(len(f) for f in fails.values())} failed pairs of {len(fails) * nv}; retrying {changed}")
            for n, f in sorted(bad.items()):
                print(f"  level {n}: failed by {f}")
            if not changed and not short:
                break
            json.dump({"levels": {k: tuning[k] for k in sorted(tuning, key=int)}}, open(TUNING, "w"), indent=1)
        else:
            # Out of rounds: every level keeps the best variant it had.
            for n, (score, variant) in best.items():
                if n >= FIRST_GENERATED and tuning[str(n)]["variant"] != variant:
                    tuning[str(n)]["variant"] = variant
                    tuning[str(n)].pop("ink", None)
        json.dump({"levels": {k: tuning[k] for k in sorted(tuning, key=int)}}, open(TUNING, "w"), indent=1)
        regenerate()
        # The ink of any level whose variant changed in the last step is measured once more.
        zero = run(a.levelcheck, CONTENT)
        for p, (_, _, ink) in zero.items():
            tuning[str(p + 1)]["ink"] = round(ink, 3)
        json.dump({"levels": {k: tuning[k] for k in sorted(tuning, key=int)}}, open(TUNING, "w"), indent=1)
        regenerate()


if __name__ == "__main__":
    main()
