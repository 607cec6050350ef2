#!/usr/bin/env python3
"""Plays level N (1-based) with vehicle V through the game's automation interface, tracing its hint,
and saves screenshots along the way, for looking at what a failing run does:
  python3 tools/levels/watch.py N [V] [seconds between shots] [shots]   -> /tmp/qr-watch/N_V_k.png"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
n = int(sys.argv[1])
v = int(sys.argv[2]) if len(sys.argv) > 2 else 0
every = float(sys.argv[3]) if len(sys.argv) > 3 else 1.5
shots = int(sys.argv[4]) if len(sys.argv) > 4 else 8
out = "/tmp/qr-watch"
os.makedirs(out, exist_ok=True)
hint = json.load(open(os.path.join(ROOT, "content", "hints", f"hint_{n:03d}.json")))
cmds = [{"cmd": "setpref", "key": "curlevel", "int": n - 1}, {"cmd": "setpref", "key": "lastVehicle", "int": v},
        {"cmd": "setpref", "key": "redLineTutorial", "string": "true"},
        {"cmd": "load", "scene": "level"}, {"cmd": "step", "frames": 2}]
for c in hint["children"]:
    pts = c["components"][0]["positions"]
    cmds.append({"cmd": "stroke", "points": [[p[0], p[1]] for p in pts], "space": "world"})
for k in range(shots):
    cmds.append({"cmd": "screenshot", "path": f"{out}/{n}_{v}_{k}.png"})
    cmds.append({"cmd": "run", "seconds": every})
cmds.append({"cmd": "quit"})
with tempfile.TemporaryDirectory() as d:
    r = subprocess.run([os.path.join(ROOT, "build", "levels-debug", "app", "quillrun"), "--automation", "--headless",
                        "--data-dir", d], input="\n".join(json.dumps(c) for c in cmds) + "\n", capture_output=True,
                       text=True)
    for line in r.stdout.splitlines():
        if '"error"' in line:
            print(line)
print("shots in", out)
