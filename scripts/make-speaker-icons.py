#!/usr/bin/env python3
"""Draws the theme's speaker icons: a loudspeaker cabinet seen from the
front, a tweeter above a woofer, as 32 x 32 PNG files with alpha. The plain
icon has a dark grey cabinet, the selected one a deep blue that stands out
both on white and on the plan's highlight.

    scripts/make-speaker-icons.py [FOLDER]

FOLDER defaults to speaker/app/resources/icons. The files are kept in the
repository; run this again only to change the pictures.
"""

import os
import struct
import sys
import zlib

SIZE = 32
SAMPLES = 8  # per pixel and axis: the edges are smoothed by coverage

DRIVER_RIM = (0xD9, 0xDE, 0xE5)
DRIVER_CONE = (0x5A, 0x62, 0x6E)
DUST_CAP = (0xC4, 0xCB, 0xD4)


def rounded_box(left, top, right, bottom, radius):
    def inside(x, y):
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return left <= x <= right and top <= y <= bottom and (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    return inside


def disc(x0, y0, radius):
    return lambda x, y: (x - x0) ** 2 + (y - y0) ** 2 <= radius ** 2


def picture(cabinet, edge):
    """The shapes from back to front, each with its colour."""
    return [
        (rounded_box(5.5, 1.5, 26.5, 30.5, 3.5), edge),
        (rounded_box(6.5, 2.5, 25.5, 29.5, 2.5), cabinet),
        (disc(16, 8.5, 3.6), DRIVER_RIM),
        (disc(16, 8.5, 1.8), DRIVER_CONE),
        (disc(16, 20.5, 7.4), DRIVER_RIM),
        (disc(16, 20.5, 5.9), DRIVER_CONE),
        (disc(16, 20.5, 2.2), DUST_CAP),
    ]


def render(shapes):
    """RGBA rows: each pixel the mean of its samples, each sample the
    frontmost shape that covers it (or nothing)."""
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            red = green = blue = covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None
                    for inside, fill in shapes:
                        if inside(x, y):
                            colour = fill
                    if colour:
                        red, green, blue, covered = red + colour[0], green + colour[1], blue + colour[2], covered + 1
            if covered:
                row += bytes((red // covered, green // covered, blue // covered,
                              covered * 255 // (SAMPLES * SAMPLES)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        file.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        file.write(chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "speaker", "app", "resources", "icons")
    os.makedirs(folder, exist_ok=True)
    icons = {
        "speaker.png": ((0x3A, 0x40, 0x49), (0x22, 0x26, 0x2C)),
        "speaker-selected.png": ((0x23, 0x64, 0xB8), (0x14, 0x3F, 0x78)),
    }
    for name, (cabinet, edge) in icons.items():
        write_png(os.path.join(folder, name), render(picture(cabinet, edge)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
