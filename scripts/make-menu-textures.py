#!/usr/bin/env python3
"""Writes the texture the menus' solid tiles are drawn with into content/Data/Textures: white.png,
8 x 8 opaque white RGBA. The render side draws a tile of the style "MENU_RENDER_STYLE_SOLID" with
it, tinted by the tile's colour and alpha (the menus' dimmed view, their panels and buttons, the
loading screen).

The editor data's texture record of it (QVEditorData.lua, "Textures") is printed with --records."""
import os
import sys

from qv_texture_records import print_record, write_png

SIZE = 8
NAME = "white.png"


def main():
    rows = bytearray()
    for _ in range(SIZE):
        rows += b"\x00" + b"\xff\xff\xff\xff" * SIZE
    if "--records" in sys.argv:
        print_record(NAME, rows, SIZE)
        return
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Data", "Textures")
    write_png(os.path.join(folder, NAME), rows, SIZE, SIZE)


if __name__ == "__main__":
    main()
