#!/usr/bin/env python3
"""Draws the picture on the left of the installer's finish page: Corvel's icon in white on its accent blue, as a
164 x 314 bitmap (the size the page shows), instead of NSIS's stock picture.

usage: wizard_bitmap.py ICON.png OUT.bmp     (ICON.png: the icon as rsvg-convert draws it, 8-bit RGBA)"""

import struct
import sys
import zlib

WIDTH, HEIGHT = 164, 314
BACKGROUND = (0x3B, 0x82, 0xF6)
FOREGROUND = (0xFF, 0xFF, 0xFF)


def read_alpha(path):
    """The alpha channel of a non-interlaced 8-bit RGBA PNG, as rows of bytes."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"wizard_bitmap.py: {path} is no PNG")
    position, compressed, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack_from(">I4s", data, position)
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">2I5B", body)
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if (depth, colour_type, interlace) != (8, 6, 0):
        sys.exit(f"wizard_bitmap.py: {path} is not 8-bit RGBA without interlacing")
    raw = zlib.decompress(compressed)
    stride, pixel = width * 4, 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - pixel] if x >= pixel else 0
            up = previous[x]
            up_left = previous[x - pixel] if x >= pixel else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - up_left
                nearest = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                              (abs(estimate - up_left), 2, up_left))[2]
                row[x] = (row[x] + nearest) & 0xFF
        rows.append(bytes(row[3::4]))
        previous = row
    return rows


def main():
    icon = read_alpha(sys.argv[1])
    size = len(icon)
    left, top = (WIDTH - size) // 2, HEIGHT // 3 - size // 2
    padding = (4 - WIDTH * 3 % 4) % 4
    pixels = bytearray()
    for y in reversed(range(HEIGHT)):  # a bitmap's rows go from the bottom up, each pixel blue, green, red
        for x in range(WIDTH):
            inside = 0 <= y - top < size and 0 <= x - left < size
            alpha = icon[y - top][x - left] if inside else 0
            pixels += bytes(round(b + (f - b) * alpha / 255) for b, f in zip(BACKGROUND[::-1], FOREGROUND[::-1]))
        pixels += b"\0" * padding
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(sys.argv[2], "wb") as out:
        out.write(header + info + pixels)


if __name__ == "__main__":
    main()
