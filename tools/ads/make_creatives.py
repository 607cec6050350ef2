#!/usr/bin/env python3
"""Makes the house-ad cards (640x360 PNGs) in content/ads/: a sky, a drawn road and a vehicle silhouette per card.

Run from anywhere: python3 tools/ads/make_creatives.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "ads")
W, H = 640, 360


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def card(path, top, bottom, road, body, wave):
    rows = []
    for y in range(H):
        t = y / (H - 1)
        sky = [int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)]
        row = []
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
            row.extend(px)
        rows.append(row)
    png(path, rows)


card(os.path.join(OUT, "card_levels.png"), (110, 170, 240), (240, 220, 190), (242, 153, 74), (224, 82, 63), 1.0)
card(os.path.join(OUT, "card_sandbox.png"), (60, 40, 110), (230, 120, 160), (154, 209, 245), (250, 230, 90), 1.7)
card(os.path.join(OUT, "card_endless.png"), (20, 30, 60), (70, 110, 150), (235, 94, 140), (120, 220, 140), 0.6)
