#!/usr/bin/env python3
"""Draws the programs' icon, gamelib.ico: a figure on a stage, at 16, 32, 48 and 64 pixels.

Run it to change the icon; the build uses the committed file. Usage: make_icon.py OUTPUT.ico
"""
import struct
import sys

BACKGROUND = (0x2B, 0x4A, 0x8C)
STAGE = (0xF2, 0xA9, 0x3B)
FIGURE = (0xFF, 0xFF, 0xFF)


def shape_at(x, y):
    """The colour at (x, y) in the unit square (y down), or None outside the rounded square."""
    corner = 0.18
    cx = min(max(x, corner), 1 - corner)
    cy = min(max(y, corner), 1 - corner)
    if (x - cx) ** 2 + (y - cy) ** 2 > corner**2:
        return None
    if (x - 0.5) ** 2 + (y - 0.27) ** 2 < 0.11**2:
        return FIGURE  # head
    if 0.40 <= y <= 0.74 and abs(x - 0.5) < 0.07 + (y - 0.40) * 0.45:
        return FIGURE  # body
    if 0.78 <= y <= 0.88 and 0.12 <= x <= 0.88:
        return STAGE
    return BACKGROUND


def image(size, samples=4):
    """Rows bottom-up of BGRA pixels, each averaged over samples x samples points."""
    rows = []
    for row in reversed(range(size)):
        line = bytearray()
        for column in range(size):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    colour = shape_at((column + (sx + 0.5) / samples) / size,
                                      (row + (sy + 0.5) / samples) / size)
                    if colour is not None:
                        total[0] += colour[2]
                        total[1] += colour[1]
                        total[2] += colour[0]
                        total[3] += 255
            count = samples * samples
            alpha = total[3] // count
            if alpha == 0:
                line += b"\0\0\0\0"
            else:
                line += bytes([total[0] * 255 // total[3], total[1] * 255 // total[3],
                               total[2] * 255 // total[3], alpha])
        rows.append(bytes(line))
    return b"".join(rows)


def icon_entry(size):
    """A 32-bit DIB with an all-clear AND mask, as icon files hold them."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    mask_row = ((size + 31) // 32) * 4
    return header + image(size) + b"\0" * (mask_row * size)


def main():
    sizes = [16, 32, 48, 64]
    entries = [icon_entry(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, entries):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as file:
        file.write(out + b"".join(entries))


main()
