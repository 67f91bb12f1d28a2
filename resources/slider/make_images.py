#!/usr/bin/env python3
"""Writes the slider's default pictures and its pointing-hand cursor as PNG files.

Run from any folder: python3 make_images.py. The pictures are drawn here pixel by pixel so that
they can be reviewed and changed as text. Olive (128, 128, 0) is the slider's transparent
colour: the control leaves those pixels out when it draws. The cursor uses real transparency.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16-colour palette entries the pictures use.
COLOURS = {
    "O": (128, 128, 0, 255),  # olive: transparent in the slider
    "W": (255, 255, 255, 255),  # white highlight
    "L": (192, 192, 192, 255),  # light grey face
    "D": (128, 128, 128, 255),  # dark grey shadow
    "K": (0, 0, 0, 255),  # black
    " ": (0, 0, 0, 0),  # fully transparent (cursor only)
}


def write_png(name, rows, alpha=False):
    height = len(rows)
    width = len(rows[0])
    raw = bytearray()
    for row in rows:
        assert len(row) == width, (name, row)
        raw.append(0)  # no filter
        for ch in row:
            colour = COLOURS[ch]
            raw.extend(colour if alpha else colour[:3])
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name + ".png"), "wb") as out:
        out.write(png)


def transpose(rows):
    return ["".join(row[i] for row in rows) for i in range(len(rows[0]))]


def checkered(rows):
    """The pressed state: the light grey face becomes a white and light grey checkerboard."""
    return [
        "".join("W" if ch == "L" and (x + y) % 2 == 0 else ch for x, ch in enumerate(row))
        for y, row in enumerate(rows)
    ]


# Horizontal thumb state, 9 x 17, pointing down: white highlight on the top and left,
# dark grey shadow and black outline on the right and along the point.
THUMB_DOWN = (
    ["WWWWWWWWK"]
    + ["WLLLLLLDK"] * 12
    + [
        "OWLLLLDKO",
        "OOWLLDKOO",
        "OOOWDKOOO",
        "OOOOKOOOO",
    ]
)

# Horizontal ruler tile, 10 x 10: two transparent rows, the four-row sunken groove, four
# transparent rows.
GROOVE = [
    "DDDDDDDDDD",
    "DKKKKKKKKL",
    "DLLLLLLLLL",
    "WWWWWWWWWW",
]
RULER_H = ["O" * 10] * 2 + GROOVE + ["O" * 10] * 4

# Vertical ruler tile, 8 x 10: the groove turned upright with two transparent columns each side.
RULER_V = ["OO" + column + "OO" for column in transpose(GROOVE)]

# The pointing hand, black outline with a white fill; the hot spot is the tip of the index
# finger at (5, 0) (see sliderimages.cpp).
HAND = [
    "     KK          ",
    "    KWWK         ",
    "    KWWK         ",
    "    KWWK         ",
    "    KWWK         ",
    "    KWWKKK       ",
    "    KWWKWWKKK    ",
    "    KWWKWWKWWKK  ",
    " KK KWWKWWKWWKWK ",
    "KWWKKWWWWWWWWKWWK",
    "KWWWKWWWWWWWWWWWK",
    " KWWKWWWWWWWWWWWK",
    "  KWWWWWWWWWWWWWK",
    "  KWWWWWWWWWWWWK ",
    "   KWWWWWWWWWWWK ",
    "   KWWWWWWWWWWK  ",
    "    KWWWWWWWWWK  ",
    "    KWWWWWWWWWK  ",
    "    KKKKKKKKKKK  ",
]


def pad(rows, width, height):
    return [row.ljust(width) for row in rows] + [" " * width] * (height - len(rows))


def main():
    pressed = checkered(THUMB_DOWN)
    write_png("W95_HTB", [n + p for n, p in zip(THUMB_DOWN, pressed)])
    write_png("W95_HRL", RULER_H)
    thumb_right = transpose(THUMB_DOWN)
    write_png("W95_VTB", [n + p for n, p in zip(thumb_right, checkered(thumb_right))])
    write_png("W95_VRL", RULER_V)
    write_png("AD_HAND", pad(HAND, 32, 32), alpha=True)


if __name__ == "__main__":
    main()
