#!/usr/bin/env python3
"""Writes every vehicle template, content/vehicles/vehicles.json and the choosers' pictures.

Run from anywhere: python3 tools/vehicles/make_vehicles.py   (then tools/scenes/make_level_scene.py)

A vehicle is a root tagged "MainPlayer" with its lowest point at the root. Its first child "body" holds
the main body and the drive (a ConstantForce2D pushing +x while the level runs). Wheels are separate
bodies on hinges with explicit anchors. Every object with a collider or a body is tagged "Player".
Looks are SpriteRenderer shapes only; the picture of a vehicle is rasterised from its own template
document, so the chooser always shows what rides.

Robustness rules every vehicle keeps (the levels are built for them):
- the physical centre of mass sits at or below the axle line, so a landing or a bump rights the
  vehicle instead of flipping it; angular drag 2 damps the rocking;
- drive and linear drag give a top speed of about 5.5-8 m/s and at least ~6 m/s^2 of push per
  kilogram, enough for the levels' slopes;
- about 2.2 m long at most and under 1.55 m tall (riders are scaled to fit), so starts and low
  ceilings fit.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from jsonfile import write_json  # noqa: E402
from png import save_png  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
PICTURE_SIZE = (256, 160)

SKIN = "#F2C6A0"
TYRE = "#2B2D42"
HUB = "#EDF2F4"
METAL = "#C0C7CF"
DARK = "#343A40"


def r(v):
    return round(v, 3)


def pts(points):
    return [[r(x), r(y)] for x, y in points]


# ---------------------------------------------------------------- shape helpers (visual only)

def rect(name, x, y, w, h, color, order, rot=None):
    o = {"name": name, "position": [r(x), r(y), 0],
         "components": [{"type": "SpriteRenderer", "shape": 0, "size": [r(w), r(h)], "color": color,
                         "sortingOrder": order}]}
    if rot:
        o["rotation"] = rot
    return o


def rrect(name, x, y, w, h, color, order, radius=None, rot=None):
    o = {"name": name, "position": [r(x), r(y), 0],
         "components": [{"type": "SpriteRenderer", "shape": 1, "size": [r(w), r(h)],
                         "cornerRadius": r(radius if radius is not None else min(w, h) / 2), "color": color,
                         "sortingOrder": order}]}
    if rot:
        o["rotation"] = rot
    return o


def disc(name, x, y, d, color, order, h=None):
    return {"name": name, "position": [r(x), r(y), 0],
            "components": [{"type": "SpriteRenderer", "shape": 2, "size": [r(d), r(h if h else d)], "color": color,
                            "sortingOrder": order}]}


def poly(name, points, color, order, x=0, y=0):
    return {"name": name, "position": [r(x), r(y), 0],
            "components": [{"type": "SpriteRenderer", "shape": 3, "points": pts(points), "color": color,
                            "sortingOrder": order}]}


def bar(name, a, b, width, color, order):
    """A rounded stick from point a to point b (frames, handlebars, poles)."""
    (x0, y0), (x1, y1) = a, b
    length = math.hypot(x1 - x0, y1 - y0)
    angle = math.degrees(math.atan2(y1 - y0, x1 - x0)) - 90
    return rrect(name, (x0 + x1) / 2, (y0 + y1) / 2, width, length + width, color, order, width / 2, r(angle))


# ---------------------------------------------------------------- the rider


def hat(style, color):
    """Head-relative pieces on top of the head (the head is a 0.34 disc)."""
    if style == "helmet":
        return [rrect("Helmet", -0.02, 0.07, 0.38, 0.2, color, 13, 0.09)]
    if style == "beanie":
        return [rrect("Beanie", -0.01, 0.09, 0.36, 0.18, color, 13, 0.09), disc("Pompom", -0.01, 0.2, 0.11, HUB, 13)]
    if style == "cap":
        return [rrect("Cap", -0.02, 0.09, 0.34, 0.15, color, 13, 0.07), rrect("Peak", 0.15, 0.05, 0.2, 0.05, color, 13)]
    if style == "crown":
        return [poly("Crown", [(-0.16, 0.06), (0.16, 0.06), (0.18, 0.26), (0.09, 0.15), (0.0, 0.28),
                               (-0.09, 0.15), (-0.18, 0.26)], color, 13),
                disc("Jewel", 0.0, 0.11, 0.07, "#D7263D", 14)]
    if style == "straw":
        return [rrect("Brim", 0.0, 0.09, 0.52, 0.06, color, 13), rrect("Crown", 0.0, 0.16, 0.26, 0.14, color, 13, 0.05),
                rect("Band", 0.0, 0.11, 0.26, 0.03, "#9C2F2F", 14)]
    if style == "tanker":
        return [rrect("Helmet", -0.02, 0.07, 0.38, 0.22, color, 13, 0.1),
                rrect("Goggles", 0.08, 0.12, 0.2, 0.07, "#8ECAE6", 14, 0.03)]
    if style == "goggles":
        return [rrect("Helmet", -0.02, 0.07, 0.38, 0.2, color, 13, 0.09),
                rrect("Visor", 0.1, 0.0, 0.16, 0.1, "#48CAE4", 14, 0.04)]
    return []


def scaled(o, s, origin=None):
    """The part scaled by s: about `origin` for a part placed in its body's space, about its own
    position for its children. Shapes and colliders shrink with it."""
    o = json.loads(json.dumps(o))
    pos = o.get("position", [0, 0, 0])
    if origin is not None:
        o["position"] = [r(origin[0] + (pos[0] - origin[0]) * s), r(origin[1] + (pos[1] - origin[1]) * s), 0]
    else:
        o["position"] = [r(pos[0] * s), r(pos[1] * s), 0]
    for c in o.get("components", []):
        for key in ("size", "offset"):
            if key in c:
                c[key] = [r(v * s) for v in c[key]]
        for key in ("cornerRadius", "radius"):
            if key in c:
                c[key] = r(c[key] * s)
        if "points" in c:
            c["points"] = [[r(px * s), r(py * s)] for px, py in c["points"]]
    o["children"] = [scaled(ch, s) for ch in o.get("children", [])]
    if not o["children"]:
        del o["children"]
    return o


def rider(x, y, jacket, trousers, hat_style, hat_color, pose="stand", lean=0.0, arm_rot=-50, size=1.0):
    """A figure whose feet (stand) or seat (sit) is at (x, y) in its body's space, `size` times the
    full-size figure. Torso and head are colliders so a bump on the head counts as a vehicle touch;
    limbs are pictures only. Full-size heights: standing head top y + 1.09, seated y + 1.0."""
    if size != 1.0:
        return [scaled(p, size, (x, y)) for p in rider(x, y, jacket, trousers, hat_style, hat_color, pose, lean,
                                                       arm_rot)]
    if pose == "stand":
        hip = y + 0.3
        knee = (x + 0.1, y + 0.16)  # knees bent a little: ready for bumps
        legs = [bar("ThighBack", (x - 0.04, hip), (x + 0.02, y + 0.15), 0.11, trousers, 11),
                bar("ShinBack", (x + 0.02, y + 0.15), (x - 0.06, y + 0.02), 0.1, trousers, 11),
                bar("ThighFront", (x + 0.02, hip), knee, 0.11, trousers, 11),
                bar("ShinFront", knee, (x + 0.1, y + 0.02), 0.1, trousers, 11),
                rrect("ShoeBack", x - 0.05, y + 0.025, 0.17, 0.06, DARK, 12, 0.03),
                rrect("ShoeFront", x + 0.12, y + 0.025, 0.17, 0.06, DARK, 12, 0.03)]
    else:  # seated: thighs forward, shins down
        hip = y + 0.05
        legs = [bar("Thigh", (x - 0.05, hip + 0.03), (x + 0.28, hip + 0.05), 0.13, trousers, 11),
                bar("Shin", (x + 0.28, hip + 0.05), (x + 0.36, hip - 0.25), 0.11, trousers, 11),
                rrect("Shoe", x + 0.41, hip - 0.28, 0.17, 0.06, DARK, 12, 0.03)]
    tx = x - 0.05 + lean * 0.5
    torso_y = hip + 0.28
    head_x, head_y = x + lean, hip + 0.78
    return legs + [
        {"name": "Torso", "tag": "Player", "position": [r(tx), r(torso_y), 0], "rotation": r(-lean * 60),
         "components": [
             {"type": "BoxCollider2D", "size": [0.34, 0.56], "friction": 0.3},
             {"type": "SpriteRenderer", "shape": 1, "size": [0.34, 0.56], "cornerRadius": 0.12, "color": jacket,
              "sortingOrder": 11}]},
        {"name": "Head", "tag": "Player", "position": [r(head_x), r(head_y), 0], "components": [
            {"type": "CircleCollider2D", "radius": 0.17, "friction": 0.3},
            {"type": "SpriteRenderer", "shape": 2, "size": [0.34, 0.34], "color": SKIN, "sortingOrder": 12}],
         "children": [disc("Eye", 0.09, 0.02, 0.05, DARK, 13)] + hat(hat_style, hat_color)},
        rrect("Arm", r(tx + 0.2), r(torso_y + 0.08), 0.1, 0.42, jacket, 12, 0.05, arm_rot),
    ]


# ---------------------------------------------------------------- physical parts

def body(mass, drag, force, com, collider, looks, friction=0.3, bounciness=0.0, y=0.0, x=0.0):
    """The main body: its collider, the drive and every picture that moves with it."""
    col = dict(collider)
    col["friction"] = friction
    if bounciness:
        col["bounciness"] = bounciness
    return {
        "name": "body", "tag": "Player", "position": [r(x), r(y), 0],
        "components": [
            {"type": "Rigidbody2D", "mass": mass, "drag": drag, "angularDrag": 2.0,
             "useCenterOfMass": True, "centerOfMass": [r(com[0]), r(com[1])]},
            col,
            {"type": "ConstantForce2D", "force": [force, 0]},
        ],
        "children": looks,
    }


def skid(name, x, y, radius, friction, color=None, order=9):
    """A round sliding foot: rides over kinks and lips in a line where a flat corner would snag."""
    comps = [{"type": "CircleCollider2D", "radius": r(radius), "friction": friction}]
    if color:
        comps.append({"type": "SpriteRenderer", "shape": 2, "size": [r(radius * 2), r(radius * 2)], "color": color,
                      "sortingOrder": order})
    return {"name": name, "tag": "Player", "position": [r(x), r(y), 0], "components": comps}


def polygon_collider(points):
    return {"type": "PolygonCollider2D", "points": pts(points)}


def box_collider(w, h, ox=0.0, oy=0.0):
    c = {"type": "BoxCollider2D", "size": [r(w), r(h)]}
    if ox or oy:
        c["offset"] = [r(ox), r(oy)]
    return c


def wheel(root, name, x, radius, body_pos, mass, style, friction=0.9, bounciness=0.0, tyre=TYRE, rim=HUB):
    """A wheel resting on y = 0 at x, hinged to the body at the same point (the body's own space)."""
    y = radius
    looks = []
    if style == "spokes":  # bicycles, chariots: thin tyre, spokes that show the turning
        looks = [disc("Rim", 0, 0, radius * 1.64, rim, 13)]
        for k in range(4):
            looks.append(rect(f"Spoke{k}", 0, 0, radius * 1.6, 0.035, tyre, 14, 45 * k))
        looks.append(disc("Hub", 0, 0, radius * 0.4, rim if rim != HUB else METAL, 15))
    elif style == "tread":  # tractors: knobbly tyre, coloured hub
        for k in range(10):
            a = 2 * math.pi * k / 10
            looks.append(rect(f"Lug{k}", r(math.cos(a) * radius * 0.95), r(math.sin(a) * radius * 0.95),
                              radius * 0.28, radius * 0.2, tyre, 11, r(math.degrees(a))))
        looks += [disc("Rim", 0, 0, radius * 1.1, rim, 13), disc("Hub", 0, 0, radius * 0.45, DARK, 14),
                  rect("Mark", radius * 0.3, 0, radius * 0.3, radius * 0.12, DARK, 14)]
    else:  # plain: a rim and a marked hub
        looks = [disc("Rim", 0, 0, radius * 1.1, rim, 13), disc("Hub", 0, 0, radius * 0.45, METAL, 14),
                 rect("Mark", radius * 0.32, 0, radius * 0.28, radius * 0.14, DARK, 14)]
    col = {"type": "CircleCollider2D", "radius": r(radius), "friction": friction}
    if bounciness:
        col["bounciness"] = bounciness
    return {
        "name": name, "tag": "Player", "position": [r(x), r(y), 0],
        "components": [
            {"type": "Rigidbody2D", "mass": mass, "angularDrag": 0.05},
            col,
            {"type": "SpriteRenderer", "shape": 2, "size": [r(radius * 2), r(radius * 2)], "color": tyre,
             "sortingOrder": 12},
            {"type": "HingeJoint2D", "connectedBody": f"{root}/body", "anchor": [0, 0],
             "autoConfigureConnectedAnchor": False,
             "connectedAnchor": [r(x - body_pos[0]), r(y - body_pos[1])]},
        ],
        "children": looks,
    }


def in_front(part, by=5):
    """Draws a wheel over the body (cars: the wheels sit on the outside of the panels)."""
    def bump(o):
        for c in o.get("components", []):
            if "sortingOrder" in c:
                c["sortingOrder"] += by
        for child in o.get("children", []):
            bump(child)
    bump(part)
    return part


def vehicle(name, parts):
    return {"name": name, "tag": "MainPlayer", "position": [0, 0, 0], "children": parts}


# ---------------------------------------------------------------- the vehicles

# The sled pulls hard and is held back as hard: the same top speed as a lighter pull, but it keeps
# going up the steep bits of a hand-drawn line.
SLED_FORCE = 55.0
SLED_DRAG = 2.475


def sled():
    runner = [(-0.8, -0.18), (0.5, -0.18), (0.85, 0.02), (0.85, 0.12), (-0.8, 0.12)]
    looks = [poly("Deck", runner, "#B5651D", 10),
             rrect("Runner", 0, -0.16, 1.55, 0.06, METAL, 11, 0.03),
             rect("Slat1", -0.4, 0.0, 0.05, 0.2, "#8C4A12", 11), rect("Slat2", 0.2, 0.0, 0.05, 0.2, "#8C4A12", 11),
             bar("Rope", (0.75, 0.1), (0.42, 0.42), 0.03, "#E9C46A", 10)]
    looks += rider(-0.05, 0.12, "#1D7FD1", "#264653", "beanie", "#E9C46A", pose="sit", arm_rot=-70)
    # The runner rides on two round feet, the front one large: a hand-drawn line is never smooth, and a
    # flat corner snags on every kink where a round one slides up it.
    runner_collider = [(-0.8, -0.12), (0.45, -0.12), (0.8, 0.04), (0.8, 0.12), (-0.8, 0.12)]
    looks += [skid("FootBack", -0.62, -0.06, 0.12, 0.04), skid("FootFront", 0.6, 0.0, 0.18, 0.04)]
    return vehicle("Sled", [body(3.0, SLED_DRAG, SLED_FORCE, (0, -0.1), polygon_collider(runner_collider), looks, friction=0.04,
                                 y=0.18)])


def skate():
    by = 0.38
    deck = [(-0.68, -0.05), (0.68, -0.05), (0.76, 0.03), (0.72, 0.06), (-0.72, 0.06), (-0.76, 0.03)]
    looks = [poly("Deck", deck, "#8338EC", 10), rect("Grip", 0, 0.045, 1.3, 0.03, DARK, 11),
             rect("TruckBack", -0.46, -0.12, 0.2, 0.1, METAL, 11), rect("TruckFront", 0.46, -0.12, 0.2, 0.1, METAL, 11)]
    looks += rider(0.0, 0.06, "#E63946", "#1D3557", "helmet", "#2B2D42", arm_rot=-40, size=0.8)
    return vehicle("Skate", [
        body(2.4, 0.9, 17.0, (0, -0.15), polygon_collider(deck), looks, friction=0.5, y=by),
        wheel("Skate", "wheelBack", -0.46, 0.16, (0, by), 0.3, "plain"),
        wheel("Skate", "wheelFront", 0.46, 0.16, (0, by), 0.3, "plain"),
    ])


def ski():
    # Two long slick planks with upturned tips: the quickest glider of the daily set. The planks slide
    # on a sled-like runner outline (flat belly, a long raised nose) that rides onto line ends and over
    # kinks; the plank tails behind it are picture only.
    runner = [(-0.8, -0.06), (0.45, -0.06), (0.85, 0.14), (0.85, 0.22), (-0.8, 0.22)]
    plank = [(-1.0, -0.06), (0.45, -0.06), (0.85, 0.14), (0.83, 0.2), (0.43, 0.02), (-1.0, 0.02)]
    looks = [poly("SkiBack", [(x - 0.08, y + 0.01) for x, y in plank], "#A4161A", 9),
             poly("SkiFront", plank, "#E5383B", 10),
             rrect("Binding", 0.0, 0.04, 0.3, 0.07, DARK, 11, 0.03),
             bar("PoleBack", (0.35, 0.55), (-0.45, 0.0), 0.035, METAL, 9),
             bar("PoleFront", (0.45, 0.55), (-0.3, 0.0), 0.035, METAL, 14),
             disc("Basket", -0.3, 0.04, 0.1, DARK, 14)]
    looks += rider(0.0, 0.03, "#F77F00", "#003049", "goggles", "#FCBF49", lean=0.08, arm_rot=-110)
    return vehicle("Ski", [body(2.6, 0.95, 21.0, (0, -0.02), polygon_collider(runner), looks, friction=0.02,
                                y=0.06)])


def monocycle():
    # One wheel; the figure and the frame hang from the axle with the physical centre of mass below it,
    # so the rider sways forward when pushing off and swings back upright.
    radius, axle = 0.3, 0.3
    seat, size = 0.44, 0.75
    looks = [bar("Fork", (0, 0), (0, 0.4), 0.07, "#3A86FF", 11),
             rrect("Saddle", -0.02, 0.43, 0.3, 0.07, DARK, 12, 0.035),
             bar("Crank", (0, 0), (0.11, -0.09), 0.04, METAL, 15),
             rrect("Pedal", 0.11, -0.09, 0.12, 0.04, DARK, 15, 0.02)]
    looks += rider(-0.02, seat, "#FFBE0B", "#3A0CA3", "cap", "#FB5607", pose="sit", arm_rot=-150, size=size)
    # the rider's shin and shoe reach down to the pedal instead of hanging in front of the seat
    knee = (-0.02 + 0.28 * size, seat + 0.1 * size)
    for o in looks:
        if o["name"] == "Shin":
            o.update(bar("Shin", knee, (0.12, -0.05), 0.1, "#3A0CA3", 11))
        if o["name"] == "Shoe":
            o["position"] = [0.15, -0.09, 0]
    frame = box_collider(0.12, 0.4, 0, 0.25)
    return vehicle("Monocycle", [
        body(2.4, 1.2, 19.0, (0, -0.22), frame, looks, friction=0.3, y=axle),
        wheel("Monocycle", "wheel", 0.0, radius, (0, axle), 0.5, "spokes", tyre=TYRE, rim="#3A86FF"),
    ])


def cart():
    # A wooden soapbox cart: four wheels on paper, two in the plane of play.
    by = 0.34
    hull = [(-0.85, -0.12), (0.7, -0.12), (0.9, 0.05), (0.85, 0.2), (-0.85, 0.2)]
    looks = [poly("Hull", hull, "#BC6C25", 10),
             rect("Plank1", -0.2, 0.04, 1.5, 0.03, "#8C4A12", 11), rect("Plank2", -0.2, 0.13, 1.5, 0.03, "#8C4A12", 11),
             disc("Number", -0.45, 0.04, 0.26, "#FEFAE0", 14), rect("Digit", -0.45, 0.04, 0.05, 0.16, "#BC6C25", 15),
             bar("Steering", (0.28, 0.2), (0.42, 0.5), 0.05, DARK, 13),
             rrect("SteeringWheel", 0.42, 0.52, 0.05, 0.22, DARK, 13, 0.025, -25)]
    looks += rider(-0.25, 0.22, "#2A9D8F", "#264653", "helmet", "#E76F51", pose="sit", arm_rot=-75, size=0.85)
    return vehicle("Cart", [
        body(3.2, 1.15, 25.0, (0, -0.16), polygon_collider(hull), looks, friction=0.3, y=by),
        wheel("Cart", "wheelBack", -0.58, 0.2, (0, by), 0.35, "plain", rim="#DDA15E"),
        wheel("Cart", "wheelFront", 0.58, 0.2, (0, by), 0.35, "plain", rim="#DDA15E"),
    ])


def bike():
    radius, axle_x = 0.32, 0.56
    by = radius
    frame_c = "#06D6A0"
    seat, crank, head = (-0.18, 0.37), (0.0, 0.0), (0.4, 0.48)
    looks = [bar("ChainStay", (-axle_x, 0), crank, 0.06, frame_c, 11),
             bar("SeatTube", crank, seat, 0.06, frame_c, 11),
             bar("SeatStay", (-axle_x, 0), seat, 0.05, frame_c, 11),
             bar("TopTube", seat, head, 0.06, frame_c, 11),
             bar("DownTube", crank, head, 0.06, frame_c, 11),
             bar("Fork", head, (axle_x, 0), 0.06, frame_c, 11),
             bar("Stem", head, (0.36, 0.66), 0.05, DARK, 11),
             rrect("Bars", 0.32, 0.67, 0.2, 0.05, DARK, 14, 0.025),
             rrect("Saddle", seat[0] - 0.02, seat[1] + 0.04, 0.26, 0.07, DARK, 12, 0.035),
             disc("Chainring", 0, 0, 0.16, METAL, 12)]
    looks += rider(-0.2, 0.42, "#EF476F", "#073B4C", "helmet", "#FFD166", pose="sit", lean=0.12, arm_rot=-115,
                   size=0.78)
    frame = polygon_collider([(-0.3, -0.05), (0.3, -0.05), (0.45, 0.55), (-0.3, 0.45)])
    return vehicle("Bike", [
        body(2.2, 1.2, 18.0, (0, -0.02), frame, looks, friction=0.3, y=by),
        wheel("Bike", "wheelBack", -axle_x, radius, (0, by), 0.3, "spokes"),
        wheel("Bike", "wheelFront", axle_x, radius, (0, by), 0.3, "spokes"),
    ])


def car_shape(name, paint, length, roof, radius, axle_x, glass="#A8DADC", driver=("#457B9D", "cap", "#E63946"),
              mass=4.5, force=35.0, drag=1.1, wheel_mass=0.5, bounce=0.1, stripe=None, rims=HUB, low=False):
    """A car seen from the side: a lower body, a cabin with a window and the driver's head in it."""
    by = radius
    half = length / 2
    floor, belt = -0.02, 0.26 if low else 0.3
    lower = [(-half, floor), (half - 0.1, floor), (half, belt * 0.45), (half - 0.05, belt), (-half + 0.05, belt),
             (-half, belt * 0.6)]
    cabin_front = 0.3 if low else 0.25
    cabin = [(-half + 0.3, belt), (cabin_front, belt), (cabin_front - 0.28, roof), (-half + 0.45, roof)]
    window = [(-half + 0.4, belt + 0.03), (cabin_front - 0.1, belt + 0.03), (cabin_front - 0.33, roof - 0.05),
              (-half + 0.52, roof - 0.05)]
    looks = [poly("Cabin", cabin, paint, 9), poly("Window", window, glass, 10),
             poly("Lower", lower, paint, 14),
             rrect("Headlight", half - 0.06, belt * 0.62, 0.08, 0.07, "#FFE066", 15, 0.03),
             rrect("Taillight", -half + 0.04, belt * 0.7, 0.06, 0.07, "#D62828", 15, 0.03),
             rect("Door", -0.15, belt * 0.55, 0.03, belt * 0.8, "#00000033", 15)]
    if stripe:
        looks.append(rect("Stripe", 0, belt * 0.5, length * 0.92, 0.06, stripe, 15))
    # Only the driver's head shows in the window; the shoulders stay inside the body's outline.
    jacket, hat_style, hat_color = driver
    head_x, head_y = -0.2, (belt + roof) / 2 - 0.02
    head = [p for p in rider(head_x, head_y - 0.83, jacket, jacket, hat_style, hat_color, pose="sit")
            if p["name"] == "Head"]
    looks += head + [rrect("Shoulders", head_x - 0.04, head_y - 0.3, 0.36, 0.36, jacket, 11, 0.12)]
    hull = [(-half, floor), (half - 0.1, floor), (half, belt * 0.45), (half - 0.05, belt), (-half + 0.05, belt)]
    return vehicle(name, [
        body(mass, drag, force, (0, -0.08), polygon_collider(hull), looks, friction=0.3, y=by),
        in_front(wheel(name, "wheelBack", -axle_x, radius, (0, by), wheel_mass, "plain", bounciness=bounce, rim=rims)),
        in_front(wheel(name, "wheelFront", axle_x, radius, (0, by), wheel_mass, "plain", bounciness=bounce, rim=rims)),
    ])


def car():
    # The family hatchback: heavy, steady, a little spring in its tyres.
    return car_shape("Car", "#4361EE", 1.9, 0.78, 0.23, 0.62, driver=("#F72585", "cap", "#FFBE0B"))


def chair():
    # An office chair on two casters, pushed along by a very relaxed rider.
    by = 0.24
    looks = [bar("Column", (0, 0.0), (0, 0.24), 0.07, METAL, 10),
             rrect("Base", 0, 0.0, 0.8, 0.06, DARK, 11, 0.03),
             rrect("Seat", -0.02, 0.3, 0.84, 0.12, "#5E548E", 10, 0.06),
             bar("BackPost", (-0.38, 0.28), (-0.5, 0.7), 0.06, METAL, 10),
             rrect("Backrest", -0.52, 0.82, 0.14, 0.5, "#5E548E", 10, 0.07, 10),
             rrect("Armrest", 0.05, 0.55, 0.45, 0.06, DARK, 14, 0.03)]
    looks += rider(-0.2, 0.38, "#9F86C0", "#231942", "none", DARK, pose="sit", lean=-0.05, arm_rot=-95,
                   size=0.8)
    collider = polygon_collider([(-0.42, -0.05), (0.4, -0.05), (0.38, 0.34), (-0.42, 0.34)])
    return vehicle("Chair", [
        body(2.8, 1.15, 20.5, (0, -0.1), collider, looks, friction=0.3, y=by),
        wheel("Chair", "casterBack", -0.36, 0.17, (0, by), 0.2, "plain", rim=METAL),
        wheel("Chair", "casterFront", 0.36, 0.17, (0, by), 0.2, "plain", rim=METAL),
    ])


def motorbike():
    radius, axle_x = 0.3, 0.62
    by = radius
    red = "#D00000"
    looks = [poly("Tank", [(-0.2, 0.32), (0.32, 0.32), (0.38, 0.5), (-0.05, 0.52), (-0.22, 0.45)], red, 12),
             rrect("Engine", 0.02, 0.12, 0.42, 0.26, "#495057", 11, 0.06),
             bar("Exhaust", (-0.1, 0.02), (-0.7, 0.14), 0.08, METAL, 13),
             bar("Swingarm", (-axle_x, 0), (0.0, 0.12), 0.08, DARK, 11),
             bar("Fork", (0.42, 0.62), (axle_x, 0), 0.07, METAL, 11),
             rrect("Bars", 0.38, 0.66, 0.2, 0.05, DARK, 14, 0.025),
             rrect("Seat", -0.3, 0.42, 0.42, 0.09, DARK, 12, 0.045),
             poly("Fairing", [(0.3, 0.45), (0.55, 0.35), (0.62, 0.55), (0.5, 0.7)], red, 13),
             rrect("Light", 0.6, 0.5, 0.06, 0.1, "#FFE066", 14, 0.03)]
    looks += rider(-0.28, 0.44, "#212529", "#343A40", "goggles", red, pose="sit", lean=0.16, arm_rot=-115,
                   size=0.78)
    frame = polygon_collider([(-0.45, -0.02), (0.35, -0.02), (0.5, 0.55), (-0.5, 0.45)])
    return vehicle("Motorbike", [
        body(3.5, 1.2, 32.0, (0, -0.06), frame, looks, friction=0.3, y=by),
        wheel("Motorbike", "wheelBack", -axle_x, radius, (0, by), 0.5, "plain", bounciness=0.05, rim="#6C757D"),
        wheel("Motorbike", "wheelFront", axle_x, radius, (0, by), 0.5, "plain", bounciness=0.05, rim="#6C757D"),
    ])


def trolley():
    # A supermarket trolley with its rider sitting in the basket, feet over the front.
    by = 0.18
    wire = "#ADB5BD"
    basket = [(-0.62, 0.22), (0.55, 0.22), (0.68, 0.8), (-0.72, 0.8)]
    looks = [poly("Basket", basket, "#ADB5BD55", 9)]
    for k in range(6):
        x = -0.55 + k * 0.22
        looks.append(bar(f"Wire{k}", (x, 0.22), (x * 1.08, 0.8), 0.025, wire, 14))
    looks += [bar("Rim", (-0.72, 0.8), (0.68, 0.8), 0.05, wire, 14), bar("Floor", (-0.62, 0.22), (0.55, 0.22), 0.05,
                                                                        wire, 14),
              bar("Frame", (-0.62, 0.22), (-0.62, -0.02), 0.05, wire, 14),
              bar("FrameFront", (0.5, 0.22), (0.5, -0.02), 0.05, wire, 14),
              bar("Bottom", (-0.62, -0.02), (0.5, -0.02), 0.05, wire, 14),
              bar("HandlePost", (-0.72, 0.8), (-0.9, 0.98), 0.05, wire, 14),
              rrect("Handle", -0.92, 1.0, 0.08, 0.14, "#E63946", 15, 0.04)]
    looks += rider(-0.15, 0.42, "#52B788", "#1B4332", "cap", "#E63946", pose="sit", lean=-0.04, arm_rot=-130,
                   size=0.85)
    collider = polygon_collider([(-0.64, -0.05), (0.52, -0.05), (0.68, 0.8), (-0.72, 0.8)])
    return vehicle("Trolley", [
        body(2.5, 1.1, 19.5, (0, -0.04), collider, looks, friction=0.3, y=by),
        wheel("Trolley", "casterBack", -0.52, 0.16, (0, by), 0.25, "plain", rim="#E63946"),
        wheel("Trolley", "casterFront", 0.42, 0.16, (0, by), 0.25, "plain", rim="#E63946"),
    ])


def bathtub():
    # A claw-foot bathtub sliding on its rounded belly; heavy, with bubbles for luggage.
    tub = [(-0.85, 0.25), (-0.8, 0.08), (-0.6, -0.04), (0.45, -0.04), (0.75, 0.06), (0.9, 0.22), (0.95, 0.55),
           (-0.95, 0.55)]
    looks = [poly("Tub", tub, "#F8F9FA", 10),
             rrect("Lip", 0, 0.55, 1.95, 0.07, "#DEE2E6", 14, 0.035),
             poly("Shade", [(-0.6, 0.02), (0.55, 0.02), (0.7, 0.1), (-0.72, 0.1)], "#DEE2E6", 11),
             skid("FootBack", -0.55, -0.03, 0.08, 0.05, "#E9C46A", 9),
             skid("FootFront", 0.5, -0.03, 0.08, 0.05, "#E9C46A", 9),
             bar("Tap", (-0.82, 0.55), (-0.82, 0.8), 0.05, "#E9C46A", 9),
             bar("Spout", (-0.82, 0.8), (-0.65, 0.75), 0.05, "#E9C46A", 9),
             disc("Duck", 0.75, 0.66, 0.16, "#FFD60A", 15), disc("DuckHead", 0.8, 0.76, 0.1, "#FFD60A", 15),
             poly("Beak", [(0.84, 0.77), (0.92, 0.75), (0.84, 0.73)], "#F77F00", 15)]
    for k, (x, d) in enumerate(((-0.6, 0.2), (-0.4, 0.16), (0.35, 0.18), (0.55, 0.14), (0.05, 0.15))):
        looks.append(disc(f"Bubble{k}", x, 0.58 + (k % 2) * 0.05, d, "#CAF0F8", 15))
    looks += [p for p in rider(-0.1, 0.2, "#90E0EF", "#90E0EF", "none", DARK, pose="sit", arm_rot=-150)
              if p["name"] in ("Torso", "Head", "Arm")]
    return vehicle("Bathtub", [body(4.0, 0.9, 30.0, (0, 0.02), polygon_collider(tub), looks, friction=0.05, y=0.11)])


def scooter():
    by = 0.16
    looks = [rrect("Deck", -0.05, 0.06, 0.95, 0.07, "#3A0CA3", 10, 0.035),
             bar("Stem", (0.5, 0.06), (0.38, 1.02), 0.06, METAL, 11),
             rrect("Bar", 0.36, 1.03, 0.08, 0.22, DARK, 14, 0.04),
             bar("Fender", (-0.55, 0.12), (-0.32, 0.12), 0.04, "#3A0CA3", 13)]
    looks += rider(-0.08, 0.1, "#7209B7", "#240046", "helmet", "#4CC9F0", lean=0.06, arm_rot=-65, size=0.9)
    deck = polygon_collider([(-0.55, -0.02), (0.55, -0.02), (0.55, 0.1), (-0.55, 0.1)])
    return vehicle("Scooter", [
        body(2.2, 1.1, 17.5, (0, -0.05), deck, looks, friction=0.3, y=by),
        wheel("Scooter", "wheelBack", -0.44, 0.16, (0, by), 0.25, "plain", rim="#4CC9F0"),
        wheel("Scooter", "wheelFront", 0.5, 0.16, (0, by), 0.25, "plain", rim="#4CC9F0"),
    ])


def sports_car():
    # Long, low and the quickest of all.
    return car_shape("SportsCar", "#E63946", 2.15, 0.66, 0.22, 0.72, glass="#1D3557",
                     driver=("#FFFFFF", "helmet", "#FFBE0B"), mass=4.0, force=34.0, drag=1.05, wheel_mass=0.45,
                     bounce=0.0, stripe="#FFFFFF", rims="#FFBE0B", low=True)


def tractor():
    # A big driven rear wheel, a small front one, bouncy tyres: slow and unbothered.
    big, small = 0.42, 0.22
    by = big
    green = "#2D6A4F"
    hood = [(-0.05, -0.1), (0.9, -0.1 + small * 0.5), (0.95, 0.3), (-0.05, 0.3)]
    looks = [poly("Hood", hood, green, 10),
             rrect("Grille", 0.88, 0.12, 0.07, 0.3, DARK, 11, 0.03),
             bar("Stack", (0.6, 0.3), (0.6, 0.62), 0.07, DARK, 9),
             rrect("Seat", -0.2, 0.3, 0.36, 0.08, DARK, 11, 0.04),
             bar("SeatPost", (-0.2, 0.3), (-0.1, 0.05), 0.07, DARK, 9),
             rrect("Fender", -0.5, 0.52, 0.6, 0.12, green, 14, 0.06),
             bar("Steering", (0.2, 0.3), (0.12, 0.56), 0.04, DARK, 13),
             rrect("SteeringWheel", 0.12, 0.58, 0.05, 0.2, DARK, 13, 0.025, -30)]
    looks += rider(-0.2, 0.34, "#E9C46A", "#264653", "straw", "#F4E285", pose="sit", arm_rot=-80, size=0.75)
    collider = polygon_collider([(-0.5, -0.15), (0.9, -0.15), (0.95, 0.3), (-0.5, 0.3)])
    return vehicle("Tractor", [
        body(5.0, 1.35, 40.0, (0, -0.2), collider, looks, friction=0.3, y=by),
        wheel("Tractor", "wheelBack", -0.5, big, (0, by), 0.8, "tread", bounciness=0.25, rim="#F4A261"),
        wheel("Tractor", "wheelFront", 0.72, small, (0, by), 0.4, "tread", bounciness=0.25, rim="#F4A261"),
    ])


def tank():
    # Four road wheels under one track: heavy, slow to start, steady over anything.
    radius = 0.17
    by = radius
    olive = "#606C38"
    xs = (-0.66, -0.22, 0.22, 0.66)
    hull = [(-0.95, 0.12), (0.95, 0.12), (1.02, 0.36), (-1.0, 0.36)]
    looks = [rrect("Track", 0, 0.0, 2.0, 0.36, "#343A40", 10, 0.18),
             poly("Hull", hull, olive, 14),
             rrect("Turret", -0.15, 0.48, 0.85, 0.26, "#283618", 13, 0.1),
             bar("Gun", (0.2, 0.5), (1.05, 0.56), 0.08, "#283618", 12),
             rrect("Hatch", -0.3, 0.62, 0.3, 0.05, olive, 14, 0.025),
             poly("Star", [(-0.55, 0.29), (-0.52, 0.22), (-0.45, 0.22), (-0.5, 0.18), (-0.48, 0.11), (-0.55, 0.15),
                           (-0.62, 0.11), (-0.6, 0.18), (-0.65, 0.22), (-0.58, 0.22)], "#FEFAE0", 15)]
    looks += [p for p in rider(-0.3, 0.2, "#283618", "#283618", "tanker", "#6B4226", pose="sit")
              if p["name"] in ("Torso", "Head")]
    for p in looks:
        if p["name"] == "Torso":
            p["components"][1]["sortingOrder"] = 11
    collider = polygon_collider([(-1.0, 0.02), (0.98, 0.02), (1.02, 0.36), (-1.0, 0.36)])
    parts = [body(5.5, 1.3, 43.0, (0, -0.08), collider, looks, friction=0.3, y=by)]
    for k, x in enumerate(xs):
        parts.append(wheel("Tank", f"wheel{k}", x, radius, (0, by), 0.3, "plain", friction=1.0, tyre="#212529",
                           rim="#ADB5BD"))
    return vehicle("Tank", parts)


def hoverboard():
    # A board on a cushion of light: no wheels, no friction to speak of.
    board = [(-0.8, 0.02), (-0.7, -0.06), (0.7, -0.06), (0.82, 0.02), (0.78, 0.1), (-0.78, 0.1)]
    looks = [rrect("Glow", 0, -0.07, 1.7, 0.14, "#4CC9F099", 8, 0.07),
             poly("Board", board, "#3F37C9", 10),
             rect("Stripe", 0, 0.03, 1.4, 0.03, "#4CC9F0", 11),
             skid("JetBack", -0.55, -0.05, 0.1, 0.01, "#F72585", 11),
             skid("JetFront", 0.55, -0.05, 0.1, 0.01, "#F72585", 11)]
    looks += rider(0.0, 0.1, "#4CC9F0", "#3F37C9", "goggles", "#F72585", lean=0.05, arm_rot=-25, size=0.9)
    return vehicle("Hoverboard", [body(2.4, 1.0, 19.0, (0, -0.04), polygon_collider(board), looks, friction=0.01,
                                       y=0.15)])


def chariot():
    # The lucky wheel's special prize: a golden chariot, big spoked wheels, a crowned driver.
    radius = 0.36
    by = radius
    gold, deep = "#FFC300", "#B8860B"
    shell = [(-0.7, -0.05), (0.35, -0.05), (0.62, 0.2), (0.68, 0.62), (0.5, 0.62), (0.35, 0.3), (-0.7, 0.3)]
    looks = [poly("Shell", shell, gold, 14),
             poly("Trim", [(-0.7, 0.22), (0.38, 0.22), (0.44, 0.3), (-0.7, 0.3)], deep, 15),
             disc("Gem", 0.1, 0.1, 0.16, "#9D4EDD", 15), disc("GemShine", 0.08, 0.12, 0.05, "#FFFFFF", 16),
             bar("Shaft", (0.6, 0.3), (1.02, 0.36), 0.05, deep, 9),
             poly("Wing", [(-0.68, 0.3), (-0.95, 0.75), (-0.8, 0.55), (-0.98, 0.55), (-0.62, 0.3)], gold, 9),
             poly("Pennant", [(-0.55, 1.05), (-0.2, 0.96), (-0.55, 0.88)], "#9D4EDD", 9),
             bar("Pole", (-0.55, 0.3), (-0.55, 1.08), 0.04, deep, 9)]
    for k, (x, y) in enumerate(((-0.35, 1.25), (0.45, 1.15), (0.85, 0.85))):
        looks.append(poly(f"Sparkle{k}", [(0, 0.09), (0.025, 0.025), (0.09, 0), (0.025, -0.025), (0, -0.09),
                                          (-0.025, -0.025), (-0.09, 0), (-0.025, 0.025)], "#FFF3B0", 16, x, y))
    looks += [disc("Aura", -0.05, 0.5, 2.4, "#FFE0663A", 5, 1.9),
              poly("Cape", [(-0.28, 1.02), (-0.8, 0.62), (-0.72, 0.42), (-0.22, 0.72)], "#9D4EDD", 10)]
    looks += rider(-0.15, 0.2, "#7B2CBF", "#3C096C", "crown", gold, lean=0.05, arm_rot=-80, size=0.75)
    collider = polygon_collider([(-0.7, -0.05), (0.35, -0.05), (0.62, 0.2), (0.62, 0.3), (-0.7, 0.3)])
    return vehicle("Chariot", [
        body(3.5, 1.15, 29.0, (0, -0.1), collider, looks, friction=0.3, y=by),
        wheel("Chariot", "wheelBack", -0.45, radius, (0, by), 0.45, "spokes", tyre=deep, rim=gold),
        wheel("Chariot", "wheelFront", 0.52, radius, (0, by), 0.45, "spokes", tyre=deep, rim=gold),
    ])


# Group order is the id order; the coin group's index is its "BuyCar" key and index 7 is the lucky
# wheel's special prize. Coin prices climb with how special the ride is; the 4000 and 4500 coin
# milestones announce the scooter and the sports car.
DAILY = [("sled", sled), ("skate", skate), ("ski", ski), ("monocycle", monocycle), ("cart", cart), ("bike", bike),
         ("car", car)]
LEVEL = [("chair", chair, 75), ("motorbike", motorbike, 100)]
COIN = [("trolley", trolley, 1500), ("bathtub", bathtub, 2500), ("scooter", scooter, 4000),
        ("sportscar", sports_car, 4500), ("tractor", tractor, 6000), ("tank", tank, 7500),
        ("hoverboard", hoverboard, 9000), ("chariot", chariot, 10000)]
SPECIAL_COIN_INDEX = 7


# ---------------------------------------------------------------- pictures

def parse_color(c):
    c = c.lstrip("#")
    v = [int(c[i:i + 2], 16) for i in range(0, len(c), 2)]
    return v + [255] if len(v) == 3 else v


def affine(pos, rot, scale=1.0):
    a = math.radians(rot or 0)
    ca, sa = math.cos(a) * scale, math.sin(a) * scale
    return (ca, -sa, sa, ca, pos[0], pos[1])


def compose(p, c):
    a, b, cc, d, tx, ty = p
    a2, b2, c2, d2, tx2, ty2 = c
    return (a * a2 + b * c2, a * b2 + b * d2, cc * a2 + d * c2, cc * b2 + d * d2, a * tx2 + b * ty2 + tx,
            cc * tx2 + d * ty2 + ty)


def apply(m, p):
    return (m[0] * p[0] + m[1] * p[1] + m[4], m[2] * p[0] + m[3] * p[1] + m[5])


def outline(sr):
    """A SpriteRenderer's outline in its object's space, as the runtime draws it."""
    shape = sr.get("shape", 0)
    w, h = sr.get("size", [1, 1])
    if shape == 3:
        return [tuple(p) for p in sr["points"]]
    if shape == 2:
        return [(math.cos(2 * math.pi * k / 48) * w / 2, math.sin(2 * math.pi * k / 48) * h / 2) for k in range(48)]
    if shape == 1:
        rad = min(sr.get("cornerRadius", 0.1), w / 2, h / 2)
        out = []
        for cx, cy, a0 in ((w / 2 - rad, h / 2 - rad, 0), (-w / 2 + rad, h / 2 - rad, 90),
                           (-w / 2 + rad, -h / 2 + rad, 180), (w / 2 - rad, -h / 2 + rad, 270)):
            for k in range(9):
                a = math.radians(a0 + 90 * k / 8)
                out.append((cx + math.cos(a) * rad, cy + math.sin(a) * rad))
        return out
    return [(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)]


def collect(obj, parent, out, counter):
    scale = obj.get("scale", 1)
    m = compose(parent, affine(obj.get("position", [0, 0, 0]), obj.get("rotation", 0),
                               scale if isinstance(scale, (int, float)) else 1))
    if obj.get("active", True):
        for c in obj.get("components", []):
            if c["type"] == "SpriteRenderer":
                counter[0] += 1
                out.append((c.get("sortingOrder", 0), counter[0], [apply(m, p) for p in outline(c)],
                            parse_color(c.get("color", "#FFFFFF"))))
        for child in obj.get("children", []):
            collect(child, m, out, counter)


def fill_polygon(buf, width, height, poly_px, color):
    """Even-odd scanline fill into an RGBA bytearray, blending over what is there."""
    ys = [p[1] for p in poly_px]
    y0, y1 = max(0, int(math.floor(min(ys)))), min(height - 1, int(math.ceil(max(ys))))
    cr, cg, cb, ca = color
    opaque = ca == 255
    px = bytes((cr, cg, cb, 255))
    n = len(poly_px)
    for y in range(y0, y1 + 1):
        sy = y + 0.5
        xs = []
        for i in range(n):
            ax, ay = poly_px[i]
            bx, by = poly_px[(i + 1) % n]
            if (ay <= sy < by) or (by <= sy < ay):
                xs.append(ax + (sy - ay) * (bx - ax) / (by - ay))
        xs.sort()
        for k in range(0, len(xs) - 1, 2):
            xa = max(0, int(math.ceil(xs[k] - 0.5)))
            xb = min(width, int(math.ceil(xs[k + 1] - 0.5)))
            if xb <= xa:
                continue
            row = (y * width + xa) * 4
            if opaque:
                buf[row:row + (xb - xa) * 4] = px * (xb - xa)
            else:
                a = ca / 255.0
                for i in range(row, row + (xb - xa) * 4, 4):
                    da = buf[i + 3] / 255.0
                    oa = a + da * (1 - a)
                    for ch, sc in ((0, cr), (1, cg), (2, cb)):
                        buf[i + ch] = int(round((sc * a + buf[i + ch] * da * (1 - a)) / oa)) if oa > 0 else 0
                    buf[i + 3] = int(round(oa * 255))


def render_picture(doc, size=PICTURE_SIZE, ss=4, margin=8):
    """The vehicle as the level shows it, fitted into `size` with a transparent background."""
    shapes = []
    collect(doc, (1, 0, 0, 1, 0, 0), shapes, [0])
    shapes.sort(key=lambda s: (s[0], s[1]))
    xs = [p[0] for s in shapes for p in s[2]]
    ys = [p[1] for s in shapes for p in s[2]]
    w, h = size
    span_x, span_y = max(xs) - min(xs), max(ys) - min(ys)
    scale = min((w - 2 * margin) / span_x, (h - 2 * margin) / span_y)
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    big_w, big_h = w * ss, h * ss
    buf = bytearray(big_w * big_h * 4)
    for _, _, outline_pts, color in shapes:
        px = [((x - cx) * scale * ss + big_w / 2, (cy - y) * scale * ss + big_h / 2) for x, y in outline_pts]
        fill_polygon(buf, big_w, big_h, px, color)
    # Box-filter down with premultiplied alpha so edges stay clean on any background.
    out = bytearray(w * h * 4)
    n = ss * ss
    for y in range(h):
        for x in range(w):
            sr = sg = sb = sa = 0
            for yy in range(y * ss, y * ss + ss):
                base = (yy * big_w + x * ss) * 4
                for i in range(base, base + ss * 4, 4):
                    a = buf[i + 3]
                    if a:
                        sr += buf[i] * a
                        sg += buf[i + 1] * a
                        sb += buf[i + 2] * a
                        sa += a
            o = (y * w + x) * 4
            if sa:
                out[o:o + 4] = bytes((sr // sa, sg // sa, sb // sa, sa // n))
    return w, h, bytes(out)


# ---------------------------------------------------------------- output

def write(rel, doc):
    write_json(os.path.join(CONTENT, rel), doc)


def main(pictures=True):
    catalogue = {
        "comment": "Every vehicle by group, in id order: the daily vehicles (ids 0..D-1, calendar order), the "
                   "level vehicles (unlocked at a level index), the coin vehicles (bought for a price; index 7 "
                   "of this group is the lucky wheel's special vehicle). Each has its template and the picture "
                   "the choosers show. Written by tools/vehicles/make_vehicles.py.",
        "daily": [], "level": [], "coin": []}
    groups = [("daily", [(n, f, None) for n, f in DAILY]), ("level", [(n, f, ("unlock", u)) for n, f, u in LEVEL]),
              ("coin", [(n, f, ("price", p)) for n, f, p in COIN])]
    for group, items in groups:
        for name, make, extra in items:
            doc = make()
            write(f"vehicles/{name}.json", doc)
            entry = {"name": name, "template": f"vehicles/{name}.json", "picture": f"vehicles/pictures/{name}.png"}
            if extra:
                entry[extra[0]] = extra[1]
            catalogue[group].append(entry)
            if pictures:
                path = os.path.join(CONTENT, entry["picture"])
                os.makedirs(os.path.dirname(path), exist_ok=True)
                save_png(path, *render_picture(doc))
            print("wrote", entry["template"], entry["picture"] if pictures else "")
    write("vehicles/vehicles.json", catalogue)


if __name__ == "__main__":
    main(pictures="--no-pictures" not in sys.argv)
