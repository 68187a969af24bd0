#!/usr/bin/env python3
"""Writes the textures of the default planet terrain set into content/Data/Textures:
Terrain_Rock.png, Terrain_Sand.png, Terrain_Snow.png and Terrain_Grass.png, 64 x 64 RGBA each,
and Terrain_Planet.png, the set's planet texture seen from afar.

Each texture is a base colour modulated by tileable value noise (a few octaves on a lattice
that wraps at the image edge), so the terrain pass can repeat it without seams. Seeded, so
every run writes the same files. The set itself ("Default" in content/Scripts/Data/
QVEditorData.lua, category PlanetTerrains) names these files; the texture records there
("Textures", so the set's names are known before the texture folder is scanned) are printed
by this script with --records."""
import os
import random
import struct
import sys
import zlib

from qv_texture_records import print_record

SIZE = 64
SEED = 11

# name -> (base colour, contrast of the noise, lowest lattice period in texels)
TERRAINS = {
    "Rock": ((112, 104, 96), 0.45, 8),
    "Sand": ((204, 182, 128), 0.20, 16),
    # Snow keeps drifts and crust of its own: with much less contrast the polar ground around
    # the start site reads as a flat colour; with much more its tiling shows.
    "Snow": ((236, 240, 248), 0.22, 16),
    "Grass": ((72, 118, 52), 0.35, 8),
    "Planet": ((96, 110, 80), 0.50, 4),
}


def chunk(kind, data):
    """One PNG chunk: length, kind, data and the CRC of kind and data."""
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def tileable_noise(rng, period):
    """Value noise in [0, 1] over SIZE x SIZE that wraps at the edges, lattice period texels."""
    cells = SIZE // period
    lattice = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def sample(x, y):
        gx, gy = x / period, y / period
        x0, y0 = int(gx) % cells, int(gy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        fx, fy = gx - int(gx), gy - int(gy)
        # Smooth interpolation between the lattice values.
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        top = lattice[y0][x0] + (lattice[y0][x1] - lattice[y0][x0]) * sx
        bottom = lattice[y1][x0] + (lattice[y1][x1] - lattice[y1][x0]) * sx
        return top + (bottom - top) * sy

    return sample


def make_texture(rng, colour, contrast, period):
    octaves = []
    p = period
    while p >= 2 and len(octaves) < 4:
        octaves.append(tileable_noise(rng, p))
        p //= 2
    pixels = bytearray()
    for y in range(SIZE):
        pixels.append(0)  # PNG filter: none
        for x in range(SIZE):
            value, weight, total = 0.0, 1.0, 0.0
            for octave in octaves:
                value += octave(x, y) * weight
                total += weight
                weight *= 0.5
            shade = 1.0 + contrast * (value / total - 0.5) * 2.0
            for channel in colour:
                pixels.append(max(0, min(255, int(round(channel * shade)))))
            pixels.append(255)
    return bytes(pixels)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    folder = arguments[0] if arguments else os.path.join(root, "content", "Data", "Textures")
    records = "--records" in sys.argv[1:]
    if records:
        folder = os.path.join(root, "content", "Data", "Textures")
    rng = random.Random(SEED)
    for name, (colour, contrast, period) in TERRAINS.items():
        rows = make_texture(rng, colour, contrast, period)
        if records:
            print_record("Terrain_" + name + ".png", rows, SIZE)
            continue
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(rows, 9))
        png += chunk(b"IEND", b"")
        with open(os.path.join(folder, "Terrain_" + name + ".png"), "wb") as out:
            out.write(png)


if __name__ == "__main__":
    main()
