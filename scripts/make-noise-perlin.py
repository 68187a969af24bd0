#!/usr/bin/env python3
"""Writes content/Data/Textures/NoisePerlin1.png: 128 x 128 tiling Perlin noise, four octaves,
grey in RGB with opaque alpha. Seeded, so every run writes the same file."""
import math
import os
import random
import struct
import sys
import zlib

SIZE = 128
OCTAVES = 4
SEED = 1


def gradients(period, rng):
    table = []
    for _ in range(period * period):
        angle = rng.random() * 2.0 * math.pi
        table.append((math.cos(angle), math.sin(angle)))
    return table


def fade(t):
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0)


def perlin(x, y, period, table):
    x0 = int(math.floor(x))
    y0 = int(math.floor(y))
    fx = x - x0
    fy = y - y0

    def dot(ix, iy, dx, dy):
        gx, gy = table[(iy % period) * period + (ix % period)]
        return gx * dx + gy * dy

    n00 = dot(x0, y0, fx, fy)
    n10 = dot(x0 + 1, y0, fx - 1.0, fy)
    n01 = dot(x0, y0 + 1, fx, fy - 1.0)
    n11 = dot(x0 + 1, y0 + 1, fx - 1.0, fy - 1.0)
    u = fade(fx)
    v = fade(fy)
    return (n00 * (1 - u) + n10 * u) * (1 - v) + (n01 * (1 - u) + n11 * u) * v


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "Data", "Textures", "NoisePerlin1.png")
    rng = random.Random(SEED)
    octaves = []
    for octave in range(OCTAVES):
        period = 4 << octave
        octaves.append((period, gradients(period, rng), 0.5 ** octave))
    total = sum(weight for _, _, weight in octaves)
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            value = 0.0
            for period, table, weight in octaves:
                value += weight * perlin(x * period / SIZE, y * period / SIZE, period, table)
            grey = max(0, min(255, int(round((value / total * 0.5 / 0.7071 + 0.5) * 255))))
            rows += bytes((grey, grey, grey, 255))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as file:
        file.write(png)


if __name__ == "__main__":
    main()
