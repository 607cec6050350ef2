#!/usr/bin/env python3
"""Draws the level screen's backdrops, one per ground theme: python3 tools/backdrops/make_backdrops.py

Each is a sky gradient with a sun or moon, a few clouds and two distant silhouette layers, soft enough
that the player's dark and red lines and the blue hint stay the strongest things on screen. Writes
content/backdrops/<theme>.png (the level scene lists them in the order of tools/levels/themes.py) and
content/backdrops/finger.png, the hand of the first level's lesson."""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))
from png import save_png  # noqa: E402
from themes import THEMES  # noqa: E402

W, H = 640, 360
S = W / 480  # the shapes were laid out at 480 wide

# theme: sky top, sky bottom, far layer, near layer, layer shape, sun (x, y, radius, colour), clouds
LOOKS = {
    "slate": ("#9EC9E8", "#EAF4FA", "#B9CCDB", "#93AABD", "peaks", (0.78, 0.22, 18, "#FFF4C9"), 4),
    "meadow": ("#8FD0F0", "#F2FAEA", "#B7D9A4", "#8CC07A", "hills", (0.2, 0.2, 20, "#FFF1A8"), 5),
    "desert": ("#F2C48D", "#FDEBD0", "#E6B98A", "#D39B68", "mesas", (0.7, 0.28, 26, "#FFF6D8"), 1),
    "glacier": ("#B5DAF2", "#F4FAFE", "#D4E6F3", "#B3CDE3", "peaks", (0.3, 0.18, 14, "#FFFFFF"), 3),
    "forest": ("#A7D8C9", "#EEF7EE", "#A9CDB4", "#7FAE8E", "pines", (0.82, 0.2, 16, "#FFF3C4"), 3),
    "dusk": ("#54497E", "#F6B98C", "#9A7FA8", "#776394", "hills", (0.25, 0.4, 22, "#FFD9A0"), 2),
    "quarry": ("#B9C6CF", "#EEF1F3", "#C9CFD4", "#A9B1B8", "mesas", (0.6, 0.2, 15, "#FFFBEA"), 4),
    "lagoon": ("#7FD1E0", "#F0FBF8", "#A7DCD3", "#7CC4BA", "isles", (0.5, 0.22, 18, "#FFF2B3"), 4),
}


def rgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def profile(shape, rng, base, amp):
    """Height of the layer's top (rows from the top) at every column."""
    phases = [rng.random() * 6.283 for _ in range(4)]
    if shape == "peaks":
        peaks = [(rng.uniform(-0.1, 1.1) * W, rng.uniform(0.5, 1.0) * amp, rng.uniform(0.8, 1.0)) for _ in range(7)]
        tops = [max(h - abs(x - c) * slope for c, h, slope in peaks) for x in range(W)]
        return [base - max(0.0, t) for t in tops]
    if shape == "mesas":
        out, x = [0.0] * W, 0
        while x < W:
            run, h = int(rng.randint(40, 110) * S), rng.uniform(0.3, 1.0) * amp
            for k in range(run):
                if x + k < W:
                    edge = min(k, run - k, 8 * S) / (8 * S)
                    out[x + k] = base - h * edge
            x += run + int(rng.randint(10, 40) * S)
        return [o if o else base for o in out]
    ys = [base - amp * (0.5 + 0.3 * math.sin(x / W * 6.283 * 1.3 + phases[0]) +
                        0.2 * math.sin(x / W * 6.283 * 3.1 + phases[1])) for x in range(W)]
    if shape == "pines":
        x = int(rng.randint(0, 12) * S)
        while x < W:
            tall, half = rng.uniform(22, 40) * S, rng.uniform(8, 12) * S
            for k in range(-int(half), int(half) + 1):
                if 0 <= x + k < W:
                    ys[x + k] = min(ys[x + k], ys[x] - tall * (1 - abs(k) / half))
            x += int(rng.randint(20, 44) * S)
    if shape == "isles":
        ys = [base - max(0.0, amp * (math.sin(x / W * 6.283 * 2 + phases[2]) - 0.35)) for x in range(W)]
    return ys


