#!/usr/bin/env python3
"""Writes the six faces of the default skybox into content/Data/Textures:
Tolvar_Skybox_Top.png, _Left, _Front, _Right, _Back and _Bottom, 256 x 256 RGBA each.

The sky is a night blue that darkens towards the top and the bottom of the cube, with a few
hundred stars placed by direction (so they line up across the cube's edges). Seeded, so every
run writes the same files."""
import math
import os
import random
import struct
import sys
import zlib

SIZE = 256
SEED = 7
STARS = 600

# Face name -> (origin corner, s direction, t direction) of the face's texel grid on the unit
# cube, in engine axes (x right, y forward, z up), as the skybox quads place them.
FACES = {
    "Top": ((-1, 1, 1), (1, 0, 0), (0, -1, 0)),
    "Left": ((-1, -1, -1), (0, 1, 0), (0, 0, 1)),
    "Front": ((-1, 1, -1), (1, 0, 0), (0, 0, 1)),
    "Right": ((1, 1, -1), (0, -1, 0), (0, 0, 1)),
    "Back": ((1, -1, -1), (-1, 0, 0), (0, 0, 1)),
    "Bottom": ((-1, -1, -1), (1, 0, 0), (0, 1, 0)),
}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, pixels):
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            rows.extend(pixels[y * SIZE + x])
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def normalise(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / length, v[1] / length, v[2] / length)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "Data", "Textures")
    rng = random.Random(SEED)
    stars = []
    for _ in range(STARS):
        direction = normalise((rng.gauss(0, 1), rng.gauss(0, 1), rng.gauss(0, 1)))
        stars.append((direction, 0.5 + 0.5 * rng.random()))
    for name, (origin, s_axis, t_axis) in FACES.items():
        pixels = []
        for t in range(SIZE):
            for s in range(SIZE):
                u = 2.0 * (s + 0.5) / SIZE
                v = 2.0 * (t + 0.5) / SIZE
                point = tuple(origin[i] + s_axis[i] * u + t_axis[i] * v for i in range(3))
                direction = normalise(point)
                horizon = 1.0 - abs(direction[2])
                red = 6 + 18 * horizon
                green = 10 + 30 * horizon
                blue = 28 + 60 * horizon
                # A texel shows the stars whose direction falls inside it.
                texel = 2.0 / SIZE
                for star, brightness in stars:
                    dot = star[0] * direction[0] + star[1] * direction[1] + star[2] * direction[2]
                    if dot > 1.0 - texel * texel:
                        red = green = blue = 255 * brightness
                pixels.append((int(min(red, 255)), int(min(green, 255)), int(min(blue, 255)), 255))
        write_png(os.path.join(folder, "Tolvar_Skybox_" + name + ".png"), pixels)


if __name__ == "__main__":
    main()
