#!/usr/bin/env python3
"""Writes the six tiles the inventory grid textures are assembled from into content/Data/Textures:
InventoryGrid_0.png, _1, _2, _2a, _3 and _4, 30 x 30 RGBA each.

A tile is drawn for an occupied square of an item's footprint according to its occupied
neighbours: _0 has all four, _1 three, _2 two at a corner, _2a two opposite each other, _3 one
and _4 none. Each tile is a translucent fill with a light frame on the sides that have no
neighbour, as the tile lies unturned: _1 is open below, left and right (framed above); _2 is
framed above and on the left; _2a above and below; _3 everywhere but below; _4 all round. The
grid textures turn the tiles in quarter turns to fit each square, so the frame outlines the
item's whole shape.

"Above" is the side towards the next row of the footprint, which the engine keeps as the top
row of the file (four-channel images are read bottom row first).

The editor data's texture records of the tiles (QVEditorData.lua, "Textures") are printed with
--records."""
import os
import sys

from qv_texture_records import print_record, write_png

SIZE = 30
FRAME = 3
FILL = (40, 70, 110, 150)
EDGE = (190, 215, 240, 255)

# The framed sides of each tile, unturned: up, down, left, right.
TILES = {
    "0": (False, False, False, False),
    "1": (True, False, False, False),
    "2": (True, False, True, False),
    "2a": (True, True, False, False),
    "3": (True, False, True, True),
    "4": (True, True, True, True),
}


def make_rows(framed):
    """PNG rows (filter byte, then RGBA pixels), top row of the file first."""
    up, down, left, right = framed
    rows = bytearray()
    for row in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            edge = ((up and row < FRAME) or (down and row >= SIZE - FRAME) or (left and x < FRAME)
                    or (right and x >= SIZE - FRAME))
            rows.extend(EDGE if edge else FILL)
    return bytes(rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    folder = arguments[0] if arguments else os.path.join(root, "content", "Data", "Textures")
    records = "--records" in sys.argv[1:]
    for suffix, framed in TILES.items():
        name = "InventoryGrid_" + suffix + ".png"
        rows = make_rows(framed)
        if records:
            print_record(name, rows, SIZE)
            continue
        write_png(os.path.join(folder, name), rows, SIZE, SIZE)


if __name__ == "__main__":
    main()
