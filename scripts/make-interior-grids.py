#!/usr/bin/env python3
"""Writes the default content's interior grid files (content/Data/Interiors/*.qvi).

An interior grid file is the hand-drawn form of an interior map: one storey drawn as rows of
characters, north row first, one character per 2 x 2 m cell, then the blocks that give each cell
its tileset and ceiling decoration, put doors on cell edges and place objects. The rows are the
drawing; this script only writes the blocks out in the order the reader takes them (every cell
row by row from the north, every grid corner from the north-west), which is long and easy to get
wrong by hand.

Cell characters: "." empty, "o" a room cell without walls, and the digits close the walls on the
sides where they lie on a numeric keypad (7 8 9 the north, 1 2 3 the south, 4 west, 6 east). The
reader keeps the 2 x 2 cells round the grid's origin (the middle of the south edge) for the
entrance: the entrance map of the building is merged there.

Usage: scripts/make-interior-grids.py [output folder]   (default: content/Data/Interiors)
"""

import os
import sys

# The version of the text object frame that marks a grid file (anything below 6): 5, the last
# grid layout, which has three values after the rows (a flag, a text and a number; read and
# ignored) and an identifier after each entity.
GRID_FILE_VERSION = 5

# The depot east of the start (QVDepot.lua): one L-shaped store room north of the entrance room.
# The room's arm turns north at its west end, so its outline has an inner corner where the arm's
# east wall meets the room's north wall: the construction covers that wall vertex with a cap.
# A door in the room's south wall, west of the middle, leads into the entrance room (the two
# cells round the origin, x 2 and 3 of the two southmost rows); a crate stands at the room's east
# end.
DEPOT = {
    "name": "Depot.qvi",
    "rows": [
        "79....",
        "4o8889",
        "122223",
        "......",
        "......",
    ],
    "tileset": "Engineering",
    # Doors on a cell's south edge: (x, y) of the cell, y counted from the south row.
    "south_doors": [(2, 2)],
    # Objects: type, position in metres of the interior's frame (the origin at the middle of the
    # grid's south edge, on the floor), rotation.
    "entities": [("Crate", (5.0, 7.0, 0.5), (0.0, 0.0, 0.0))],
}


def number(value):
    text = f"{value:.6f}".rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def grid_file(layout):
    rows = layout["rows"]
    depth = len(rows)
    width = max(len(row) for row in rows)
    lines = ["QVG", str(GRID_FILE_VERSION), "START OBJECT", "INTERIOR", str(depth)]
    lines += rows
    lines += ["false", "", "0"]
    # The cells' tilesets and decorations, row by row from the north.
    lines.append("TILESETS")
    for row in rows:
        for x in range(width):
            cell = row[x] if x < len(row) else "."
            lines.append(layout["tileset"] if cell not in ". " else "NULL STRING")
    lines.append("DECORATIONS")
    lines += ["NONE"] * (width * depth)
    # Per grid corner, from the north-west: the doors on the west edge, the south edge and the
    # diagonal of the cell whose south-west corner it is.
    lines.append("DOORS")
    doors = set(layout["south_doors"])
    next_id = 1
    for y in range(depth, -1, -1):
        for x in range(width + 1):
            south = 0
            if (x, y) in doors:
                south = next_id
                next_id += 1
            lines += ["0", str(south), "0"]
    lines.append("ENTITIES")
    lines.append(str(len(layout["entities"])))
    for entity_id, (kind, position, rotation) in enumerate(layout["entities"], start=1):
        lines.append(kind)
        lines += [number(v) for v in position]
        lines += [number(v) for v in rotation]
        lines += ["0", "0", "0"]
        lines.append(str(entity_id))
    return "\r\n".join(lines) + "\r\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "Data", "Interiors")
    os.makedirs(folder, exist_ok=True)
    for layout in (DEPOT,):
        path = os.path.join(folder, layout["name"])
        with open(path, "w", newline="") as out:
            out.write(grid_file(layout))
        print(path)


if __name__ == "__main__":
    main()
