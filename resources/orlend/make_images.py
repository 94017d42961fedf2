#!/usr/bin/env python3
"""Draws the station program's bitmaps as PNG files (run once; the PNGs are
committed). Numbers are the images' resource numbers."""
import math
import struct
import zlib


def png(path, w, h, pixel):
    rows = []
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            row.extend(pixel(x, y))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def lamp(path, rgb):
    def pixel(x, y):
        cx, cy, r = 7.5, 7.5, 6.8
        d = math.hypot(x - cx, y - cy)
        if d > r + 0.5:
            return (0, 0, 0, 0)
        alpha = int(255 * max(0.0, min(1.0, r + 0.5 - d)))
        # light from the upper left, dark rim
        hl = max(0.0, 1.0 - math.hypot(x - 5.5, y - 5.0) / 5.0)
        shade = 0.55 + 0.45 * (1 - d / r)
        c = [min(255, int(v * shade + 200 * hl * hl)) for v in rgb]
        if d > r - 1.0:
            c = [int(v * 0.45) for v in rgb]
        return (*c, alpha)

    png(path, 16, 16, pixel)


def glyph(path, inside):
    def pixel(x, y):
        if inside(x, y):
            return (0, 0, 0, 255)
        return (0, 0, 0, 0)

    png(path, 14, 14, pixel)


def tri(ax, ay, bx, by, cx, cy):
    def inside(x, y):
        px, py = x + 0.5, y + 0.5
        d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by)
        d2 = (px - cx) * (by - cy) - (bx - cx) * (py - cy)
        d3 = (px - ax) * (cy - ay) - (cx - ax) * (py - ay)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)

    return inside


def picture(path):
    w, h = 453, 294

    def pixel(x, y):
        # sky gradient, ground, a radar dish on a mast and a rising balloon
        if y > 230:
            return (70, 110, 60, 255)
        sky = (int(90 + 100 * y / 230), int(140 + 80 * y / 230), 235, 255)
        if math.hypot(x - 330, y - 60) < 14:
            return (235, 235, 235, 255)
        if 329 <= x <= 331 and 74 <= y <= 100:
            return (60, 60, 60, 255)
        if 326 <= x <= 334 and 100 <= y <= 110:
            return (200, 60, 40, 255)
        if 118 <= x <= 126 and 150 <= y <= 230:
            return (90, 90, 90, 255)
        dx, dy = x - 122, y - 140
        if dy < 0 and abs(math.hypot(dx, dy * 1.6) - 55) < 4 and dx > -50:
            return (220, 220, 220, 255)
        if 100 <= x <= 145 and 145 <= y <= 152:
            return (110, 110, 110, 255)
        return sky

    png(path, w, h, pixel)


lamp("135.png", (150, 150, 150))
lamp("136.png", (40, 200, 40))
lamp("141.png", (240, 210, 30))
lamp("138.png", (220, 30, 30))
glyph("137.png", tri(7, 2, 2, 11, 12, 11))    # up
glyph("139.png", tri(2, 3, 12, 3, 7, 12))     # down
glyph("140.png", tri(2, 7, 11, 2, 11, 12))    # left
glyph("133.png", tri(12, 7, 3, 2, 3, 12))     # right
glyph("132.png", lambda x, y: (6 <= x <= 7 and 2 <= y <= 11) or (2 <= x <= 11 and 6 <= y <= 7))  # plus
glyph("134.png", lambda x, y: 2 <= x <= 11 and 6 <= y <= 7)  # minus
picture("131.png")
