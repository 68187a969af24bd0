#!/usr/bin/env python3
"""Writes the two panel textures of the player's HUD into content/Data/Textures:
HUDStatus.png and HUDEquipment.png, 128 x 32 RGBA each.

Each panel is a translucent dark blue plate with a light frame; the status panel has a bright
bar down its left end and the equipment panel one down its right end, on the side of the screen
they stand on (the status panel at the lower left, the equipment panel at the lower right). The
HUD's tiles write their text over them.

The editor data's texture records of the panels (QVEditorData.lua, "Textures") are printed with
--records."""
import os
import sys

from qv_texture_records import print_record, write_png

WIDTH = 128
HEIGHT = 32
FRAME = 2
BAR = 6
FILL = (18, 36, 64, 150)
EDGE = (150, 200, 240, 230)
ACCENT = (120, 230, 255, 240)

# Which end carries the accent bar: "left" or "right".
PANELS = {
    "HUDStatus.png": "left",
    "HUDEquipment.png": "right",
}


def make_rows(bar):
    """PNG rows (filter byte, then RGBA pixels), top row of the file first."""
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)
        for x in range(WIDTH):
            edge = y < FRAME or y >= HEIGHT - FRAME or x < FRAME or x >= WIDTH - FRAME
            accent = (bar == "left" and FRAME <= x < FRAME + BAR) or (bar == "right" and WIDTH - FRAME - BAR <= x < WIDTH - FRAME)
            rows.extend(EDGE if edge else ACCENT if accent else FILL)
    return bytes(rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    folder = arguments[0] if arguments else os.path.join(root, "content", "Data", "Textures")
    records = "--records" in sys.argv[1:]
    for name, bar in PANELS.items():
        rows = make_rows(bar)
        if records:
            print_record(name, rows, WIDTH, HEIGHT)
            continue
        write_png(os.path.join(folder, name), rows, WIDTH, HEIGHT)


if __name__ == "__main__":
    main()
