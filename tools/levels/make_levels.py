#!/usr/bin/env python3
"""Writes the level sequence under content/: levels/level_001..200.json, their hint overlays
hints/hint_NNN.json, levels/sequence.json (template, hint and ink allowance per position) and
levels/solutions.json; and, until tools/vehicles/make_vehicles.py took them over, the first vehicles.

Run from anywhere: python3 tools/levels/make_levels.py, then python3 tools/scenes/make_level_scene.py.
Levels 1-10 are the hand-made teaching levels below; from 11 on they come from archetypes.py. Which
variant of a generated level is used and the ink each traced hint uses (as the validator measured it)
are kept in tuning.json, which tools/levels/tune.py rewrites after running the validator.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(1, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import archetypes  # noqa: E402
from jsonfile import write_json  # noqa: E402
from parts import (BOTTOM, block, decorations, finish, hint_doc, lava, length, r, ramp, resample,  # noqa: E402
                   smooth, tutorial)
from themes import theme_for  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
TUNING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tuning.json")
LEVEL_COUNT = 200
INK_FACTOR = 6  # allowance = ceil(6 x the ink the traced hint uses): tracing it leaves 5/6 of the gauge

# Each level: ground blocks (x0, x1, y0, y1), optional polygons, pits (for the lava strip), start
# (x, top), finish (x, top) and the solution strokes as control points in world coordinates.
# The vehicle's lowest point sits at its root, so the start marker is placed just above the top.
LEVELS = [
    # 1: a gap to bridge.
    dict(blocks=[(-16, -4, BOTTOM, -1), (2, 16, BOTTOM, -1)], pits=[(-4, 2)],
         start=(-12.5, -1), finish=(11, -1),
         strokes=[[(-4.8, -1.06), (2.8, -0.92)]]),
    # 2: a ramp up onto a ledge.
    dict(blocks=[(-16, -3, BOTTOM, -4), (-3, 16, BOTTOM, -1)], pits=[],
         start=(-13, -4), finish=(10, -1),
         strokes=[[(-11.0, -3.94), (-2.4, -0.7)]]),
    # 3: a wall to get over.
    dict(blocks=[(-16, 16, BOTTOM, -3), (-2, 1, -3, -1.5)], pits=[],
         start=(-13, -3), finish=(11, -3),
         strokes=[[(-6.8, -2.94), (-1.7, -1.36)]]),
    # 4: a wide pit, the far side a little higher.
    dict(blocks=[(-16, -5, BOTTOM, -2), (3, 16, BOTTOM, -1)], pits=[(-5, 3)],
         start=(-12.5, -2), finish=(10, -1),
         strokes=[[(-5.8, -2.06), (3.8, -0.9)]]),
    # 5: a drop from a high start to a low finish across a pit.
    # (The run-up is short so that a fast vehicle cannot jump it without a line.)
    dict(blocks=[(-16, -8, BOTTOM, 2), (4.0, 16, BOTTOM, -3)], pits=[(-8, 4.0)],
         start=(-10.5, 2), finish=(10, -3),
         strokes=[[(-8.8, 1.94), (-7.5, 1.72), (-6.0, 1.1), (-3.0, -0.5), (0.0, -2.0), (2.5, -2.75), (4.8, -2.9)]]),
    # 6: a gap and a climb: the far ledge is three metres up.
    dict(blocks=[(-16, -6, BOTTOM, -3), (2, 16, BOTTOM, 0)], pits=[(-6, 2)],
         start=(-13, -3), finish=(10, 0),
         strokes=[("smooth", [(-7.4, -3.06), (1.8, 0.28), (3.2, 0.22)])]),
    # 7: a pit and then a wall: one stroke rising over both.
    dict(blocks=[(-16, -5, BOTTOM, -2), (0, 16, BOTTOM, -2), (5, 8, -2, -0.5)], pits=[(-5, 0)],
         start=(-12.5, -2), finish=(13, -2),
         strokes=[[(-5.8, -2.06), (5.4, -0.4)]]),
    # 8: a pit under a low ceiling: the stroke dips under it and climbs out.
    # The ceiling is too low for a straight bridge: the rider's head would hit it.
    dict(blocks=[(-16, -6, BOTTOM, 1), (4, 16, BOTTOM, 0.5), (-3, 0, 2.0, 7.5)], pits=[(-6, 4)],
         start=(-13, 1), finish=(10, 0.5),
         strokes=[[(-6.8, 0.94), (-4.6, 0.0), (-3.2, -0.4), (0.2, -0.4), (2.2, 0.25), (3.8, 0.85),
                   (5.0, 0.78)]]),
    # 9: two steps up: one stroke ramps up, runs along the first step and ramps up again.
    dict(blocks=[(-16, -4, BOTTOM, -4), (-4, 3, BOTTOM, -2), (3, 16, BOTTOM, 0)], pits=[],
         start=(-13, -4), finish=(10, 0),
         strokes=[[(-10.5, -3.94), (-4.4, -1.84), (-3.4, -1.74), (-2.6, -1.74), (3.4, 0.26)]]),
    # 10: the red line: two pits with an island between them, each side a step higher.
    dict(blocks=[(-16, -6, BOTTOM, -3), (-1, 1.5, BOTTOM, -2), (5, 16, BOTTOM, -1)], pits=[(-6, -1), (1.5, 5)],
         start=(-13, -3), finish=(11, -1),
         strokes=[[(-6.6, -3.06), (-0.8, -1.88), (1.3, -1.88), (5.6, -0.9)]],
         tutorial=True),
]


def tier_of(n):
    """Difficulty tier of level n from its position's shuffle range (positions 9-98, 99-148, 149-198, 199)."""
    p = n - 1
    return 0 if p < 99 else 1 if p < 149 else 2 if p < 199 else 3


