#!/usr/bin/env python3
"""Draws the picker's icon and writes it as a .ico with 48, 32 and 16 pixel images at 32 bits per
pixel (BGRA with an alpha channel). Standard library only; the drawing is the icon's source.

The icon: a violet rounded square, the colour of the frame around texts that carry a string id,
with a white capital T and a small white dot below its right arm, a picked string.
"""
import struct
import sys

VIOLET = (124, 58, 237)
WHITE = (255, 255, 255)
SIZES = (48, 32, 16)
SAMPLES = 4  # per axis, for smooth edges


def rounded_square(x, y):
    """Inside the rounded square of the unit cell, with a margin and corner radius."""
    margin, radius = 0.04, 0.2
    low, high = margin + radius, 1 - margin - radius
    dx = max(low - x, 0, x - high)
    dy = max(low - y, 0, y - high)
    return dx * dx + dy * dy <= radius * radius


def letter(x, y):
    bar = 0.2 <= y <= 0.36 and 0.2 <= x <= 0.8
    stem = 0.36 <= y <= 0.82 and 0.41 <= x <= 0.59
    dot = (x - 0.72) ** 2 + (y - 0.7) ** 2 <= 0.085 ** 2
    return bar or stem or dot


def pixel(px, py, size):
    """Coverage-weighted colour of one pixel: (r, g, b, a)."""
    inside = white = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / size
            y = (py + (sy + 0.5) / SAMPLES) / size
            if rounded_square(x, y):
                inside += 1
                white += letter(x, y)
    if not inside:
        return 0, 0, 0, 0
    share = white / inside
    colour = [round(v * (1 - share) + w * share) for v, w in zip(VIOLET, WHITE)]
    return (*colour, round(255 * inside / SAMPLES ** 2))


def image(size):
    """A DIB as an icon holds it: header with doubled height, bottom-up BGRA rows, AND mask."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for py in reversed(range(size)):
        row = bytearray()
        for px in range(size):
            r, g, b, a = pixel(px, py, size)
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    mask_row = ((size + 31) // 32) * 4
    return header + b''.join(rows) + bytes(mask_row * size)


def icon():
    images = [image(size) for size in SIZES]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(images)


if __name__ == '__main__':
    with open(sys.argv[1], 'wb') as f:
        f.write(icon())
