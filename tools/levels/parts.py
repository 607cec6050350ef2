"""Building blocks of a level template: ground, slopes, pits, the finish post, the tutorial overlay,
hint overlays and the stroke helpers. Colours come from a theme (see themes.py)."""
import math

BOTTOM = -11.0  # ground blocks reach below the visible area
HINT = "#2E86ABB3"  # translucent blue: clear on the sky, distinct from the black and red lines
POST = "#343A40"


def r(v):
    return round(v, 3)


def sprite(shape, color, order, size=None, points=None, corner=None):
    s = {"type": "SpriteRenderer", "shape": shape, "color": color, "sortingOrder": order}
    if size is not None:
        s["size"] = [r(size[0]), r(size[1])]
    if points is not None:
        s["points"] = [[r(x), r(y)] for x, y in points]
    if corner is not None:
        s["cornerRadius"] = corner
    return s


def block(name, x0, x1, y0, y1, theme):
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
            "components": [sprite(0, theme["top"], 1, (w, 0.2))]})
    return {
        "name": name, "position": [r((x0 + x1) / 2), r((y0 + y1) / 2), 0],
        "components": [
            {"type": "BoxCollider2D", "size": [r(w), r(h)], "friction": 0.5},
            sprite(0, theme["ground"], 0, (w, h)),
        ],
        "children": children,
    }


def ramp(name, pts, theme):
    """A static sloped piece: convex polygon collider in world points (the object sits at the origin)."""
    return {
        "name": name, "position": [0, 0, 0],
        "components": [
            {"type": "PolygonCollider2D", "points": [[r(x), r(y)] for x, y in pts], "friction": 0.5},
            sprite(3, theme["ground"], 0, points=pts),
        ],
    }


def lava(name, x0, x1, theme):
    """Purely visual warm strip at the bottom of a pit: it says 'do not fall here'. The pit itself is
    open, so a vehicle that drops in leaves through the fall-out zone below the screen."""
    return {
        "name": name, "position": [r((x0 + x1) / 2), -8.6, 0],
        "components": [sprite(0, theme["hazard"], 0, (x1 - x0, 0.8))],
        "children": [{"name": "Glow", "position": [0, 0.45, 0],
                      "components": [sprite(1, theme["glow"], 1, (x1 - x0, 0.15), corner=0.07)]}],
    }


def decorations(blocks, theme, rng, avoid=()):
    """Small stones on the wider ground tops, clear of the `avoid` x ranges (start, finish, belts):
    sprites only, no colliders."""
    out = []
    for i, (x0, x1, y0, y1) in enumerate(blocks):
        if y1 >= 7 or x1 - x0 < 3:
            continue
        lo, hi = max(x0, -15.5) + 0.6, min(x1, 15.5) - 0.6
        for k in range(int((hi - lo) // 4)):
            x = lo + 4 * k + rng.uniform(0.5, 3.5)
            if x > hi:
                break
            if any(a <= x <= b for a, b in avoid):
                continue
            w = rng.uniform(0.25, 0.5)
            out.append({"name": f"Deco{i + 1}_{k + 1}", "position": [r(x), r(y1 + w * 0.3), 0],
                        "components": [sprite(2, theme["deco"], 1, (w * 1.6, w))]})
    return out


def finish(x, y):
    """Finish post standing on ground top y at x: a trigger box over the post and a chequered flag."""
    flag = []
    cell = 0.3
    for i in range(4):
        for j in range(3):
            flag.append({
                "name": f"Cell{i}{j}", "position": [r(0.1 + cell * (i + 0.5)), r(2.2 - cell * j), 0],
                "components": [sprite(0, "#111111" if (i + j) % 2 == 0 else "#FFFFFF", 3, (cell, cell))]})
    return {
        "name": "Finish", "position": [r(x), r(y), 0],
        "components": [
            {"type": "FinishTrigger"},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [1.2, 3.0], "offset": [0, 1.5]},
        ],
        "children": [
            {"name": "Post", "position": [0, 1.3, 0], "components": [sprite(1, POST, 2, (0.14, 2.6), corner=0.07)]},
            {"name": "Base", "position": [0, 0.08, 0], "components": [sprite(1, POST, 2, (0.6, 0.16), corner=0.06)]},
            {"name": "FlagFrame", "position": [0.7, 1.9, 0], "components": [sprite(0, POST, 2, (1.3, 1.0))]},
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
                sprite(3, "#E63946", 5, points=[(-0.35, 0.3), (0.35, 0.3), (0, -0.3)])],
             "children": [{"name": "Shaft", "position": [0, 0.6, 0], "components": [
                 sprite(0, "#E63946", 5, (0.16, 0.7))]}]},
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


def smooth(ctrl, spacing=0.4, radius=1.0):
    """Even points along the control polyline with every inner corner rounded into an arc-like curve
    that starts and ends up to `radius` from the corner (less on short legs); both ends stay put."""
    dense = [ctrl[0]]
    for i in range(1, len(ctrl) - 1):
        (ax, ay), (bx, by), (cx, cy) = ctrl[i - 1], ctrl[i], ctrl[i + 1]
        la, lc = math.hypot(bx - ax, by - ay), math.hypot(cx - bx, cy - by)
        ra, rc = min(radius, la * 0.45), min(radius, lc * 0.45)
        p0 = (bx + (ax - bx) * ra / la, by + (ay - by) * ra / la)
        p2 = (bx + (cx - bx) * rc / lc, by + (cy - by) * rc / lc)
        dense.append(p0)
        for k in range(1, 16):
            t = k / 16
            dense.append(((1 - t) ** 2 * p0[0] + 2 * t * (1 - t) * bx + t * t * p2[0],
                          (1 - t) ** 2 * p0[1] + 2 * t * (1 - t) * by + t * t * p2[1]))
        dense.append(p2)
    dense.append(ctrl[-1])
    fine = resample(dense, spacing / 8)
    return resample_even(fine, spacing)


def resample_even(pts, spacing):
    """Points every `spacing` along a dense polyline, the last point kept."""
    out = [pts[0]]
    carry = 0.0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        d = math.hypot(x1 - x0, y1 - y0)
        pos = spacing - carry
        while pos <= d:
            t = pos / d
            out.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t))
            pos += spacing
        carry = d - (pos - spacing)
    last = pts[-1]
    if math.hypot(last[0] - out[-1][0], last[1] - out[-1][1]) > spacing * 0.5:
        out.append(last)
    else:
        out[-1] = last
    return out


def length(pts):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))


def hint_doc(n, strokes):
    kids = []
    for i, pts in enumerate(strokes):
        kids.append({"name": f"Stroke{i + 1}", "components": [
            {"type": "LineRenderer", "positions": [[r(x), r(y), 0] for x, y in pts],
             "startWidth": 0.2, "endWidth": 0.2, "startColor": HINT, "endColor": HINT, "sortingOrder": 4}]})
    return {"name": f"Hint{n:03d}", "tag": "Untagged", "position": [0, 0, 0], "children": kids}
