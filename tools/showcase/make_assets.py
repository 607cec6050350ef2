#!/usr/bin/env python3
"""Writes the showcase scene's pictures (no third-party art) into content/showcase/:
python3 tools/showcase/make_assets.py"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png import write_png  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "showcase")


def quill(x, y):
    # A violet disc crossed by a cream feather stroke.
    n = 64
    cx = cy = (n - 1) / 2
    r = math.hypot(x - cx, y - cy)
    if r > 30:
        return (0, 0, 0, 0)
    d = abs((x - cx) + (y - cy)) / math.sqrt(2)  # distance from the rising diagonal
    along = ((x - cx) - (y - cy)) / math.sqrt(2)
    if d < 6 - 0.12 * abs(along) and abs(along) < 24:
        return (250, 240, 215, 255)
    return (108, 74, 182, 255)


# Four frames of a bar sweeping across a tinted tile; the tint changes per frame.
TINTS = [(231, 76, 60), (241, 196, 15), (46, 204, 113), (52, 152, 219)]


def frame(i):
    def px(x, y):
        if abs(x - (6 + 12 * i)) < 5:
            return (255, 255, 255, 255)
        return TINTS[i] + (255,)
    return px


write_png(os.path.join(HERE, "quill.png"), 64, 64, quill)
for i in range(4):
    write_png(os.path.join(HERE, "video", "%03d.png" % i), 48, 48, frame(i))
