#!/usr/bin/env python3
"""Writes the level screen's pictures (no third-party art) into content/ui/:
python3 tools/ui/make_level_ui.py"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png import inside, write_png  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "ui")


def star_polygon(n, cx, cy, outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts



def star(size, rgb=(255, 255, 255)):
    poly = star_polygon(size, (size - 1) / 2, (size - 1) / 2 + size * 0.04, size * 0.48, size * 0.2)

    def pixel(x, y):
        # 4x4 supersampling for smooth edges; white so the image colour tints it.
        hits = sum(inside(poly, x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        return (*rgb, round(255 * hits / 16))

    return pixel


def icon(shapes, size=96):
    """White icon from filled polygons and rings (each a test of one supersampled point)."""

    def pixel(x, y):
        hits = 0
        for i in range(4):
            for j in range(4):
                px, py = x + (i + 0.5) / 4, y + (j + 0.5) / 4
                if any(shape(px, py) for shape in shapes):
                    hits += 1
        return (255, 255, 255, round(255 * hits / 16))

    return pixel


def poly(points):
    return lambda x, y: inside(points, x, y)


def ring(cx, cy, r0, r1, gap_from, gap_to):
    def test(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return r0 <= d <= r1 and not (gap_from <= a <= gap_to)

    return test


def disc_at(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


ICONS = {
    "icon_play": [poly([(32, 18), (32, 78), (80, 48)])],
    "icon_pause": [poly([(26, 18), (42, 18), (42, 78), (26, 78)]), poly([(54, 18), (70, 18), (70, 78), (54, 78)])],
    # A circular arrow: a ring open at the top right with its head there.
    "icon_restart": [ring(48, 50, 20, 31, 20, 80), poly([(50, 4), (76, 18), (52, 34)])],
    "icon_eraser": [poly([(18, 62), (54, 26), (78, 50), (42, 86)]), poly([(14, 88), (84, 88), (84, 92), (14, 92)])],
    "icon_hint": [disc_at(48, 40, 24), poly([(36, 58), (60, 58), (58, 74), (38, 74)]),
                  poly([(38, 78), (58, 78), (56, 86), (40, 86)])],
    "icon_skip": [poly([(16, 20), (16, 76), (50, 48)]), poly([(46, 20), (46, 76), (80, 48)]),
                  poly([(80, 20), (88, 20), (88, 76), (80, 76)])],
}


if __name__ == "__main__":
    write_png(os.path.join(HERE, "star.png"), 96, 96, star(96))
    # The gauge's stars are reset to a white tint, so their gold is in the picture.
    write_png(os.path.join(HERE, "star_gold.png"), 96, 96, star(96, (244, 180, 0)))
    for name, shapes in ICONS.items():
        write_png(os.path.join(HERE, name + ".png"), 96, 96, icon(shapes))
