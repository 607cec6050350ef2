#!/usr/bin/env python3
"""Writes the first vehicles, levels 1-10, their hint overlays and solutions.json under content/.

Run from anywhere: python3 tools/levels/make_levels.py
Levels are described below as ground blocks, a start, a finish and the solution strokes (control
points, resampled to even spacing for the hint overlay). Edit the tables, re-run, re-run the tests.
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# Palette: mid-tone slate ground with a teal top, warm hazards, a dark finish post.
GROUND = "#4A5D73"
GROUND_TOP = "#2A9D8F"
LAVA = "#E76F51"
LAVA_GLOW = "#F4A261"
POST = "#343A40"
HINT = "#2E86ABB3"  # translucent blue: clear on the sky, distinct from the black and red lines
BOTTOM = -11.0  # ground blocks reach below the visible area


def r(v):
    return round(v, 3)


def block(name, x0, x1, y0, y1):
    """A static ground block: box collider with a body and a lighter strip on its open face (the top,
    or the underside of a ceiling). Outer ground runs on past the screen edge on wide screens."""
    if x0 <= -16:
        x0 = -24
    if x1 >= 16:
        x1 = 24
    w, h = x1 - x0, y1 - y0
    ceiling = y1 >= 7
    children = []
    if h > 0.3:
        children.append({
            "name": "Edge" if ceiling else "Top", "position": [0, r(-(h / 2 - 0.1) if ceiling else h / 2 - 0.1), 0],
            "components": [{"type": "SpriteRenderer", "shape": 0, "size": [r(w), 0.2],
                            "color": GROUND_TOP, "sortingOrder": 1}]})
    return {
        "name": name, "position": [r((x0 + x1) / 2), r((y0 + y1) / 2), 0],
        "components": [
            {"type": "BoxCollider2D", "size": [r(w), r(h)], "friction": 0.5},
            {"type": "SpriteRenderer", "shape": 0, "size": [r(w), r(h)], "color": GROUND, "sortingOrder": 0},
        ],
        "children": children,
    }


def ramp(name, pts):
    """A static sloped piece: convex polygon collider in world points (the object sits at the origin)."""
    return {
        "name": name, "position": [0, 0, 0],
        "components": [
            {"type": "PolygonCollider2D", "points": [[r(x), r(y)] for x, y in pts], "friction": 0.5},
            {"type": "SpriteRenderer", "shape": 3, "points": [[r(x), r(y)] for x, y in pts],
             "color": GROUND, "sortingOrder": 0},
        ],
    }


def lava(name, x0, x1):
    """Purely visual warm strip at the bottom of a pit: it says 'do not fall here'."""
    return {
        "name": name, "position": [r((x0 + x1) / 2), -8.6, 0],
        "components": [{"type": "SpriteRenderer", "shape": 0, "size": [r(x1 - x0), 0.8], "color": LAVA,
                        "sortingOrder": 0}],
        "children": [{"name": "Glow", "position": [0, 0.45, 0],
                      "components": [{"type": "SpriteRenderer", "shape": 1, "size": [r(x1 - x0), 0.15],
                                      "cornerRadius": 0.07, "color": LAVA_GLOW, "sortingOrder": 1}]}],
    }


def finish(x, y):
    """Finish post standing on ground top y at x: a trigger box over the post and a chequered flag."""
    flag = []
    cell = 0.3
    for i in range(4):
        for j in range(3):
            flag.append({
                "name": f"Cell{i}{j}", "position": [r(0.1 + cell * (i + 0.5)), r(2.2 - cell * j), 0],
                "components": [{"type": "SpriteRenderer", "shape": 0, "size": [cell, cell],
                                "color": "#111111" if (i + j) % 2 == 0 else "#FFFFFF", "sortingOrder": 3}]})
    return {
        "name": "Finish", "position": [r(x), r(y), 0],
        "components": [
            {"type": "FinishTrigger"},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [1.2, 3.0], "offset": [0, 1.5]},
        ],
        "children": [
            {"name": "Post", "position": [0, 1.3, 0],
             "components": [{"type": "SpriteRenderer", "shape": 1, "size": [0.14, 2.6], "cornerRadius": 0.07,
                             "color": POST, "sortingOrder": 2}]},
            {"name": "Base", "position": [0, 0.08, 0],
             "components": [{"type": "SpriteRenderer", "shape": 1, "size": [0.6, 0.16], "cornerRadius": 0.06,
                             "color": POST, "sortingOrder": 2}]},
            {"name": "FlagFrame", "position": [0.7, 1.9, 0],
             "components": [{"type": "SpriteRenderer", "shape": 0, "size": [1.3, 1.0], "color": POST,
                             "sortingOrder": 2}]},
            {"name": "Flag", "position": [0, 0, 0], "children": flag},
        ],
    }


def tutorial(path):
    """Shown when the red line kind is picked: the stroke to draw, in red, and an arrow at its start."""
    x, y = path[0]
    return {
        "name": "Tutorial", "active": False, "position": [0, 0, 0],
        "children": [
            {"name": "RedPath", "components": [
                {"type": "LineRenderer", "positions": [[r(px), r(py), 0] for px, py in path], "startWidth": 0.22,
                 "endWidth": 0.22, "startColor": "#E63946B0", "endColor": "#E63946B0", "sortingOrder": 5}]},
            {"name": "Arrow", "position": [r(x), r(y + 1.0), 0], "components": [
                {"type": "SpriteRenderer", "shape": 3, "points": [[-0.35, 0.3], [0.35, 0.3], [0, -0.3]],
                 "color": "#E63946", "sortingOrder": 5}],
             "children": [{"name": "Shaft", "position": [0, 0.6, 0], "components": [
                 {"type": "SpriteRenderer", "shape": 0, "size": [0.16, 0.7], "color": "#E63946",
                  "sortingOrder": 5}]}]},
        ],
    }


def resample(ctrl, spacing=0.4):
    """Even points along the control polyline, both ends kept."""
    out = [ctrl[0]]
    for (x0, y0), (x1, y1) in zip(ctrl, ctrl[1:]):
        d = math.hypot(x1 - x0, y1 - y0)
        n = max(1, round(d / spacing))
        for k in range(1, n + 1):
            t = k / n
            out.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t))
    return out


def length(pts):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))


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
         strokes=[[(-11.0, -3.94), (-2.5, -0.82)]]),
    # 3: a wall to get over.
    dict(blocks=[(-16, 16, BOTTOM, -3), (-2, 1, -3, -1.5)], pits=[],
         start=(-13, -3), finish=(11, -3),
         strokes=[[(-6.8, -2.94), (-1.7, -1.36)]]),
    # 4: a wide pit, the far side a little higher.
    dict(blocks=[(-16, -5, BOTTOM, -2), (3, 16, BOTTOM, -1)], pits=[(-5, 3)],
         start=(-12.5, -2), finish=(10, -1),
         strokes=[[(-5.8, -2.06), (3.8, -0.9)]]),
    # 5: a drop from a high start to a low finish across a pit.
    dict(blocks=[(-16, -8, BOTTOM, 2), (1, 16, BOTTOM, -3)], pits=[(-8, 1)],
         start=(-13, 2), finish=(10, -3),
         strokes=[[(-8.8, 1.94), (-7.5, 1.72), (-6.0, 1.1), (-3.0, -0.6), (0.0, -2.3), (1.8, -2.9)]]),
    # 6: a gap and a climb: the far ledge is three metres up.
    dict(blocks=[(-16, -6, BOTTOM, -3), (2, 16, BOTTOM, 0)], pits=[(-6, 2)],
         start=(-13, -3), finish=(10, 0),
         strokes=[[(-6.8, -3.06), (2.6, 0.1)]]),
    # 7: a pit and then a wall: one stroke rising over both.
    dict(blocks=[(-16, -5, BOTTOM, -2), (0, 16, BOTTOM, -2), (5, 8, -2, -0.5)], pits=[(-5, 0)],
         start=(-12.5, -2), finish=(13, -2),
         strokes=[[(-5.8, -2.06), (5.4, -0.4)]]),
    # 8: a pit under a low ceiling: the stroke dips under it and climbs out.
    # The ceiling is too low for a straight bridge: the rider's head would hit it.
    dict(blocks=[(-16, -6, BOTTOM, 1), (4, 16, BOTTOM, 0.5), (-3, 0, 2.0, 7.5)], pits=[(-6, 4)],
         start=(-13, 1), finish=(10, 0.5),
         strokes=[[(-6.8, 0.94), (-4.6, 0.0), (-3.2, -0.4), (0.2, -0.4), (2.4, 0.15), (3.8, 0.56),
                   (4.8, 0.62)]]),
    # 9: two steps up: one stroke ramps up, runs along the first step and ramps up again.
    dict(blocks=[(-16, -4, BOTTOM, -4), (-4, 3, BOTTOM, -2), (3, 16, BOTTOM, 0)], pits=[],
         start=(-13, -4), finish=(10, 0),
         strokes=[[(-9.5, -3.94), (-4.4, -1.98), (-3.4, -1.84), (-2.0, -1.84), (3.4, 0.12)]]),
    # 10: the red line: two pits with an island between them, each side a step higher.
    dict(blocks=[(-16, -6, BOTTOM, -3), (-1, 1.5, BOTTOM, -2), (5, 16, BOTTOM, -1)], pits=[(-6, -1), (1.5, 5)],
         start=(-13, -3), finish=(11, -1),
         strokes=[[(-6.6, -3.06), (-0.8, -1.88), (1.3, -1.88), (5.6, -0.9)]],
         tutorial=True),
]


def level_doc(n, L):
    geometry = [block(f"Block{i + 1}", *b) for i, b in enumerate(L["blocks"])]
    geometry += [ramp(f"Slope{i + 1}", p) for i, p in enumerate(L.get("polys", []))]
    geometry += [lava(f"Lava{i + 1}", *p) for i, p in enumerate(L["pits"])]
    sx, sy = L["start"]
    fx, fy = L["finish"]
    children = [
        {"name": "StartPositon", "position": [r(sx), r(sy + 0.08), 0]},
        {"name": "Geometry", "children": geometry},
        finish(fx, fy),
    ]
    if L.get("tutorial"):
        children.append(tutorial(resample(L["strokes"][0])))
    return {"name": f"Level{n:03d}", "tag": "level", "position": [0, 0, 0],
            "components": [{"type": "Id", "id": str(n - 1)}], "children": children}


def hint_doc(n, strokes):
    kids = []
    for i, pts in enumerate(strokes):
        kids.append({"name": f"Stroke{i + 1}", "components": [
            {"type": "LineRenderer", "positions": [[r(x), r(y), 0] for x, y in pts],
             "startWidth": 0.2, "endWidth": 0.2, "startColor": HINT, "endColor": HINT, "sortingOrder": 4}]})
    return {"name": f"Hint{n:03d}", "tag": "Untagged", "position": [0, 0, 0], "children": kids}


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
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    write("vehicles/sled.json", sled())
    write("vehicles/skate.json", skate())
    entries = []
    for n, L in enumerate(LEVELS, start=1):
        strokes = [resample(s) for s in L["strokes"]]
        write(f"levels/level_{n:03d}.json", level_doc(n, L))
        write(f"hints/hint_{n:03d}.json", hint_doc(n, strokes))
        entries.append({"level": f"levels/level_{n:03d}.json", "hint": f"hints/hint_{n:03d}.json",
                        "solutionLength": round(sum(length(s) for s in strokes), 2)})
    write("levels/solutions.json", {"levels": entries})
    for e in entries:
        print(e["level"], e["solutionLength"])


if __name__ == "__main__":
    main()
