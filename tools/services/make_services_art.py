#!/usr/bin/env python3
"""Writes the services' pictures and the remote configuration's shipped values:
python3 tools/services/make_services_art.py

content/services/*.png (the lucky wheel, its pointer and prize pictures, the cards, the menu icons),
content/services/promo/<card>_NNN.png (the promotional cards' frame sequences) and
content/remote/defaults.json."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from jsonfile import write_json  # noqa: E402
from png import write_png  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "content", "services")
SEGMENTS = 6
WHEEL_COLOURS = [(226, 69, 60), (244, 180, 0), (46, 134, 171), (60, 157, 93), (108, 74, 182), (242, 140, 40)]


def hexrgb(h):
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))


def cover(d, edge=1.0):
    """Coverage of a pixel at signed distance d (negative inside) for anti-aliased edges."""
    return max(0.0, min(1.0, 0.5 - d / edge))


def wheel(size=512):
    c = size / 2
    r_out, r_rim, r_hub = c - 2, c - 22, 46

    def px(x, y):
        dx, dy = x + 0.5 - c, c - (y + 0.5)
        r = math.hypot(dx, dy)
        a = cover(r - r_out)
        if a <= 0:
            return (0, 0, 0, 0)
        if r > r_rim:
            # The rim with one peg per segment border.
            ang = math.degrees(math.atan2(dx, dy)) % 360
            near = abs((ang % 60) - 30) * math.pi / 180 * r
            peg = near < 9 and r > r_rim + 4
            col = (255, 255, 255) if peg else (27, 27, 31)
            return col + (int(255 * a),)
        if r < r_hub:
            return (255, 255, 255, 255) if r < r_hub - 8 else (27, 27, 31, 255)
        # Segment i is centred clockwise from the top by 60 * i degrees.
        ang = math.degrees(math.atan2(dx, dy)) % 360
        i = int(((ang + 30) % 360) // 60)
        border = min((ang + 30) % 60, 60 - (ang + 30) % 60)
        if border * math.pi / 180 * r < 2.5:
            return (255, 255, 255, 255)
        return WHEEL_COLOURS[i] + (255,)
    write_png(os.path.join(OUT, "wheel.png"), size, size, px)


def pointer(w=96, h=120):
    def px(x, y):
        fx, fy = x + 0.5, y + 0.5
        # A downward triangle with a round head.
        half = (w / 2 - 6) * (1 - fy / h)
        d = abs(fx - w / 2) - half
        head = math.hypot(fx - w / 2, fy - 30) - 30
        inside = min(d, head)
        a = cover(inside)
        if a <= 0:
            return (0, 0, 0, 0)
        col = (27, 27, 31) if inside > -6 else (226, 69, 60)
        return col + (int(255 * a),)
    write_png(os.path.join(OUT, "pointer.png"), w, h, px)


def coin(size=128):
    c = size / 2

    def px(x, y):
        r = math.hypot(x + 0.5 - c, y + 0.5 - c)
        a = cover(r - (c - 3))
        if a <= 0:
            return (0, 0, 0, 0)
        if r > c - 14:
            return (196, 132, 0, int(255 * a))
        # A raised "Q" ring in the middle.
        ring = abs(r - c * 0.42) < 7 or (x > c + 8 and abs((x - c) - (y - c)) < 6 and y > c + 8 and r < c * 0.7)
        return (255, 236, 150, 255) if ring else (244, 180, 0, 255)
    write_png(os.path.join(OUT, "coin.png"), size, size, px)


def noads(size=128):
    c = size / 2

    def px(x, y):
        fx, fy = x + 0.5 - c, y + 0.5 - c
        r = math.hypot(fx, fy)
        a = cover(r - (c - 3))
        if a <= 0:
            return (0, 0, 0, 0)
        if r > c - 16:
            return (226, 69, 60, int(255 * a))
        if abs(fx + fy) / math.sqrt(2) < 8:
            return (226, 69, 60, 255)
        # "AD" as two blocky letters.
        gx, gy = int((fx + 36) // 8), int((fy + 20) // 8)
        a_glyph = ["0110", "1001", "1111", "1001", "1001"]
        d_glyph = ["1110", "1001", "1001", "1001", "1110"]
        if 0 <= gy < 5:
            if 0 <= gx < 4 and a_glyph[gy][gx] == "1":
                return (27, 27, 31, 255)
            if 5 <= gx < 9 and d_glyph[gy][gx - 5] == "1":
                return (27, 27, 31, 255)
        return (255, 255, 255, 255)
    write_png(os.path.join(OUT, "noads.png"), size, size, px)


def card(name, face, w=220, h=320):
    def px(x, y):
        fx, fy = x + 0.5, y + 0.5
        rx, ry = min(fx, w - fx), min(fy, h - fy)
        corner = 22
        if rx < corner and ry < corner:
            d = math.hypot(corner - rx, corner - ry) - corner
        else:
            d = -min(rx, ry)
        a = cover(d)
        if a <= 0:
            return (0, 0, 0, 0)
        if d > -6:
            return (27, 27, 31, int(255 * a))
        if face:
            return (255, 255, 255, 255)
        # The back: a diagonal lattice.
        on = ((int(fx) + int(fy)) // 18) % 2 == 0 or ((int(fx) - int(fy)) // 18) % 2 == 0
        return (46, 134, 171, 255) if on else (34, 102, 140, 255)
    write_png(os.path.join(OUT, name), w, h, px)


def icon(name, shape, size=128):
    c = size / 2

    def px(x, y):
        fx, fy = x + 0.5 - c, c - (y + 0.5)
        v = shape(fx, fy, c)
        if v is None:
            return (0, 0, 0, 0)
        return v
    write_png(os.path.join(OUT, name), size, size, px)


def wheel_icon(fx, fy, c):
    r = math.hypot(fx, fy)
    if r > c - 6:
        return None
    if r > c - 16 or r < 12:
        return (255, 255, 255, 255)
    ang = math.degrees(math.atan2(fx, fy)) % 360
    return (255, 255, 255, 255) if int(ang // 60) % 2 == 0 else (255, 255, 255, 110)


def cards_icon(fx, fy, c):
    # Front card last so it covers the back one.
    hit = None
    for ox, rot, alpha in ((-14, -14, 140), (14, 12, 255)):
        t = math.radians(rot)
        u = (fx - ox) * math.cos(t) - fy * math.sin(t)
        v = (fx - ox) * math.sin(t) + fy * math.cos(t)
        if abs(u) < 26 and abs(v) < 38:
            hit = (255, 255, 255, alpha)
    return hit


def shield_icon(fx, fy, c):
    # A shield: flat top, sides curving to a point at the bottom.
    top, bottom, half = 44, -48, 38
    if fy > top or fy < bottom:
        return None
    width = half if fy > 0 else half * math.sqrt(max(0.0, 1 - (fy / bottom) ** 2))
    if abs(fx) > width:
        return None
    inner = abs(fx) < width - 10 and top - 10 > fy > bottom + 14
    if inner and abs(fx) < 5 and fy > -22:
        return (255, 255, 255, 255)
    return (255, 255, 255, 255) if not inner else (255, 255, 255, 90)


def promo_frames():
    """Three promotional cards, eight frames each: a little scene that loops."""
    folder = os.path.join(OUT, "promo")
    os.makedirs(folder, exist_ok=True)
    cards = [("hills", hexrgb("#3C9D5D"), hexrgb("#BFE3F2")), ("stars", hexrgb("#6C4AB6"), hexrgb("#1B1B3A")),
             ("waves", hexrgb("#2E86AB"), hexrgb("#F6E7C1"))]
    w, h = 240, 150
    for name, fg, bg in cards:
        for f in range(8):
            phase = f / 8.0

            def px(x, y, name=name, fg=fg, bg=bg, phase=phase):
                fx, fy = x / w, 1 - y / h
                if name == "hills":
                    ground = 0.35 + 0.12 * math.sin((fx + phase) * 2 * math.pi * 1.5)
                    ball = math.hypot(fx - 0.5, fy - ground - 0.08) < 0.06
                    if ball:
                        return (226, 69, 60, 255)
                    return fg + (255,) if fy < ground else bg + (255,)
                if name == "stars":
                    tw = (math.sin(fx * 97 + fy * 53) * 43758.5) % 1
                    lit = tw > 0.985 and ((int(tw * 1000) + f) % 3 != 0)
                    rocket = abs(fx - 0.5) < 0.03 and abs(fy - (0.2 + 0.6 * phase)) < 0.09
                    if rocket:
                        return (244, 180, 0, 255)
                    return (255, 255, 255, 255) if lit else bg + (255,)
                wave = 0.45 + 0.08 * math.sin((fx * 3 - phase * 2) * 2 * math.pi)
                boat = abs(fx - 0.5) < 0.1 and wave < fy < wave + 0.06 + 0.02 * (0.1 - abs(fx - 0.5)) * 10
                if boat:
                    return (27, 27, 31, 255)
                return fg + (255,) if fy < wave else bg + (255,)
            write_png(os.path.join(folder, "%s_%03d.png" % (name, f)), w, h, px)


def main():
    os.makedirs(OUT, exist_ok=True)
    wheel()
    pointer()
    coin()
    noads()
    card("card_back.png", False)
    card("card_front.png", True)
    icon("icon_wheel.png", wheel_icon)
    icon("icon_cards.png", cards_icon)
    icon("icon_privacy.png", shield_icon)
    promo_frames()
    # What the remote configuration "server" holds when nothing overrides it: the built-in values.
    write_json(os.path.join(ROOT, "content", "remote", "defaults.json"), {
        "latency": 0.5, "fail": 0,
        "current_promotion_number": 0, "enable_cross_in_finish": False, "enable_cross_in_pause": False,
        "enable_cross_in_modes": False, "enable_indicators": True})
    print("wrote content/services and content/remote/defaults.json")


if __name__ == "__main__":
    main()
