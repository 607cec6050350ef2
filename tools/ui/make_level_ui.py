#!/usr/bin/env python3
"""Writes the level screen's pictures (no third-party art) into content/ui/:
python3 tools/ui/make_level_ui.py"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png import write_png  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "ui")


def star_polygon(n, cx, cy, outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts


def inside(poly, x, y):
    c = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c


def star(size, rgb=(255, 255, 255)):
    poly = star_polygon(size, (size - 1) / 2, (size - 1) / 2 + size * 0.04, size * 0.48, size * 0.2)

    def pixel(x, y):
        # 4x4 supersampling for smooth edges; white so the image colour tints it.
        hits = sum(inside(poly, x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        return (*rgb, round(255 * hits / 16))

    return pixel


def disc(size):
    c = (size - 1) / 2

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        a = max(0.0, min(1.0, size / 2 - d))
        return (255, 255, 255, round(255 * a))

    return pixel


if __name__ == "__main__":
    write_png(os.path.join(HERE, "star.png"), 96, 96, star(96))
    # The gauge's stars are reset to a white tint, so their gold is in the picture.
    write_png(os.path.join(HERE, "star_gold.png"), 96, 96, star(96, (244, 180, 0)))
    write_png(os.path.join(HERE, "disc.png"), 96, 96, disc(96))
