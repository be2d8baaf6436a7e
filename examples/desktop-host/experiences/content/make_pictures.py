#!/usr/bin/env python3
"""Draws the tour's pictures (small PNGs) into this folder: python3 make_pictures.py.

Each is a two-colour gradient with a disc and a stripe, so that a picture on screen is easy to
tell from an empty bubble or from another picture. Standard library only."""
import struct
import zlib
from pathlib import Path

WIDTH, HEIGHT = 120, 72

PICTURES = {
    "welcome.png": ((40, 110, 200), (120, 190, 250), (255, 210, 60)),
    "editor.png": ((30, 140, 90), (150, 220, 160), (250, 250, 250)),
    "share.png": ((150, 60, 170), (230, 160, 230), (255, 255, 255)),
    "badge.png": ((200, 120, 20), (255, 220, 120), (40, 40, 40)),
}


def pixel(x, y, start, end, mark):
    if (x - WIDTH * 0.62) ** 2 + (y - HEIGHT * 0.5) ** 2 < (HEIGHT * 0.3) ** 2:
        return mark
    if HEIGHT * 0.72 < y < HEIGHT * 0.8 and x < WIDTH * 0.45:
        return mark
    t = (x + y) / (WIDTH + HEIGHT)
    return tuple(round(a + (b - a) * t) for a, b in zip(start, end))


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(value for rgb in row for value in rgb) for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


for name, colours in PICTURES.items():
    rows = [[pixel(x, y, *colours) for x in range(WIDTH)] for y in range(HEIGHT)]
    (Path(__file__).parent / name).write_bytes(png(rows))
