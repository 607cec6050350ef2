#!/usr/bin/env python3
"""Writes the shop's pictures: python3 tools/shop/make_shop_assets.py

content/shop/backgrounds/*.png (the backgrounds to buy, 16:9), content/shop/pencils/*.png (the
default pencil and the ones to buy, tip at the lower left corner), content/ui/icon_coin.png,
icon_shop.png and icon_video.png. The names, prices and order are in tools/shop/shop_items.py."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from png import inside, write_png  # noqa: E402
from shop_items import BACKGROUNDS, PENCILS, TIP  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
# The painters draw on a 384 x 216 plane; the pictures sample it BG_SCALE times finer.
BG_W, BG_H = 384, 216
BG_SCALE = 2
PENCIL = 128


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def noise(x, y, seed):
    """A small repeatable hash in [0, 1)."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65536.0


def points(seed, count):
    return [(noise(i, 1, seed) * BG_W, noise(i, 2, seed) * BG_H, noise(i, 3, seed)) for i in range(count)]


# ---------------------------------------------------------------- backgrounds: pixel(x, y) -> rgb, v down

def over(back, front, y, edge):
    """`front` below the curve `edge`, blended across one output pixel so the edge is smooth."""
    return mix(back, front, (y - edge) * BG_SCALE + 0.5)


def sky(x, y):
    base = mix(hexrgb("#9FD3F2"), hexrgb("#F4FAFD"), y / BG_H)
    for cx, cy, r in ((70, 50, 26), (100, 44, 32), (130, 54, 22), (270, 84, 22), (296, 76, 28), (322, 88, 18)):
        if (x - cx) ** 2 + ((y - cy) * 1.5) ** 2 < r * r:
            return mix(base, (255, 255, 255), 0.85)
    return base


def sunset(x, y):
    base = mix(hexrgb("#FFC9A3"), hexrgb("#FFEFE0"), y / BG_H)
    d = math.hypot(x - 290, y - 92)
    if d < 40:
        base = mix(hexrgb("#FFE08A"), base, d / 60)
    hill = 170 + 18 * math.sin(x / 40.0) + 8 * math.sin(x / 13.0 + 1)
    return over(base, mix(hexrgb("#F2A2A0"), hexrgb("#F7C4B8"), (y - hill) / 60), y, hill)


DUSK_STARS = points(11, 70)


def dusk(x, y):
    base = mix(hexrgb("#B8A6D9"), hexrgb("#E9E1F4"), y / BG_H)
    for sx, sy, s in DUSK_STARS:
        if sy < BG_H * 0.7 and abs(x - sx) + abs(y - sy) < 1 + 2 * s:
            return mix(base, (255, 255, 255), 0.9)
    if math.hypot(x - 80, y - 50) < 18 and math.hypot(x - 88, y - 45) > 16:
        return (255, 252, 235)
    return base


def graph(x, y):
    base = hexrgb("#FBFCF7")
    if x % 24 < 0.75 or y % 24 < 0.75:
        return mix(base, hexrgb("#7FB3D5"), 0.55)
    if x % 6 < 0.5 or y % 6 < 0.5:
        return mix(base, hexrgb("#7FB3D5"), 0.18)
    return base


def hills(x, y):
    base = mix(hexrgb("#BFE3F5"), hexrgb("#EEF8FB"), y / BG_H)
    far = 140 + 14 * math.sin(x / 50.0 + 2)
    near = 175 + 12 * math.sin(x / 35.0)
    base = over(base, hexrgb("#CFE8BE"), y, far)
    return over(base, mix(hexrgb("#A6D68F"), hexrgb("#C6E6A8"), (y - near) / 40), y, near)


def desert(x, y):
    base = mix(hexrgb("#FCE3B0"), hexrgb("#FFF6E3"), y / BG_H)
    if math.hypot(x - 80, y - 60) < 24:
        return hexrgb("#FFF1B8")
    dune1 = 150 + 20 * math.sin(x / 45.0 + 0.5)
    dune2 = 182 + 10 * math.sin(x / 28.0 + 2.5)
    return over(over(base, hexrgb("#F5D7A1"), y, dune1), hexrgb("#EFC88B"), y, dune2)


