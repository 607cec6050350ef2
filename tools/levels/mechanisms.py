"""Level mechanisms as template objects: bombs, timed bombs, cutters, saws, release-on-touch planks,
hanging weights on ropes, hover blocks, a seesaw and conveyors. Each builder gets the path of the
object it makes (references inside a template are paths from the template's root)."""
import math

from parts import r, sprite

EXPLOSION = "templates/effects/explosion.json"
BOMB_BODY = "#3A2E39"
WOOD = "#9C6644"
WOOD_DARK = "#7F5539"
ROPE = "#5C4033"
STEEL = "#ADB5BD"


def bomb(name, x, y, theme, timed=False):
    """A bomb sitting at (x, y) (its centre): a trigger that blows up when a vehicle part enters it.
    The timed kind also blows up by itself after its fuse, and reacts to any body."""
    ring = theme["glow"] if timed else theme["hazard"]
    kids = [
        {"name": "Band", "components": [sprite(1, ring, 7, (0.86, 0.18), corner=0.08)]},
        {"name": "Cap", "position": [0.12, 0.4, 0], "rotation": -25,
         "components": [sprite(0, "#6C757D", 7, (0.18, 0.16))]},
        {"name": "Spark", "position": [0.24, 0.56, 0], "components": [sprite(2, theme["glow"], 8, (0.16, 0.16))]},
    ]
    if timed:
        kids.append({"name": "Clock", "position": [0, -0.02, 0],
                     "components": [sprite(2, "#FFFFFF", 8, (0.36, 0.36))],
                     "children": [{"name": "Hand", "position": [0, 0.06, 0],
                                   "components": [sprite(0, BOMB_BODY, 9, (0.05, 0.14))]}]})
    return {
        "name": name, "position": [r(x), r(y), 0],
        "components": [
            {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.45},
            {"type": "ExplosionForAllTrigger" if timed else "ExplosionTrigger", "explosion": EXPLOSION},
            sprite(2, BOMB_BODY, 6, (0.9, 0.9)),
        ],
        "children": kids,
    }


def bomb_gate(name, x, y_ground, theme, height=2.6, width=1.3):
    """A crate wall with a timed bomb inside, standing on the ground at x: it blocks the way until the
    fuse runs out and it blows up with everything on it. Its trigger sits inside the crate, where no
    vehicle reaches, so it only ever goes off by itself."""
    crates = []
    rows = max(2, round(height / 0.65))
    ch = height / rows
    for i in range(rows):
        crates.append({"name": f"Crate{i + 1}", "position": [0, r(-height / 2 + ch * (i + 0.5)), 0],
                       "components": [sprite(1, WOOD, 4, (width, ch - 0.06), corner=0.05)],
                       "children": [{"name": "Slat", "components": [sprite(0, WOOD_DARK, 5, (width - 0.2, 0.06))]}]})
    face = bomb("Bomb", 0, 0, theme, timed=True)
    face["position"] = [0, 0, 0]
    face["components"] = [sprite(2, BOMB_BODY, 6, (0.9, 0.9))]  # the picture only: the gate is the trigger
    return {
        "name": name, "position": [r(x), r(y_ground + height / 2), 0],
        "components": [
            {"type": "BoxCollider2D", "size": [r(width), r(height)], "friction": 0.4},
            {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.2},
            {"type": "ExplosionForAllTrigger", "explosion": EXPLOSION},
        ],
        "children": crates + [face],
    }


def spikes(name, x0, x1, y, theme, down=False, height=0.7):
    """A row of cutter spikes standing on y (or hanging from it when `down`)."""
    n = max(1, round((x1 - x0) / 0.7))
    w = (x1 - x0) / n
    s = -1 if down else 1
    kids = []
    for i in range(n):
        cx = x0 + w * (i + 0.5)
        tri = [(cx - w / 2, y), (cx + w / 2, y), (cx, y + s * height)]
        if down:
            tri = [tri[1], tri[0], tri[2]]
        kids.append({"name": f"Spike{i + 1}", "components": [
            {"type": "PolygonCollider2D", "points": [[r(a), r(b)] for a, b in tri], "friction": 0.5},
            {"type": "CutTrigger"},
            sprite(3, theme["hazard"], 3, points=tri)]})
    return {"name": name, "position": [0, 0, 0],
            "children": kids + [{"name": "Base", "position": [r((x0 + x1) / 2), r(y - s * 0.05), 0],
                                 "components": [sprite(0, theme["glow"], 2, (x1 - x0, 0.12))]}]}


