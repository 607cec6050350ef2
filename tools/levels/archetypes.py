"""Level archetypes from level 11 on. Each builder takes a random generator and a tier (0 for
positions 9-98, 1 for 99-148, 2 for 149-198, 3 for the last level) and returns the level as ground
blocks, pits, start, finish, solution strokes (control points) and mechanism objects. The tier sets
the widths, heights and hazards, so difficulty stays about level inside a shuffle range and rises
from one range to the next; the generator only varies the details inside a tier.

Limits every builder keeps, so that every vehicle can ride the strokes: climbs no steeper than 0.32
(about 18 degrees), 2.4 units of head room over a stroke, strokes start under the ground they leave
and end just above the ground they reach.

From level 21 on no level falls to one straight stroke between the two platforms (the validator's
naive line): gaps get a rock to arch over, walls stand at a pit's brink, one pillar of a row stands up
through the straight line, and plain bridges get a kerb at one end that a ramp has to reach. Loose
planks, rope weights, saws and spikes sit where the hint's line meets them."""
import mechanisms as mech
from parts import BOTTOM, smooth

MAX_CLIMB = 0.30
LEAD_OUT = 0.3  # a hint stroke ends this much higher than its last control point (make_levels.forgiving)
HEAD_ROOM = 2.5
# How far over an edge a stroke climbing onto it passes: a person's trace may fall 0.22 short of the
# hint (0.1 for the whole stroke, 0.12 for a point), and must still clear the edge.
CLEAR = 0.42


def span(rng, table, tier):
    lo, hi = table[min(tier, len(table) - 1)]
    return rng.uniform(lo, hi)


class Level:
    def __init__(self, root, n=0):
        self.root = root
        self.n = n  # the level's number: past the first twenty a straight stroke must not do
        self.blocks, self.polys, self.pits = [], [], []
        self.start = self.finish = None
        self.strokes = []  # each a list of control points, or ("smooth", points)
        self.mech = []  # objects under the "Mechanisms" child
        self.direct = []  # objects straight under the level root (conveyors)
        self.kinds = set()
        self.belts = []  # x ranges of conveyors

    def path(self, name):
        return f"{self.root}/Mechanisms/{name}"

    def as_dict(self):
        return dict(blocks=self.blocks, polys=self.polys, pits=self.pits, start=self.start, finish=self.finish,
                    strokes=self.strokes, mech=self.mech, direct=self.direct, kinds=sorted(self.kinds),
                    belts=self.belts)


def bridge(xa, ya, xb, yb, into=0.8):
    """A straight stroke from inside the left edge (xa, ya) to inside the right edge (xb, yb)."""
    return [(xa - into, ya - 0.06), (xb + into, yb + 0.08)]


def finish_on(L, x0, x1, y):
    L.finish = (min(13.0, max(x0 + 2.5, (x0 + min(x1, 16)) / 2 + 1.5)), y)


# ---------------------------------------------------------------- ground archetypes

def gap(rng, tier, L, theme, extra=None):
    w = span(rng, [(5.0, 6.5), (7.0, 8.5), (9.0, 10.5), (10.5, 11.5)], tier)
    cx = rng.uniform(-1.5, 1.5)
    xl, xr = cx - w / 2, cx + w / 2
    yl = rng.uniform(-4.0, -1.0)
    yr = yl + max(-2.5, min(rng.uniform(-1.5, 1.0 + 0.4 * tier), MAX_CLIMB * (w + 1.6) * 0.85))
    L.blocks += [(-16, xl, BOTTOM, yl), (xr, 16, BOTTOM, yr)]
    L.pits.append((xl, xr))
    L.start = (-13, yl)
    finish_on(L, xr, 16, yr)
    L.strokes.append(bridge(xl, yl, xr, yr))
    return xl, xr, yl, yr


def climb(rng, tier, L, theme):
    h = span(rng, [(2.3, 3.0), (3.0, 3.8), (3.8, 4.6), (4.6, 5.0)], tier)
    yl = rng.uniform(-6.0, -4.5)
    run = h / (MAX_CLIMB - 0.03)
    xw = -10.5 + run + rng.uniform(0.3, 1.5)
    L.blocks += [(-16, xw, BOTTOM, yl), (xw, 16, BOTTOM, yl + h)]
    L.start = (-13, yl)
    finish_on(L, xw, 16, yl + h)
    # The stroke reaches the ledge's height before its edge, so the corner never stands above it.
    L.strokes.append(("smooth", [(xw - run - 0.4, yl + 0.05), (xw - 0.3, yl + h + CLEAR), (xw + 1.2, yl + h + 0.25)]))
    return xw, yl, h


