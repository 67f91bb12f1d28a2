#!/usr/bin/env python3
"""Draws the about box's product picture, about.png (128 x 128): a compact disc with its
rainbow sheen and a blue label. Only the standard library: every pixel is averaged from 4 x 4 samples."""
import math
import struct
import zlib

SIZE = 128
SAMPLES = 4
CX, CY = 64.0, 64.0
OUTER, LABEL, HOLE_RING, HOLE = 60.0, 26.0, 13.0, 7.0


def hue(h):
    """A soft rainbow colour for an angle share h in [0, 1)."""
    r = 0.5 + 0.5 * math.cos(2 * math.pi * (h + 0.00))
    g = 0.5 + 0.5 * math.cos(2 * math.pi * (h + 0.33))
    b = 0.5 + 0.5 * math.cos(2 * math.pi * (h + 0.67))
    return r, g, b


def sample(x, y):
    """Colour (r, g, b, a) in 0..1 at one point."""
    dx, dy = x - CX, y - CY
    r = math.hypot(dx, dy)
    if r > OUTER or r < HOLE:
        return 0.0, 0.0, 0.0, 0.0
    if r > OUTER - 1.5 or (HOLE_RING - 1.0 < r < HOLE_RING):
        return 0.35, 0.37, 0.42, 1.0  # rims
    if r < HOLE_RING:
        return 0.80, 0.82, 0.86, 0.55  # the clear hub
    angle = math.atan2(dy, dx) / (2 * math.pi)
    if r < LABEL:
        shade = 0.15 + 0.1 * (1 - r / LABEL)
        return 0.10, 0.22 + shade, 0.55 + shade, 1.0  # blue label
    # Silver with two rainbow sheens across the disc, brighter at the upper left.
    base = 0.72 + 0.18 * math.cos(2 * math.pi * (angle * 2 + 0.1))
    h = (angle * 2 + r / 90.0) % 1.0
    rr, gg, bb = hue(h)
    sheen = 0.35 * max(0.0, math.cos(4 * math.pi * angle + 1.0)) ** 2
    light = 1.0 - 0.25 * ((dx + dy) / (2 * OUTER) + 0.5)
    mix = lambda c: min(1.0, (base * (1 - sheen) + c * sheen) * light + 0.05)
    return mix(rr), mix(gg), mix(bb), 1.0


def main():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # no filter
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = sample(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                colour = [min(255, round(255 * c / acc[3])) for c in acc[:3]]
            else:
                colour = [0, 0, 0]
            row += bytes(colour + [round(255 * alpha)])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open("about.png", "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main()