def draw(name):
    top, bottom, far, near, shape, sun, clouds = LOOKS[name]
    top, bottom, far, near = rgb(top), rgb(bottom), rgb(far), rgb(near)
    rng = random.Random(name)
    sx, sy, sr, sc = sun[0] * W, sun[1] * H, sun[2] * S * 0.8, rgb(sun[3])
    cloud_list = [(rng.uniform(0, W), rng.uniform(0.08, 0.35) * H, rng.uniform(18, 40) * S) for _ in range(clouds)]
    far_top = profile(shape, rng, H * 0.60, H * (0.32 if shape == "peaks" else 0.22))
    near_top = profile("isles" if shape == "isles" else ("pines" if shape == "pines" else "hills"), rng,
                       H * 0.72, H * 0.14)
    data = bytearray()
    for y in range(H):
        sky = mix(top, bottom, min(1.0, y / (H * 0.75)))
        for x in range(W):
            c = sky
            d = math.hypot(x - sx, y - sy)
            if d < sr * 2.5:  # the glow, then the disc
                c = mix(c, sc, max(0.0, 1 - d / (sr * 2.5)) * 0.35)
            if d < sr:
                c = mix(c, sc, min(1.0, sr - d))
            for cx, cy, cw in cloud_list:
                dx, dy = (x - cx) / cw, (y - cy) / (cw * 0.35)
                v = dx * dx + dy * dy
                if v < 1:
                    c = mix(c, (255, 255, 255), min(1.0, (1 - v) * 2.5) * 0.75)
            if y >= far_top[x]:
                c = mix(far, c, 0.15 if y - far_top[x] > 1 else 0.6)
            if y >= near_top[x]:
                c = mix(near, c, 0.0 if y - near_top[x] > 1 else 0.5)
            data += bytes(c)
    return bytes(data)


def finger():
    """A white pointing hand with a dark outline; the fingertip is at (44, 8) of 128 x 128."""
    size, ink = 128, rgb("#1B1B1F")

    def capsule(x, y, ax, ay, bx, by, r):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r

    def box(x, y, x0, y0, x1, y1, r):
        qx = max(x0 + r - x, 0.0, x - (x1 - r))
        qy = max(y0 + r - y, 0.0, y - (y1 - r))
        return math.hypot(qx, qy) - r

    data = bytearray()
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d = min(capsule(px, py, 44, 20, 44, 72, 12), box(px, py, 32, 56, 104, 122, 20),
                    capsule(px, py, 60, 60, 60, 70, 11), capsule(px, py, 76, 62, 76, 72, 11),
                    capsule(px, py, 92, 66, 92, 76, 10), capsule(px, py, 34, 90, 16, 70, 10))
            inner = min(capsule(px, py, 56, 58, 56, 76, 0.5), capsule(px, py, 72, 62, 72, 78, 0.5),
                        capsule(px, py, 88, 66, 88, 80, 0.5))
            alpha = max(0.0, min(1.0, 0.5 - d))
            fill = max(0.0, min(1.0, -d - 4.0))  # a 4-pixel outline around the white
            crease = max(0.0, min(1.0, 2.0 - inner)) if d < -6 else 0.0
            c = mix(ink, (255, 255, 255), fill * (1 - crease * 0.8))
            data += bytes(c) + bytes([round(alpha * 255)])
    return size, bytes(data)


def main():
    out = os.path.join(ROOT, "content", "backdrops")
    os.makedirs(out, exist_ok=True)
    for theme in THEMES:
        save_png(os.path.join(out, theme["name"] + ".png"), W, H, draw(theme["name"]), channels=3)
    size, hand = finger()
    save_png(os.path.join(out, "finger.png"), size, size, hand)
    print("wrote", len(THEMES), "backdrops and the finger to", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