def wall(rng, tier, L, theme):
    h = span(rng, [(1.5, 2.1), (2.1, 2.7), (2.7, 3.2), (3.2, 3.4)], tier)
    ww = rng.uniform(1.5, 3.0)
    yg = rng.uniform(-5.0, -2.5)
    up = h / MAX_CLIMB
    down = h / 0.4
    x0 = max(-10.5 + up + 0.3, -10.5 + up + rng.uniform(0.3, 1.5))
    x0 = min(x0, 14.5 - down - ww - 2.5)
    x1 = x0 + ww
    L.blocks += [(-16, 16, BOTTOM, yg), (x0, x1, yg, yg + h)]
    L.start = (-13, yg)
    L.finish = (min(13.5, x1 + down + 1.8), yg)
    L.strokes.append(("smooth", [(x0 - up - 0.3, yg + 0.05), (x0 + 0.2, yg + h + 0.32), (x1 - 0.2, yg + h + 0.32),
                                 (x1 + down, yg + 0.06), (x1 + down + 0.8, yg + 0.06)]))
    return x0, x1, yg, h


def island(rng, tier, L, theme):
    w1 = span(rng, [(3.0, 4.0), (4.0, 5.0), (5.0, 6.0), (6.0, 6.5)], tier)
    w2 = span(rng, [(3.0, 4.0), (4.0, 5.0), (5.0, 6.0), (6.0, 6.5)], tier)
    wi = rng.uniform(2.5, 3.5)
    total = w1 + wi + w2
    xl = rng.uniform(-1.0, 1.0) - total / 2
    yl = rng.uniform(-4.0, -2.0)
    yi = yl + rng.uniform(-0.5, 1.2)
    yr = yi + rng.uniform(-0.5, 1.2)
    xi0, xi1 = xl + w1, xl + w1 + wi
    xr = xi1 + w2
    L.blocks += [(-16, xl, BOTTOM, yl), (xi0, xi1, BOTTOM, yi), (xr, 16, BOTTOM, yr)]
    L.pits += [(xl, xi0), (xi1, xr)]
    L.start = (-13, yl)
    finish_on(L, xr, 16, yr)
    if tier >= 2:
        L.strokes.append(bridge(xl, yl, xi0, yi, 0.6))
        L.strokes.append([(xi1 - 0.7, yi - 0.06), (xr + 0.7, yr + 0.08)])
    else:
        L.strokes.append([(xl - 0.6, yl - 0.06), (xi0 + 0.3, yi + 0.12), (xi1 - 0.3, yi + 0.12), (xr + 0.6, yr + 0.1)])
    return xl, xi0, xi1, xr, yl, yi, yr


def descent(rng, tier, L, theme):
    yh = rng.uniform(1.0, 2.5 + 0.5 * tier)
    drop = span(rng, [(3.5, 4.5), (4.5, 5.5), (5.5, 6.5), (6.5, 7.0)], tier)
    yf = max(-6.5, yh - drop)
    w = span(rng, [(7.0, 8.5), (8.5, 10.0), (10.0, 11.5), (11.5, 12.0)], tier)
    if L.n <= 20:
        w += 1.5  # no kerb on the landing yet: the pit alone keeps the sled from jumping it
    xl = rng.uniform(-9.0, -7.0)
    xr = xl + w
    L.blocks += [(-16, xl, BOTTOM, yh), (xr, 16, BOTTOM, yf)]
    L.pits.append((xl, xr))
    # A short run-up: a fast vehicle must not jump the drop without a stroke.
    L.start = (xl - 2.5, yh)
    finish_on(L, xr, 16, yf)
    d = yh - yf
    L.strokes.append(("smooth", [(xl - 0.8, yh - 0.06), (xl + 0.8, yh - 0.3), (xl + w * 0.5, yh - d * 0.62),
                                 (xr - 0.6, yf + 0.3), (xr + 1.0, yf + 0.08)]))
    return xl, xr, yh, yf


def tunnel(rng, tier, L, theme, cutters=False):
    """A pit under a low ceiling: too low for a straight bridge, so the stroke dips under it and
    climbs out gently on the far side."""
    dip = span(rng, [(1.1, 1.3), (1.3, 1.6), (1.6, 1.9), (1.9, 2.0)], tier)
    yl = rng.uniform(-0.5, 1.5)
    yr = yl + rng.uniform(-0.6, 0.2)
    low = min(yl, yr) - dip
    down = (yl - low) / 0.45
    up = (yr - low) / MAX_CLIMB
    flat = rng.uniform(2.2, 3.0)
    w = down + flat + up + 0.6
    xl = -1.0 - w / 2 + rng.uniform(-1.0, 1.0)
    xr = xl + w
    c0 = xl + 0.3 + down
    c1 = c0 + flat
    spike = 0.6 if cutters else 0.0
    yc = low + 2.3 + 0.2 + spike
    L.blocks += [(-16, xl, BOTTOM, yl), (xr, 16, BOTTOM, yr), (c0, c1, yc, 7.5)]
    L.pits.append((xl, xr))
    L.start = (-13, yl)
    finish_on(L, xr, 16, yr)
    if cutters:
        L.mech.append(mech.spikes("CeilingSpikes", c0 + 0.1, c1 - 0.1, yc, theme, down=True, height=spike))
        L.kinds.add("cutter")
        # Spikes stand up under the bottom of the dip too: the line skims their points.
        a, b = c0 + 0.9, c1 - 0.9
        if b - a >= 0.5:
            base = low - SKIM - 0.5
            L.blocks.append((a, b, BOTTOM, base))
            L.mech.append(mech.spikes("FloorSpikes", a, b, base, theme, height=0.5))
    L.strokes.append(("smooth", [(xl - 0.8, yl - 0.06), (xl + 0.3, yl - 0.3), (c0 - 0.2, low), (c1 + 0.2, low),
                                 (xr - 0.3, yr + 0.12), (xr + 0.9, yr + 0.15)]))
    return xl, xr, yl, yr, low


