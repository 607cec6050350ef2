"""Writes 8-bit RGBA or RGB PNG files, with the standard library only. Every picture generator uses it."""
import struct
import zlib

COLOUR_TYPES = {3: 2, 4: 6}  # channels -> PNG colour type (RGB, RGBA)


def png_bytes(w, h, data, channels=4):
    """The PNG of `data`: h rows top to bottom, w * channels bytes each, no filter bytes."""
    stride = w * channels
    raw = b"".join(b"\x00" + data[y * stride:(y + 1) * stride] for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", w, h, 8, COLOUR_TYPES[channels], 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def save_png(path, w, h, data, channels=4):
    with open(path, "wb") as f:
        f.write(png_bytes(w, h, data, channels))


def write_png(path, w, h, pixel):
    """An RGBA picture from pixel(x, y) -> (r, g, b, a)."""
    save_png(path, w, h, b"".join(bytes(pixel(x, y)) for y in range(h) for x in range(w)))


def inside(poly, x, y):
    """Whether (x, y) lies inside the polygon `poly` (a list of points), by the even-odd rule."""
    c = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c