def generated(n, variant):
    """Level n >= 11 as the archetype of its slot makes it for this variant. Variants from 6 on fall
    back to the parameters of the tier below, for a level no variant of its own tier got through."""
    kind = archetypes.plan(n)
    tier = tier_of(n)
    if variant >= 6:
        tier = max(0, tier - 1)
    if n == LEVEL_COUNT:
        kind = "finale"
    rng = random.Random(n * 7919 + variant * 104729)
    L = archetypes.Level(f"Level{n:03d}", n)
    archetypes.build(kind, rng, tier, L, theme_for(n))
    d = L.as_dict()
    d["archetype"] = L.archetype
    return d


LEAD_IN = (0.7, 0.22)  # back and down from a stroke's first point
LEAD_OUT = archetypes.LEAD_OUT  # up from its last point


def forgiving(ctrl):
    """A stroke a hand can trace: it rises out of the ground it leaves from deeper down, so a trace a
    little high still starts under the surface, and it ends higher over the ground it reaches, so a
    trace a little low still clears the edge (the vehicle drops a few centimetres instead of hitting
    a corner)."""
    (x0, y0), (x1, _) = ctrl[0], ctrl[1]
    back = -1 if x1 >= x0 else 1
    lead = (x0 + back * LEAD_IN[0], y0 - LEAD_IN[1])
    xe, ye = ctrl[-1]
    return [lead] + list(ctrl[:-1]) + [(xe, ye + LEAD_OUT)]


def strokes_of(L):
    out = []
    for s in L["strokes"]:
        if isinstance(s, tuple) and s[0] == "smooth":
            out.append(smooth(forgiving(s[1])))
        else:
            out.append(resample(forgiving(s)))
    return out


def level_doc(n, L, strokes):
    theme = theme_for(n)
    geometry = [block(f"Block{i + 1}", *b, theme) for i, b in enumerate(L["blocks"])]
    geometry += [ramp(f"Slope{i + 1}", p, theme) for i, p in enumerate(L.get("polys", []))]
    geometry += [lava(f"Lava{i + 1}", *p, theme) for i, p in enumerate(L["pits"])]
    sx, sy = L["start"]
    fx, fy = L["finish"]
    if n > 10:
        avoid = [(sx - 1.5, sx + 1.5), (fx - 1.0, fx + 1.0)] + L.get("belts", [])
        geometry += decorations(L["blocks"], theme, random.Random(n), avoid)
    children = [
        {"name": "StartPositon", "position": [r(sx), r(sy + 0.08), 0]},
        {"name": "Geometry", "children": geometry},
    ]
    if L.get("mech"):
        children.append({"name": "Mechanisms", "children": L["mech"]})
    children += L.get("direct", [])
    children.append(finish(fx, fy))
    if L.get("tutorial"):
        children.append(tutorial(strokes[0]))
    return {"name": f"Level{n:03d}", "tag": "level", "position": [0, 0, 0],
            "components": [{"type": "Id", "id": str(n - 1)}], "children": children}

