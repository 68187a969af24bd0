#!/usr/bin/env python3
"""Writes the texture the menus' solid tiles are drawn with into content/Data/Textures: white.png,
8 x 8 opaque white RGBA. The render side draws a tile of the style "MENU_RENDER_STYLE_SOLID" with
it, tinted by the tile's colour and alpha (the menus' dimmed view, their panels and buttons, the
loading screen).

The editor data's texture record of it (QVEditorData.lua, "Textures") is printed with --records."""
import os
import struct
import sys
import zlib

from qv_texture_records import print_record

SIZE = 8
NAME = "white.png"


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = bytearray()
    for _ in range(SIZE):
        rows += b"\x00" + b"\xff\xff\xff\xff" * SIZE
    if "--records" in sys.argv:
        print_record(NAME, rows, SIZE)
        return
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Data", "Textures")
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    with open(os.path.join(folder, NAME), "wb") as file:
        file.write(png)


if __name__ == "__main__":
    main()