def saw(name, x, y, radius, theme, speed=6):
    """A spinning saw blade: a solid cutter disc that turns while on screen."""
    teeth = []
    for k in range(10):
        a = 2 * math.pi * k / 10
        ca, sa = math.cos(a), math.sin(a)
        p = [(ca * radius * 0.85 - sa * 0.18, sa * radius * 0.85 + ca * 0.18),
             (ca * radius * 0.85 + sa * 0.18, sa * radius * 0.85 - ca * 0.18),
             (ca * (radius + 0.25), sa * (radius + 0.25))]
        teeth.append({"name": f"Tooth{k + 1}", "components": [sprite(3, STEEL, 6, points=p)]})
    return {
        "name": name, "position": [r(x), r(y), 0],
        "components": [
            {"type": "CircleCollider2D", "radius": r(radius), "friction": 0.3},
            {"type": "CutTrigger"},
            {"type": "Pila", "speed": speed},
            sprite(2, theme["hazard"], 7, (radius * 2, radius * 2)),
        ],
        "children": teeth + [
            {"name": "Hub", "components": [sprite(2, "#495057", 8, (radius * 0.5, radius * 0.5))]},
            {"name": "Mark", "position": [r(radius * 0.5), 0, 0],
             "components": [sprite(0, "#FFFFFF", 8, (radius * 0.35, 0.08))]},
        ],
    }


def saw_post(name, x, y_top, y_saw, theme):
    """A steel arm holding a saw from a ceiling or a post (visual only)."""
    h = y_top - y_saw
    return {"name": name, "position": [r(x), r(y_saw + h / 2), 0],
            "components": [sprite(0, "#495057", 5, (0.16, abs(h)))]}


def planks(name, x0, x1, y, theme, count=None, slope=None):
    """Loose bridge planks held in place until a vehicle touches them: then they fall. With `slope`,
    `y` gives the height of their tops at x and they lie along that slope."""
    count = count or max(2, round((x1 - x0) / 1.5))
    w = (x1 - x0) / count
    kids = []
    for i in range(count):
        cx = x0 + w * (i + 0.5)
        top = y(cx) - 0.05 if slope is not None else y
        turn = {"rotation": r(math.degrees(math.atan(slope)))} if slope else {}
        kids.append({"name": f"Plank{i + 1}", "position": [r(cx), r(top - 0.14), 0], **turn,
                     "components": [
                         {"type": "Rigidbody2D", "bodyType": 1, "mass": 1.0},
                         {"type": "BoxCollider2D", "size": [r(w - 0.08), 0.28], "friction": 0.6},
                         {"type": "EnableRigidbody"},
                         sprite(1, WOOD, 2, (w - 0.08, 0.28), corner=0.05)],
                     "children": [{"name": "Grain", "components": [sprite(0, WOOD_DARK, 3, (w - 0.3, 0.05))]}]})
    return {"name": name, "position": [0, 0, 0], "children": kids}


def weight(name, path, x, y_hook, drop, theme, radius=0.5, bomb_kind=None, mass=2.0):
    """A weight hanging at rest on a rope from a hook at (x, y_hook). With `bomb_kind` the weight is a
    bomb (it blows up when a vehicle part touches it)."""
    wy = y_hook - drop
    comps = [
        {"type": "Rigidbody2D", "mass": mass, "drag": 0.5, "angularDrag": 1.0},
        {"type": "DistanceJoint2D", "autoConfigureConnectedAnchor": False, "connectedAnchor": [r(x), r(y_hook)],
         "anchor": [0, 0], "autoConfigureDistance": False, "distance": r(drop)},
        {"type": "Rope", "ropeShooter": path, "connect": path + "/Weight", "lineRenderer": path,
         "forCreating": True},
    ]
    kids = []
    if bomb_kind:
        comps += [{"type": "CircleCollider2D", "isTrigger": True, "radius": r(radius)},
                  {"type": "ExplosionTrigger", "explosion": EXPLOSION},
                  sprite(2, BOMB_BODY, 6, (radius * 2, radius * 2))]
        kids.append({"name": "Band", "components": [sprite(1, theme["hazard"], 7, (radius * 1.9, 0.18),
                                                             corner=0.08)]})
    else:
        comps += [{"type": "CircleCollider2D", "radius": r(radius), "friction": 0.4},
                  sprite(2, "#495057", 6, (radius * 2, radius * 2))]
        kids.append({"name": "Shine", "position": [r(-radius * 0.3), r(radius * 0.3), 0],
                     "components": [sprite(2, "#868E96", 7, (radius * 0.5, radius * 0.5))]})
    return {
        "name": name, "position": [r(x), r(y_hook), 0],
        "components": [
            {"type": "LineRenderer", "positions": [[r(x), r(y_hook), 0], [r(x), r(wy), 0]],
             "startWidth": 0.08, "endWidth": 0.08, "startColor": ROPE, "endColor": ROPE, "sortingOrder": 5},
            sprite(1, "#495057", 5, (0.5, 0.22), corner=0.06),
        ],
        "children": [{"name": "Weight", "position": [0, r(-drop), 0], "components": comps, "children": kids}],
    }