# ---------------------------------------------------------------- vehicles
# Both are built with their lowest point at the root; "body" is the first child and carries the drive.

RIDER_SKIN = "#F2C6A0"


def rider(jacket, helmet, base_y):
    """A seated/standing figure as collider pieces on the body, so a touch with the head also counts."""
    return [
        {"name": "Torso", "tag": "Player", "position": [-0.05, r(base_y + 0.3), 0], "components": [
            {"type": "BoxCollider2D", "size": [0.34, 0.56], "friction": 0.3},
            {"type": "SpriteRenderer", "shape": 1, "size": [0.34, 0.56], "cornerRadius": 0.12,
             "color": jacket, "sortingOrder": 11}]},
        {"name": "Head", "tag": "Player", "position": [0.0, r(base_y + 0.8), 0], "components": [
            {"type": "CircleCollider2D", "radius": 0.17, "friction": 0.3},
            {"type": "SpriteRenderer", "shape": 2, "size": [0.34, 0.34], "color": RIDER_SKIN, "sortingOrder": 12}],
         "children": [{"name": "Helmet", "position": [-0.02, 0.07, 0], "components": [
             {"type": "SpriteRenderer", "shape": 1, "size": [0.38, 0.2], "cornerRadius": 0.09,
              "color": helmet, "sortingOrder": 13}]}]},
        {"name": "Arm", "position": [0.17, r(base_y + 0.38), 0], "rotation": -50, "components": [
            {"type": "SpriteRenderer", "shape": 1, "size": [0.1, 0.42], "cornerRadius": 0.05,
             "color": jacket, "sortingOrder": 12}]},
    ]


SLED_FORCE = 20.0
SKATE_FORCE = 17.0


def sled():
    runner = [(-0.8, -0.18), (0.5, -0.18), (0.85, 0.02), (0.85, 0.12), (-0.8, 0.12)]
    return {
        "name": "Sled", "tag": "MainPlayer", "position": [0, 0, 0],
        "children": [{
            "name": "body", "tag": "Player", "position": [0, 0.18, 0],
            "components": [
                {"type": "Rigidbody2D", "mass": 3.0, "drag": 0.9, "angularDrag": 2.0,
                 "useCenterOfMass": True, "centerOfMass": [0, -0.1]},
                {"type": "PolygonCollider2D", "points": [list(p) for p in runner], "friction": 0.04},
                {"type": "SpriteRenderer", "shape": 3, "points": [list(p) for p in runner], "color": "#B5651D",
                 "sortingOrder": 10},
                {"type": "ConstantForce2D", "force": [SLED_FORCE, 0]},
            ],
            "children": [
                {"name": "Runner", "position": [0, -0.16, 0], "components": [
                    {"type": "SpriteRenderer", "shape": 1, "size": [1.55, 0.06], "cornerRadius": 0.03,
                     "color": "#C0C7CF", "sortingOrder": 11}]},
            ] + rider("#1D7FD1", "#E9C46A", 0.12),
        }],
    }


