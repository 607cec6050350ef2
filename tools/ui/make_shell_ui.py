#!/usr/bin/env python3
"""Writes the menus' icons (no third-party art) into content/ui/: python3 tools/ui/make_shell_ui.py

White shapes on a clear ground, tinted by the image colour, in the same hand as the level screen's."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from png import write_png  # noqa: E402
from make_level_ui import icon, poly, ring, disc_at  # noqa: E402

OUT = os.path.join(HERE, "..", "..", "content", "ui")


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def thick_line(x0, y0, x1, y1, w):
    def test(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2

    return test


def speaker():
    return [rect(14, 36, 32, 60), poly([(30, 36), (52, 16), (52, 80), (30, 60)])]


ICONS = {
    # A padlock: the shackle as a half ring over a body.
    "icon_lock": [ring(48, 44, 14, 22, 181, 359), rect(26, 44, 34, 50), rect(62, 44, 70, 50),
                  rect(20, 46, 76, 86)],
    "icon_sound_on": speaker() + [ring(52, 48, 16, 22, 60, 300), ring(52, 48, 28, 34, 60, 300)],
    "icon_sound_off": speaker() + [thick_line(60, 32, 84, 64, 8), thick_line(60, 64, 84, 32, 8)],
    "icon_back": [poly([(14, 48), (46, 18), (46, 38), (82, 38), (82, 58), (46, 58), (46, 78)])],
    "icon_close": [thick_line(22, 22, 74, 74, 14), thick_line(22, 74, 74, 22, 14)],
    "icon_menu": [rect(16, 20, 80, 32), rect(16, 42, 80, 54), rect(16, 64, 80, 76)],
    "icon_grid": [rect(16 + 24 * i, 16 + 24 * j, 32 + 24 * i, 32 + 24 * j) for i in range(3) for j in range(3)],
    "icon_modes": [disc_at(30, 30, 14), disc_at(66, 30, 14), disc_at(30, 66, 14), disc_at(66, 66, 14)],
    "icon_gift": [rect(16, 40, 80, 54), rect(22, 54, 74, 84), poly([(48, 40), (26, 20), (40, 16)]),
                  poly([(48, 40), (70, 20), (56, 16)])],
}


if __name__ == "__main__":
    for name, shapes in ICONS.items():
        write_png(os.path.join(OUT, name + ".png"), 96, 96, icon(shapes))
        print("wrote content/ui/%s.png" % name)