def hover_block(name, path, x, y_ground, height, theme, width=2.0, dist=3.0):
    """A block held up over the ground by a thruster pointing down (a negative strength pushes it up).
    It is built at the height where the thrust carries its weight, so it starts at rest; the thruster
    reaches `dist` down, which must be more than the height."""
    total_mass = 2.0  # block and thruster
    # Thrust = thruster mass x step x (1 - h / distance) x |strength| balances the weight at h = height.
    step = 0.0166
    strength = total_mass * 9.81 / (1.0 * step * (1 - height / dist))
    by = y_ground + height + 0.2
    return {
        "name": name, "position": [r(x), r(by), 0], "layer": 1,
        "components": [
            {"type": "Rigidbody2D", "mass": 1.0, "drag": 4.0, "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [r(width), 0.4], "friction": 0.5},
            sprite(1, STEEL, 4, (width, 0.4), corner=0.08),
        ],
        "children": [
            {"name": "Stripe", "components": [sprite(0, theme["hazard"], 5, (width - 0.3, 0.08))]},
            {"name": "Thruster", "position": [0, -0.2, 0], "rotation": 180, "layer": 1,
             "components": [
                 {"type": "Rigidbody2D", "mass": 1.0, "drag": 4.0, "freezeRotation": True},
                 {"type": "FixedJoint2D", "connectedBody": path},
                 {"type": "Thruster2D", "thrusterStrength": -r(strength), "thrusterDistance": dist, "layer": 1},
                 sprite(1, "#495057", 4, (0.5, 0.3), corner=0.05),
             ],
             "children": [{"name": "Flame", "position": [0, 0.2, 0], "components": [
                 {"type": "ParticleSystem", "playOnAwake": True, "emissionRate": 40, "startSpeed": 5,
                  "startSize": 0.18, "startLifetime": 0.25, "startColor": [1, 0.75, 0.2, 1],
                  "endColor": [1, 0.3, 0.1, 0], "gravity": [0, 0], "spreadAngle": 12, "maxParticles": 40,
                  "sortingOrder": 3}]}]},
        ],
    }


SEESAW_TILT = 12  # degrees the seesaw swings either way from level


def seesaw(name, x, y, length, theme, tilt_left=True):
    """A plank on a pivot whose centre of mass sits off-centre, so it rests tipped to one side until a
    vehicle's weight passes the pivot."""
    off = -length * 0.12 if tilt_left else length * 0.12
    return {
        "name": name, "position": [r(x), r(y), 0],
        "components": [
            {"type": "Rigidbody2D", "mass": 2.0, "angularDrag": 2.0},
            {"type": "BoxCollider2D", "size": [r(length), 0.3], "friction": 0.7},
            {"type": "HingeJoint2D", "anchor": [0, 0], "autoConfigureConnectedAnchor": False,
             "connectedAnchor": [r(x), r(y)], "useLimits": True, "lowerAngle": -SEESAW_TILT,
             "upperAngle": SEESAW_TILT},
            {"type": "centerOfmass", "vectorCentr": False, "centerOfMass": [r(off), 0]},
            sprite(1, WOOD, 3, (length, 0.3), corner=0.06),
        ],
        "children": [{"name": "Weight", "position": [r(off), 0.28, 0],
                      "components": [sprite(1, "#495057", 4, (0.6, 0.3), corner=0.05)]}],
    }


def pivot(name, x, y, y_base, theme):
    """The stand under a seesaw (visual)."""
    return {"name": name, "position": [0, 0, 0],
            "components": [sprite(3, "#495057", 2, points=[(x - 0.6, y_base), (x + 0.6, y_base), (x, y)])]}


def conveyor(name, x0, x1, y_top, theme, leftward=False):
    """A belt: a box straight under the level root on the default layer, which the level screen turns
    into a surface moving at 12 units per second once the vehicle starts. Pointing left it drives a
    vehicle back the way it came."""
    w = x1 - x0
    arrows = []
    for k in range(max(1, int(w // 1.2))):
        ax = -w / 2 + 0.6 + 1.2 * k
        pts = [(ax - 0.2, 0.12), (ax + 0.2, 0), (ax - 0.2, -0.12)]
        arrows.append({"name": f"Arrow{k + 1}", "components": [sprite(3, theme["glow"], 3, points=pts)]})
    return {
        "name": name, "position": [r((x0 + x1) / 2), r(y_top - 0.3), 0],
        "rotation": 180 if leftward else 0,
        "components": [
            {"type": "BoxCollider2D", "size": [r(w), 0.6], "friction": 0.8},
            sprite(1, "#343A40", 1, (w, 0.6), corner=0.25),
        ],
        "children": [{"name": "Belt", "components": [sprite(1, "#495057", 2, (w - 0.2, 0.36), corner=0.16)]}]
        + arrows,
    }
