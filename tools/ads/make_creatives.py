#!/usr/bin/env python3
"""Makes the house-ad cards, 640x360 PNGs in content/ads/: a sky, a drawn road and a vehicle silhouette
per card.

Run from anywhere: python3 tools/ads/make_creatives.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png import save_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "ads")
W, H = 640, 360


def card(name, top, bottom, road, body, wave):
    pixels = bytearray()
    for y in range(H):
        t = y / (H - 1)
        sky = [int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)]
        for x in range(W):
            ground = 250 + 40 * math.sin(x / 90.0 * wave)
            px = sky
            if abs(y - ground) < 7:
                px = road
            # the vehicle: a box with two wheels riding the road near the middle
            gx = 320
            gy = 250 + 40 * math.sin(gx / 90.0 * wave)
            if gx - 50 < x < gx + 50 and gy - 60 < y < gy - 22:
                px = body
            for wx in (gx - 32, gx + 32):
                if (x - wx) ** 2 + (y - (gy - 16)) ** 2 < 14 ** 2:
                    px = (30, 30, 40)
            pixels.extend(px)
    save_png(os.path.join(OUT, name), W, H, pixels, channels=3)


card("card_levels.png", (110, 170, 240), (240, 220, 190), (242, 153, 74), (224, 82, 63), 1.0)
card("card_sandbox.png", (60, 40, 110), (230, 120, 160), (154, 209, 245), (250, 230, 90), 1.7)
card("card_endless.png", (20, 30, 60), (70, 110, 150), (235, 94, 140), (120, 220, 140), 0.6)