def ocean(x, y):
    base = mix(hexrgb("#CDEBF5"), hexrgb("#F3FAFC"), y / (BG_H * 0.6))
    sea = 130
    if y > sea:
        c = mix(hexrgb("#8CCBE0"), hexrgb("#5FB0CF"), (y - sea) / 86)
        if (y + 4 * math.sin(x / 12.0 + y / 7.0)) % 14 < 2:
            c = mix(c, (255, 255, 255), 0.5)
        return c
    return base


SNOW = points(23, 120)


def snow(x, y):
    base = mix(hexrgb("#D8E9F5"), hexrgb("#F7FBFE"), y / BG_H)
    ground = 185 + 6 * math.sin(x / 30.0)
    if y > ground - 1:
        return over(base, hexrgb("#FFFFFF"), y, ground)
    for sx, sy, s in SNOW:
        if (x - sx) ** 2 + (y - sy) ** 2 < 1 + 3 * s:
            return mix(base, (255, 255, 255), 0.95)
    return base


def candy(x, y):
    stripe = int((x + y) / 24) % 2
    return hexrgb("#FCE1EC") if stripe else hexrgb("#FFF4F8")


def lava(x, y):
    base = mix(hexrgb("#F7D6C9"), hexrgb("#FFF1EA"), y / BG_H)
    for i, (cx, cy, r) in enumerate(((60, 160, 50), (190, 190, 70), (330, 150, 45), (300, 40, 25), (110, 40, 20))):
        if math.hypot(x - cx, y - cy) < r:
            return mix(hexrgb("#F4B29C"), base, math.hypot(x - cx, y - cy) / r * 0.6)
    return base


PAINTERS = {"sky": sky, "sunset": sunset, "dusk": dusk, "graph": graph, "hills": hills, "desert": desert,
            "ocean": ocean, "snow": snow, "candy": candy, "lava": lava}


# ---------------------------------------------------------------- pencils

def pencil_pixel(style):
    """The pencil along the diagonal from the lower left (tip) to the upper right, outlined in ink."""
    ink = hexrgb("#1B1B1F")
    body = hexrgb(style.get("body", "#F2B134"))
    light = mix(body, (255, 255, 255), 0.35)
    wood = hexrgb("#F3D7A6")
    lead = hexrgb(style.get("lead", "#2B2D42"))
    ferrule = hexrgb("#B8C0C8")
    eraser = hexrgb(style.get("eraser", "#EB8FA5"))
    kind = style.get("kind", "pencil")
    half = 0.085  # half width, in units of the diagonal
    ax, ay = TIP, 1 - TIP
    bx, by = 0.9, 0.1
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length

    def colour(px, py):
        # t along the pencil from the tip (0) to its end (1); d across it.
        rx, ry = px - ax, py - ay
        t = (rx * ux + ry * uy) / length
        d = (-rx * uy + ry * ux) / length
        out = half * 0.22
        if kind == "quill":
            if t < 0 or t > 1:
                return None
            if t < 0.2:
                w = half * 0.55 * t / 0.2
                if abs(d) < w:
                    return lead if t < 0.06 else hexrgb("#C9A227")
                return ink if abs(d) < w + out else None
            w = half * 1.9 * math.sin(math.pi * min(1.0, (t - 0.2) / 0.8)) ** 0.7
            if abs(d) < half * 0.08 and t < 0.98:
                return hexrgb("#8A6D3B")
            if abs(d) < w:
                barb = int((t * 60 + abs(d) * 90)) % 4 == 0
                return hexrgb(style["body"]) if not barb else mix(hexrgb(style["body"]), ink, 0.25)
            return ink if abs(d) < w + out and t > 0.2 else None
        if t < 0 or t > 1:
            return None
        if t < 0.22:
            w = half * t / 0.22
            if abs(d) < w:
                return lead if t < 0.08 else wood
            return ink if abs(d) < w + out else None
        if abs(d) >= half + out:
            return None
        if abs(d) >= half or t > 0.985:
            return ink
        if t > 0.86:
            return eraser
        if t > 0.8:
            return ferrule if int(t * 200) % 3 else mix(ferrule, ink, 0.3)
        if kind == "stripes" and int((t * 14 + d * 12)) % 2:
            return hexrgb(style["stripe"])
        if kind == "band" and 0.7 < t < 0.76:
            return hexrgb(style["stripe"])
        return light if -half * 0.25 < d < half * 0.25 else body

    def pixel(x, y):
        acc = [0, 0, 0]
        hits = 0
        for i in range(3):
            for j in range(3):
                c = colour((x + (i + 0.5) / 3) / PENCIL, (y + (j + 0.5) / 3) / PENCIL)
                if c:
                    hits += 1
                    for k in range(3):
                        acc[k] += c[k]
        if not hits:
            return (0, 0, 0, 0)
        return (round(acc[0] / hits), round(acc[1] / hits), round(acc[2] / hits), round(255 * hits / 9))

    return pixel