def skate():
    wheel_y, wheel_r, axle_x, board_y = 0.16, 0.16, 0.46, 0.38

    def wheel(name, x):
        return {
            "name": name, "tag": "Player", "position": [x, wheel_y, 0],
            "components": [
                {"type": "Rigidbody2D", "mass": 0.3, "angularDrag": 0.05},
                {"type": "CircleCollider2D", "radius": wheel_r, "friction": 0.9},
                {"type": "SpriteRenderer", "shape": 2, "size": [wheel_r * 2, wheel_r * 2], "color": "#2B2D42",
                 "sortingOrder": 12},
                {"type": "HingeJoint2D", "connectedBody": "Skate/body", "anchor": [0, 0],
                 "autoConfigureConnectedAnchor": False, "connectedAnchor": [x, r(wheel_y - board_y)]},
            ],
            "children": [{"name": "Hub", "components": [
                {"type": "SpriteRenderer", "shape": 2, "size": [0.12, 0.12], "color": "#EDF2F4",
                 "sortingOrder": 13}]}],
        }

    deck = [(-0.68, -0.05), (0.68, -0.05), (0.76, 0.03), (0.72, 0.06), (-0.72, 0.06), (-0.76, 0.03)]
    return {
        "name": "Skate", "tag": "MainPlayer", "position": [0, 0, 0],
        "children": [
            {"name": "body", "tag": "Player", "position": [0, board_y, 0],
             "components": [
                 {"type": "Rigidbody2D", "mass": 2.4, "drag": 0.9, "angularDrag": 2.0,
                  "useCenterOfMass": True, "centerOfMass": [0, -0.15]},
                 {"type": "PolygonCollider2D", "points": [list(p) for p in deck], "friction": 0.5},
                 {"type": "SpriteRenderer", "shape": 3, "points": [list(p) for p in deck], "color": "#8338EC",
                  "sortingOrder": 10},
                 {"type": "ConstantForce2D", "force": [SKATE_FORCE, 0]},
             ],
             "children": rider("#E63946", "#2B2D42", 0.06)},
            wheel("wheelBack", -axle_x),
            wheel("wheelFront", axle_x),
        ],
    }


def write(rel, doc):
    write_json(os.path.join(CONTENT, rel), doc)


def load_tuning():
    if not os.path.exists(TUNING):
        return {}
    with open(TUNING) as f:
        return json.load(f).get("levels", {})


def all_levels(tuning):
    """(n, level, strokes) for every level, generated ones with their tuned variant."""
    out = []
    for n in range(1, LEVEL_COUNT + 1):
        if n <= len(LEVELS):
            L = dict(LEVELS[n - 1])
            L.setdefault("kinds", ["fall-out zone"] if L["pits"] else [])
            L["archetype"] = "teaching"
        else:
            L = generated(n, tuning.get(str(n), {}).get("variant", 0))
        out.append((n, L, strokes_of(L)))
    return out


SEQUENCE_NOTE = ("The level sequence of the level screen, in authored order: each level with its hint overlay "
                 "and its ink allowance (world units of drawn line as the drawing code measures it, about half "
                 "the drawn length). Allowances are six times the ink the traced hint uses, so tracing it leaves "
                 "5/6 of the gauge (3 stars) and a drawing that spends more than 1.5 times the hint's ink does "
                 "not. tools/levels/make_levels.py writes this file; tools/scenes/make_level_scene.py writes the "
                 "lists into the level scene, with the vehicles of content/vehicles/vehicles.json.")


def main():
    # The vehicles have their own generator now; never overwrite what it made.
    if not os.path.exists(os.path.join(ROOT, "tools", "vehicles", "make_vehicles.py")):
        write("vehicles/sled.json", sled())
        write("vehicles/skate.json", skate())
    tuning = load_tuning()
    entries, seq = [], []
    for n, L, strokes in all_levels(tuning):
        level, hint = f"levels/level_{n:03d}.json", f"hints/hint_{n:03d}.json"
        write(level, level_doc(n, L, strokes))
        write(hint, hint_doc(n, strokes))
        drawn = sum(length(s) for s in strokes)
        ink = tuning.get(str(n), {}).get("ink") or drawn * 0.6
        entries.append({"level": level, "hint": hint, "solutionLength": round(drawn, 2),
                        "archetype": L["archetype"], "mechanisms": L.get("kinds", []),
                        "theme": theme_for(n)["name"]})
        seq.append({"level": level, "hint": hint, "ink": math.ceil(INK_FACTOR * ink - 1e-6)})
    write("levels/solutions.json", {"levels": entries})
    write("levels/sequence.json", {"comment": SEQUENCE_NOTE, "levels": seq})
    print(f"{len(seq)} levels written")


if __name__ == "__main__":
    main()