def bumps(rng, tier, L, theme, spiky=False):
    n = [3, 4, 4, 5][tier]
    pit = span(rng, [(2.2, 2.8), (2.6, 3.2), (3.0, 3.5), (3.2, 3.5)], tier)
    pw = rng.uniform(1.0, 1.5)
    total = n * pit + (n - 1) * pw
    xl = -total / 2 + rng.uniform(-1.0, 1.0)
    yl = rng.uniform(-3.5, -1.5)
    x = xl
    tops = []
    for k in range(n - 1):
        x += pit
        ty = yl + rng.uniform(-1.2, 0.4)
        L.blocks.append((x, x + pw, BOTTOM, ty))
        tops.append((x, x + pw, ty))
        x += pw
    xr = x + pit
    yr = yl + rng.uniform(-0.5, 0.8)
    if L.n > 20:
        # One pillar stands up through the straight crossing: the stroke has to go over it.
        k = len(tops) // 2
        a, b, _ = tops[k]
        t = (a + b) / 2
        ty = yl + (yr - yl) * (t - xl + 0.5) / (xr - xl + 1.0) + rng.uniform(0.55, 0.7)
        tops[k] = (a, b, ty)
        L.blocks[k] = (a, b, BOTTOM, ty)
    L.blocks += [(-16, xl, BOTTOM, yl), (xr, 16, BOTTOM, yr)]
    L.pits.append((xl, xr))
    L.start = (-13, yl)
    finish_on(L, xr, 16, yr)
    # A straight run over the pillar tops; it never dips below them.
    pts = [(xl - 0.8, yl - 0.06)]
    lift = 0.15 if L.n <= 20 else 0.3
    for a, b, ty in tops:
        t = (a + b) / 2
        base = yl + (yr - yl) * (t - xl) / (xr - xl)
        if ty + lift > base:
            pts += [(a - 0.6, ty + lift), (b + 0.6, ty + lift)]
    pts.append((xr + 0.8, yr + 0.08))
    if spiky and L.n > 20:
        # A spike stands on the raised pillar, its point just under the line over it.
        a, b, ty = tops[len(tops) // 2]
        m = (a + b) / 2
        L.mech.append(mech.spikes("PillarSpike", m - 0.3, m + 0.3, ty, theme, height=0.3 - SKIM))
    if spiky:
        # Cutters hang from beams over the pillars, a head's room over the stroke: a stroke climbing
        # over the pillars instead of running along them would meet them.
        for i, (a, b, ty) in enumerate(tops):
            t = (a + b) / 2
            base = yl + (yr - yl) * (t - xl) / (xr - xl)
            y = max(ty + lift, base) + HEAD_ROOM + 0.5
            L.blocks.append((a - 0.2, b + 0.2, y, 7.5))
            L.mech.append(mech.spikes(f"Spikes{i + 1}", a - 0.1, b + 0.1, y, theme, down=True, height=0.5))
        L.kinds.add("cutter")
    L.strokes.append(("smooth", pts) if len(pts) > 2 else pts)
    return xl, xr, yl, yr


def multi(rng, tier, L, theme):
    """A gap, then a wall on the far side: one stroke for each."""
    w = span(rng, [(4.0, 5.0), (5.0, 5.8), (5.8, 6.5), (6.5, 7.0)], tier)
    h = span(rng, [(1.3, 1.6), (1.6, 1.9), (1.9, 2.2), (2.2, 2.3)], tier)
    xl = rng.uniform(-9.0, -8.0)
    xr = xl + w
    yl = rng.uniform(-4.0, -2.0)
    ym = yl + rng.uniform(-0.8, 0.5)
    up = h / MAX_CLIMB
    x0 = xr + 1.5 + up
    x1 = x0 + rng.uniform(1.2, 2.0)
    down = h / 0.5
    L.blocks += [(-16, xl, BOTTOM, yl), (xr, 16, BOTTOM, ym), (x0, x1, ym, ym + h)]
    L.pits.append((xl, xr))
    L.start = (-13, yl)
    L.finish = (min(14.0, x1 + down + 1.5), ym)
    L.strokes.append(bridge(xl, yl, xr, ym))
    L.strokes.append(("smooth", [(x0 - up - 0.2, ym + 0.05), (x0 + 0.2, ym + h + 0.32), (x1 - 0.2, ym + h + 0.32),
                                 (x1 + down, ym + 0.06), (x1 + down + 0.6, ym + 0.06)]))


# ---------------------------------------------------------------- after the first twenty levels
# A player who has met the basics draws one straight stroke between the two platforms; from level 21
# on every level asks for more: a shape around something, a ramp onto a kerb, a second stroke.

KERB = 0.9  # too high to drive up without a ramp


def block_under(L, x, y):
    for b in L.blocks:
        if b[0] <= x <= b[1] and abs(b[3] - y) < 0.05:
            return b
    return None


def points_of(stroke):
    return list(stroke[1]) if isinstance(stroke, tuple) else list(stroke)


def kerb_start(L, w=1.2):
    """A kerb at the edge the vehicle leaves from: the first stroke ramps up onto it from further back
    and crosses from its top. Returns False where the start platform is too short for the ramp."""
    sx, sy = L.start
    b = block_under(L, sx, sy)
    if not b:
        return False
    xe = b[1]
    foot = xe - w
    room = foot - (sx + 1.4)
    h = min(KERB, 0.27 * (room - 0.4))
    if h < 0.7:
        return False
    L.blocks.append((foot, xe, sy, sy + h))
    pts = points_of(L.strokes[0])
    x0 = max(sx + 1.4, foot - h / 0.27 - 0.4)
    L.strokes[0] = ("smooth", [(x0, sy - 0.06), (foot - 0.1, sy + h + CLEAR), (xe - 0.3, sy + h + 0.25)] + pts[1:])
    return True


def kerb_finish(L, w=1.4, high=KERB):
    """A kerb at the edge of the landing: the last stroke has to reach its top, not the ground."""
    fx, fy = L.finish
    b = block_under(L, fx, fy)
    if not b or fx - b[0] < w + 1.2:
        return False
    x0 = b[0]
    pts = points_of(L.strokes[-1])
    pts = [pts[0]] + [p for p in pts[1:-1] if p[0] < x0 - 1.0] + [pts[-1]]
    px, py = pts[-2]
    h = high
    if (fy + h + CLEAR - py) / max(0.5, x0 - 0.3 - px) > 0.32:
        h = 0.32 * (x0 - 0.3 - px) + py - fy - CLEAR
    if h < 0.7:
        return False
    L.blocks.append((x0, x0 + w, fy, fy + h))
    L.strokes[-1] = ("smooth", pts[:-1] + [(x0 - 0.3, fy + h + CLEAR), (x0 + w - 0.3, fy + h + 0.12)])
    return True


def crossing_line(L):
    """The straight leg of the first stroke across the pit, as the hint draws it (its last point a
    little higher): y at x."""
    pts = points_of(L.strokes[0])
    (xa, ya), (xb, yb) = pts[-2], pts[-1]
    yb += LEAD_OUT
    return lambda x: ya + (yb - ya) * (x - xa) / (xb - xa), (yb - ya) / (xb - xa)


def planks_under_line(L, theme):
    """The loose planks lie right under the crossing: a vehicle that drives onto them without the
    line drops with them, and the line runs along their tops."""
    xl, xr = L.pits[0]
    line, slope = crossing_line(L)
    L.mech = [m for m in L.mech if m["name"] != "Planks"]
    L.mech.append(mech.planks("Planks", xl + 0.9, xr - 0.15, line, theme, slope=slope))


def weights_on_line(L, theme):
    """The rope weights hang down to the line: the vehicle has to push each one out of its way (they
    are light enough for the lightest vehicle to swing them aside)."""
    xl, xr = L.pits[0]
    pts = points_of(L.strokes[-1])
    ropes = [m for m in L.mech if m["name"].startswith("Rope")]
    L.mech = [m for m in L.mech if not m["name"].startswith("Rope")]
    for k, old in enumerate(ropes):
        x = old["position"][0]
        y_line = line_at(pts, x)
        drop = 1.8
        # The weight's bottom hangs just over the hint's line, where the vehicle's front meets it.
        y_hook = min(6.9, y_line + WEIGHT_LIFT + drop)
        L.mech.append(mech.weight(f"Rope{k + 1}", L.path(f"Rope{k + 1}"), x, y_hook, y_hook - y_line - WEIGHT_LIFT,
                                  theme, mass=0.3))


def bombs_under_line(L, theme):
    """The bombs hang on long ropes down to just under the crossing: the line runs over their tops and
    shields the vehicle from them, and a bridge that sags touches them off under the vehicle."""
    pts = points_of(L.strokes[-1])
    ropes = [m for m in L.mech if m["name"].startswith("Rope")]
    L.mech = [m for m in L.mech if not m["name"].startswith("Rope")]
    radius = 0.5
    for k, old in enumerate(ropes):
        x = old["position"][0]
        y_hook = old["position"][1]
        y_bomb = line_at(pts, x) - SKIM - 0.02 - radius
        L.mech.append(mech.weight(f"Rope{k + 1}", L.path(f"Rope{k + 1}"), x, y_hook, y_hook - y_bomb, theme,
                                  radius=radius, bomb_kind="bomb"))


WEIGHT_LIFT = 0.58  # the weight's radius and a little clearance over the line


def line_at(pts, x):
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        if xa <= x <= xb:
            return ya + (yb - ya) * (x - xa) / (xb - xa)
    return pts[-1][1]


SKIM = 0.08  # how far under the hint's line a hazard it skims over reaches


def saw_under_line(L, theme):
    """A saw turns right under the middle of the crossing: the line has to run over its teeth, not
    through them, and the vehicle rides over the blade."""
    xl, xr = L.pits[0]
    line, _ = crossing_line(L)
    x = (xl + xr) / 2
    radius = 0.6
    y = line(x) - SKIM - radius
    L.mech.append(mech.saw_post("ArmLow", x, -10.5, y, theme))
    L.mech.append(mech.saw("SawLow", x, y, radius, theme, speed=6))


def hover_under_line(L, theme):
    """The hover blocks float up to just under the crossing: the line runs along their tops, and a
    vehicle that drops into the trench without it meets them there."""
    pts = points_of(L.strokes[0])
    for k, m in enumerate(L.mech):
        if not m["name"].startswith("Hover"):
            continue
        x = m["position"][0]
        y_ground = L.trench_floor
        height = line_at(pts, x) - SKIM - 0.4 - y_ground
        L.mech[k] = mech.hover_block(m["name"], L.path(m["name"]), x, y_ground, height, theme, width=L.hover_width,
                                     dist=height + 1.5)


def gap_rock(rng, tier, L, theme):
    """A gap with a rock standing in it up through the straight crossing: the stroke arches over it."""
    w = span(rng, [(5.5, 6.5), (7.0, 8.5), (9.0, 10.5), (10.5, 11.5)], tier)
    cx = rng.uniform(-1.5, 1.5)
    xl, xr = cx - w / 2, cx + w / 2
    yl = rng.uniform(-4.0, -1.0)
    yr = yl + rng.uniform(-1.0, 0.4)
    xm = (xl + xr) / 2 + rng.uniform(-0.5, 0.5)
    y_naive = yl + (yr - yl) * (xm - xl + 0.5) / (w + 1.0)
    top = y_naive + rng.uniform(0.55, 0.7)
    L.blocks += [(-16, xl, BOTTOM, yl), (xm - 0.5, xm + 0.5, BOTTOM, top), (xr, 16, BOTTOM, yr)]
    L.pits += [(xl, xm - 0.5), (xm + 0.5, xr)]
    L.start = (-13, yl)
    finish_on(L, xr, 16, yr)
    back = max(1.2, min(2.5, (top + 0.32 - yl) / 0.28 - (xm - 0.9 - xl)))
    L.strokes.append(("smooth", [(xl - back, yl - 0.06), (xm - 0.9, top + 0.32), (xm + 0.9, top + 0.32),
                                 (xr + 0.8, yr + 0.08)]))


def wall_pit(rng, tier, L, theme):
    """A wall at the brink of a pit: the stroke climbs over the wall and glides down across the pit."""
    h = span(rng, [(1.5, 2.1), (2.1, 2.7), (2.7, 3.2), (3.2, 3.4)], tier)
    ww = rng.uniform(1.5, 2.5)
    yg = rng.uniform(-5.0, -2.5)
    up = h / MAX_CLIMB
    down = h / 0.4
    x0 = -10.5 + up + rng.uniform(0.3, 1.2)
    x0 = min(x0, 14.0 - down - ww - 2.5)
    x1 = x0 + ww
    xq = x1 + down - 0.7
    L.blocks += [(-16, x1, BOTTOM, yg), (x0, x1, yg, yg + h), (xq, 16, BOTTOM, yg)]
    L.pits.append((x1, xq))
    L.start = (-13, yg)
    L.finish = (min(13.5, xq + 2.0), yg)
    L.strokes.append(("smooth", [(x0 - up - 0.3, yg + 0.05), (x0 + 0.2, yg + h + 0.32), (x1 - 0.2, yg + h + 0.32),
                                 (x1 + down, yg + 0.06), (x1 + down + 0.8, yg + 0.06)]))


# ---------------------------------------------------------------- mechanism archetypes

def over_bombs(rng, tier, L, theme, timed=False):
    """A gap, and bombs waiting on the landing: the stroke bridges the gap and carries on over them."""
    w = span(rng, [(4.0, 5.0), (5.0, 6.5), (6.5, 8.0), (8.0, 8.5)], tier)
    # The start platform has room for a ramp onto a kerb.
    xl = rng.uniform(-7.0, -5.5)
    xr = xl + w
    yl = rng.uniform(-4.0, -1.5)
    yr = yl + rng.uniform(-0.6, 0.3)
    nb = [1, 2, 2, 3][tier]
    L.blocks += [(-16, xl, BOTTOM, yl), (xr, 16, BOTTOM, yr)]
    L.pits.append((xl, xr))
    bx = [xr + 1.6 + 1.1 * k for k in range(nb)]
    for k, x in enumerate(bx):
        L.mech.append(mech.bomb(f"Bomb{k + 1}", x, yr + 0.45, theme, timed=timed))
    L.kinds.add("timed bomb" if timed else "bomb")
    top = yr + 0.9 + SKIM + 0.02  # the line skims the bombs' tops: it shields the vehicle from them
    end = bx[-1] + 0.8 + (top - yr) / 0.5
    L.start = (-13, yl)
    L.finish = (min(14.0, end + 2.0), yr)
    pts = [(xl - 0.8, yl - 0.06)]
    if top > yl + MAX_CLIMB * (bx[0] - 0.8 - xl):
        # climb from further back so the slope stays gentle
        pts = [(bx[0] - 0.8 - (top - yl) / MAX_CLIMB, yl - 0.06)] if bx[0] - 0.8 - (top - yl) / MAX_CLIMB < xl - 0.8 \
            else pts
    pts += [(bx[0] - 0.8, top), (bx[-1] + 0.8, top), (end, yr + 0.06), (end + 0.6, yr + 0.06)]
    L.strokes.append(("smooth", pts))


def bomb_gate(rng, tier, L, theme):
    """A gap, and beyond it a crate wall packed around a timed bomb: the vehicle waits at the wall
    until the bomb clears the way by itself."""
    xl, xr, yl, yr = gap(rng, min(tier, 2), L, theme)
    gx = xr + rng.uniform(2.5, 3.5)
    L.mech.append(mech.bomb_gate("Gate", gx, yr, theme))
    L.finish = (min(14.0, max(L.finish[0], gx + 3.0)), yr)
    L.kinds.add("timed bomb")


def hanging(rng, tier, L, theme, bombs=False):
    """A wide gap under hooks: weights (or bombs) hang on ropes over the middle; the stroke passes
    under them with head room, so it cannot climb straight across."""
    xl, xr, yl, yr = gap(rng, min(tier, 2), L, theme)
    n = [1, 2, 2, 3][tier]
    for k in range(n):
        x = xl + (xr - xl) * (k + 1) / (n + 1)
        y_line = yl + (yr - yl) * (x - xl + 0.8) / (xr - xl + 1.6)
        drop = rng.uniform(1.5, 2.5)
        y_hook = min(7.0, y_line + HEAD_ROOM + 0.6 + drop)
        drop = y_hook - y_line - HEAD_ROOM - 0.6
        L.mech.append(mech.weight(f"Rope{k + 1}", L.path(f"Rope{k + 1}"), x, y_hook, max(0.8, drop), theme,
                                  bomb_kind="bomb" if bombs else None))
    L.blocks.append((xl + 0.5, xr - 0.5, 7.0, 7.6))
    L.kinds.add("rope")
    if bombs:
        L.kinds.add("bomb")


def saws(rng, tier, L, theme):
    """A gap with saws turning above the crossing, hung from a ceiling beam; in the upper tiers a saw
    also turns low in the pit, below the stroke."""
    xl, xr, yl, yr = gap(rng, min(tier, 2), L, theme)
    n = [1, 2, 2, 3][tier]
    L.blocks.append((xl, xr, 6.6, 7.6))
    for k in range(n):
        x = xl + (xr - xl) * (k + 1) / (n + 1)
        y_line = yl + (yr - yl) * (x - xl + 0.8) / (xr - xl + 1.6)
        y = min(6.0, y_line + HEAD_ROOM + 0.9)
        L.mech.append(mech.saw_post(f"Arm{k + 1}", x, 6.6, y, theme))
        L.mech.append(mech.saw(f"Saw{k + 1}", x, y, 0.6, theme, speed=5 + k))
    if tier >= 1:
        x = (xl + xr) / 2
        L.mech.append(mech.saw(f"Saw{n + 1}", x, min(yl, yr) - 3.4, 0.7, theme, speed=7))
        L.mech.append(mech.saw_post(f"Arm{n + 1}", x, -10.5, min(yl, yr) - 3.4, theme))
    L.kinds.add("saw")


def crumbling(rng, tier, L, theme):
    """A bridge of loose planks, sagging below the edges: they fall when a vehicle touches them, so
    the stroke has to run over them."""
    xl, xr, yl, yr = gap(rng, min(tier, 2), L, theme)
    sag = 0.7
    y = min(yl, yr) - sag
    L.mech.append(mech.planks("Planks", xl + 0.1, xr - 0.1, y, theme))
    L.kinds.add("release on touch")


def valley_hover(rng, tier, L, theme):
    """A trench with a hover block floating in it: the stroke bridges the trench above the block."""
    w = span(rng, [(6.0, 7.0), (7.0, 8.5), (8.5, 10.0), (10.0, 10.5)], tier)
    depth = rng.uniform(3.0, 4.0)
    xl = rng.uniform(-6.0, -4.0)
    xr = xl + w
    yl = rng.uniform(-3.0, -1.0)
    yr = yl + rng.uniform(-0.5, 0.5)
    yf = min(yl, yr) - depth
    L.blocks += [(-16, xl, BOTTOM, yl), (xl, xr, BOTTOM, yf), (xr, 16, BOTTOM, yr)]
    L.start = (-13, yl)
    finish_on(L, xr, 16, yr)
    n = 1 if tier == 0 else 2
    bw = 1.6
    L.trench_floor, L.hover_width = yf, bw
    for k in range(n):
        x = xl + w * (k + 1) / (n + 1)
        L.mech.append(mech.hover_block(f"Hover{k + 1}", L.path(f"Hover{k + 1}"), x, yf, 1.3, theme, width=bw))
    L.kinds.add("thruster")
    L.strokes.append(bridge(xl, yl, xr, yr))


def belt_trench(rng, tier, L, theme):
    """A shallow trench floored with a belt running back to the start: without a stroke over it a
    vehicle is carried back against the trench wall. After it a belt runs on towards the finish."""
    w = span(rng, [(5.0, 6.0), (6.0, 7.5), (7.5, 9.0), (9.0, 9.5)], tier)
    xl = rng.uniform(-7.0, -5.0)
    xr = xl + w
    yl = rng.uniform(-4.0, -2.0)
    yr = yl + rng.uniform(-0.4, 0.6)
    yt = min(yl, yr) - 1.6
    L.blocks += [(-16, xl, BOTTOM, yl), (xl, xr, BOTTOM, yt - 0.6), (xr, 16, BOTTOM, yr)]
    L.direct.append(mech.conveyor("ConveyorBack", xl, xr, yt, theme, leftward=True))
    bx0 = xr + 1.5
    bx1 = min(13.0, bx0 + rng.uniform(3.0, 5.0))
    L.direct.append(mech.conveyor("ConveyorOn", bx0, bx1, yr, theme))
    L.start = (-13, yl)
    L.finish = (min(14.5, bx1 + 1.5), yr)
    L.belts += [(xl - 0.3, xr + 0.3), (bx0 - 0.3, bx1 + 0.3)]
    L.kinds.add("conveyor")
    L.strokes.append(bridge(xl, yl, xr, yr))


def seesaw_gap(rng, tier, L, theme):
    """A pit with a seesaw in it, resting tipped back with its low end above the near edge: the
    stroke climbs onto that end, the vehicle rides up past the pivot, tips it over onto the far ledge
    and rolls off."""
    import math
    w = span(rng, [(8.5, 9.5), (9.5, 10.5), (10.5, 11.5), (11.5, 12.0)], tier)
    xl = rng.uniform(-7.0, -6.0)
    xr = xl + w
    reach = 2.6  # from the left edge to the seesaw's low end, which stands higher than the edge
    plank = w - reach + 0.5
    px = xl + reach + plank / 2
    yr = rng.uniform(-3.5, -2.0)
    py = yr + 0.35
    low = py - plank / 2 * math.sin(math.radians(mech.SEESAW_TILT))
    yl = low - rng.uniform(0.6, 0.9)
    L.blocks += [(-16, xl, BOTTOM, yl), (xr, 16, BOTTOM, yr)]
    L.pits.append((xl, xr))
    L.mech.append(mech.seesaw("Seesaw", px, py, plank, theme, tilt_left=True))
    L.mech.append(mech.pivot("Pivot", px, py - 0.1, -10.5, theme))
    L.kinds.add("centre of mass")
    L.start = (-13, yl)
    finish_on(L, xr, 16, yr)
    lx = px - plank / 2 * math.cos(math.radians(mech.SEESAW_TILT))
    # The stroke stops just short of the plank's low end, clear of it while it tips down at the start.
    L.strokes.append([(xl - 1.2, yl - 0.06), (lx - 0.2, low + 0.25)])


def finale(rng, tier, L, theme):
    """The last level: loose planks over the first pit, saws over the second, and a bomb gate on the
    far side; one stroke for each pit."""
    w1 = rng.uniform(5.0, 5.5)
    w2 = rng.uniform(5.5, 6.0)
    wi = rng.uniform(2.5, 3.0)
    xl = rng.uniform(-9.5, -9.0)
    xi0, xi1 = xl + w1, xl + w1 + wi
    xr = xi1 + w2
    yl = rng.uniform(-3.0, -2.5)
    yi = yl + rng.uniform(0.2, 0.6)
    yr = yi + rng.uniform(0.0, 0.5)
    L.blocks += [(-16, xl, BOTTOM, yl), (xi0, xi1, BOTTOM, yi), (xr, 16, BOTTOM, yr)]
    L.pits += [(xl, xi0), (xi1, xr)]
    L.mech.append(mech.planks("Planks", xl + 0.1, xi0 - 0.1, min(yl, yi) - 0.7, theme))
    L.blocks.append((xi1, xr, 6.6, 7.6))
    for k in range(2):
        x = xi1 + w2 * (k + 1) / 3
        y_line = yi + (yr - yi) * (x - xi1 + 0.7) / (w2 + 1.4)
        y = min(6.0, y_line + HEAD_ROOM + 0.9)
        L.mech.append(mech.saw_post(f"Arm{k + 1}", x, 6.6, y, theme))
        L.mech.append(mech.saw(f"Saw{k + 1}", x, y, 0.6, theme, speed=5 + 2 * k))
    gx = xr + 2.6
    L.mech.append(mech.bomb_gate("Gate", gx, yr, theme))
    L.start = (-13, yl)
    L.finish = (min(14.0, gx + 3.5), yr)
    L.strokes.append(bridge(xl, yl, xi0, yi, 0.7))
    L.strokes.append([(xi1 - 0.7, yi - 0.06), (xr + 0.7, yr + 0.08)])
    L.kinds.update({"release on touch", "saw", "timed bomb"})


# Levels past the first twenty whose crossing is a plain bridge get a kerb at one of its ends.
KERB_FINISH = {"descent", "island", "hanging", "hanging_bombs", "valley_hover"}
KERB_START = {"belt_trench", "bomb_gate", "crumbling", "saws", "finale", "over_bombs", "over_timed_bombs"}

BASE = ["gap", "climb", "wall", "island", "descent", "tunnel", "bumps", "multi"]
MECH = ["crumbling", "over_bombs", "tunnel_cutters", "saws", "hanging", "over_timed_bombs", "valley_hover",
        "belt_trench", "hanging_bombs", "bumps_spiky", "seesaw_gap", "bomb_gate"]


def build(kind, rng, tier, L, theme):
    table = {
        "gap": gap, "climb": climb, "wall": wall, "island": island, "descent": descent, "tunnel": tunnel,
        "bumps": bumps, "multi": multi, "crumbling": crumbling, "over_bombs": over_bombs, "saws": saws,
        "hanging": hanging, "bomb_gate": bomb_gate, "finale": finale, "valley_hover": valley_hover, "belt_trench": belt_trench, "seesaw_gap": seesaw_gap,
        "tunnel_cutters": lambda *a: tunnel(*a, cutters=True),
        "over_timed_bombs": lambda *a: over_bombs(*a, timed=True),
        "hanging_bombs": lambda *a: hanging(*a, bombs=True),
        "bumps_spiky": lambda *a: bumps(*a, spiky=True),
        "gap_rock": gap_rock, "wall_pit": wall_pit,
    }
    if L.n > 20:
        kind = {"gap": "gap_rock", "wall": "wall_pit"}.get(kind, kind)
    L.archetype = kind
    table[kind](rng, tier, L, theme)
    if L.n > 20 and kind in KERB_FINISH:
        # A vehicle coming down from high up hops a low kerb: the descents get a higher one.
        kerb_finish(L, high=(1.7 if tier >= 2 else 1.4) if kind == "descent" else KERB) or kerb_start(L)
    elif (L.n > 20 or kind in ("crumbling", "over_bombs")) and kind in KERB_START:
        # The loose planks and the bombs matter from their first level on: a kerb keeps a plain
        # bridge over them from doing.
        kerb_start(L) or kerb_finish(L)
    if kind == "crumbling":
        planks_under_line(L, theme)
    if L.n > 20 and kind == "hanging":
        weights_on_line(L, theme)
    if L.n > 20 and kind == "hanging_bombs":
        bombs_under_line(L, theme)
    if L.n > 20 and kind == "saws":
        saw_under_line(L, theme)
    if L.n > 20 and kind == "valley_hover":
        hover_under_line(L, theme)
    if any(p for p in L.pits):
        L.kinds.add("fall-out zone")
    return L


def plan(n):
    """The archetype of level n (11..200): in every run of ten, seven ground archetypes (the one left
    out changes from run to run) and three mechanism levels; the mechanisms take turns."""
    k = n - 11
    block, slot = divmod(k, 10)
    order = [0, 8, 1, 2, 9, 3, 4, 10, 5, 6]  # mechanism levels at slots 1, 4 and 7 of ten
    i = order[slot]
    if i >= 8:
        return MECH[(block * 3 + (i - 8)) % len(MECH)]
    return BASE[(i + block) % len(BASE)]