# ---------------------------------------------------------------- icons (white, tinted by the image colour)

def coin_icon(x, y, size=96):
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c)
    gold, dark, shine = hexrgb("#F4B400"), hexrgb("#C98A00"), hexrgb("#FFE27A")
    if d > size * 0.47:
        a = max(0.0, 1 - (d - size * 0.47) * 2)
        return (*dark, round(255 * a))
    if d > size * 0.4:
        return (*dark, 255)
    # A raised "Q"-less face: a ring and a shine, so it reads as a coin at any size.
    if size * 0.27 < d < size * 0.33:
        return (*dark, 255)
    if x + y < size * 0.75 and d < size * 0.27:
        return (*shine, 255)
    return (*gold, 255)


def white_icon(test, size=96):
    def pixel(x, y):
        hits = sum(test(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        return (255, 255, 255, round(255 * hits / 16))
    return pixel



def shop_icon(x, y):
    # A shopping bag: the body and a handle.
    body = [(18, 36), (78, 36), (84, 86), (12, 86)]
    handle = 22 <= math.hypot(x - 48, y - 36) <= 30 and y <= 36
    return inside(body, x, y) or handle


def video_icon(x, y):
    screen = 10 <= x <= 86 and 20 <= y <= 76 and not (16 <= x <= 80 and 26 <= y <= 70)
    play = inside([(38, 32), (38, 64), (64, 48)], x, y)
    return screen or play


def main():
    out = []
    bg_dir = os.path.join(CONTENT, "shop", "backgrounds")
    pencil_dir = os.path.join(CONTENT, "shop", "pencils")
    os.makedirs(bg_dir, exist_ok=True)
    os.makedirs(pencil_dir, exist_ok=True)
    for item in BACKGROUNDS:
        paint = PAINTERS[item["painter"]]
        path = os.path.join(CONTENT, item["picture"])
        write_png(path, BG_W * BG_SCALE, BG_H * BG_SCALE,
                  lambda x, y, p=paint: (*p((x + 0.5) / BG_SCALE, (y + 0.5) / BG_SCALE), 255))
        out.append(path)
    for item in PENCILS:
        path = os.path.join(CONTENT, item["picture"])
        write_png(path, PENCIL, PENCIL, pencil_pixel(item))
        out.append(path)
    ui = os.path.join(CONTENT, "ui")
    write_png(os.path.join(ui, "icon_coin.png"), 96, 96, coin_icon)
    write_png(os.path.join(ui, "icon_shop.png"), 96, 96, white_icon(shop_icon))
    write_png(os.path.join(ui, "icon_video.png"), 96, 96, white_icon(video_icon))
    out += [os.path.join(ui, n) for n in ("icon_coin.png", "icon_shop.png", "icon_video.png")]
    for p in out:
        print("wrote", os.path.relpath(p, ROOT))


if __name__ == "__main__":
    main()
