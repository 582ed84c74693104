#!/usr/bin/env python3
"""Writes the BMP reader's seed files into corpus/bmp/: one small image of each
layout the reader takes (1, 4, 8, 24 and 32 bits, the old core header, the
largest info header, top-down rows, bit fields).

    fuzz/MakeBmpSeeds.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "bmp")


def bmp(w, h, bpp, colours=0, header=40, top_down=False, bitfields=False):
    rows = []
    stride = ((w * bpp + 31) // 32) * 4
    for y in range(h):
        row = bytearray(stride)
        for x in range(w):
            v = (x * 7 + y * 3) % (colours if bpp <= 8 else 256)
            if bpp == 1:
                row[x // 8] |= v << (7 - x % 8)
            elif bpp == 4:
                row[x // 2] |= v << (4 if x % 2 == 0 else 0)
            elif bpp == 8:
                row[x] = v
            else:
                row[x * (bpp // 8):x * (bpp // 8) + 3] = bytes((v, 255 - v, (v * 5) % 256))
        rows.append(bytes(row))
    entry = 3 if header == 12 else 4
    palette = b"".join(bytes((i * 40 % 256, i * 90 % 256, i * 20 % 256, 0)[:entry])
                       for i in range(colours))
    masks = struct.pack("<III", 0xFF0000, 0xFF00, 0xFF) if bitfields and header == 40 else b""
    if header == 12:
        info = struct.pack("<IHHHH", 12, w, h, 1, bpp)
    else:
        info = struct.pack("<IiiHHIIiiII", header, w, -h if top_down else h, 1, bpp,
                           3 if bitfields else 0, len(rows) * stride, 2835, 2835,
                           colours if bpp <= 8 else 0, 0)
        if bitfields and header > 40:
            info += struct.pack("<III", 0xFF0000, 0xFF00, 0xFF)
        info = info.ljust(header, b"\0")
    off = 14 + len(info) + len(masks) + len(palette)
    pixels = b"".join(rows)
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + info + masks + palette + pixels


SEEDS = {
    "1bit.bmp": bmp(9, 3, 1, colours=2),
    "4bit.bmp": bmp(5, 3, 4, colours=16),
    "8bit-sheet.bmp": bmp(16, 16, 8, colours=16),
    "1bit-core.bmp": bmp(10, 2, 1, colours=2, header=12),
    "24bit-topdown.bmp": bmp(3, 2, 24, top_down=True),
    "24bit-v5.bmp": bmp(2, 2, 24, header=124),
    "32bit-bitfields.bmp": bmp(2, 2, 32, bitfields=True),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
