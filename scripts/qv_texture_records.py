"""What the content scripts that draw textures share: the PNG file of an image, and the editor
data's texture record of it (QVEditorData.lua, "Textures"): size and average colour of its red,
green and blue, as the content manager's own decoding of the file gives them."""

import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, rows, width, height):
    """Writes the RGBA image of the PNG rows (a filter byte, then the pixels, top row first)."""
    png = (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           _chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + _chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


def print_record(name, rows, size, height=None):
    """rows: the PNG rows of a size x size RGBA image (a filter byte, then the pixels), or of a
    size x height one when the height is given."""
    height = size if height is None else height
    total = [0.0, 0.0, 0.0]
    stride = 1 + size * 4
    for y in range(height):
        for x in range(size):
            base = y * stride + 1 + x * 4
            for c in range(3):
                total[c] += rows[base + c] / 255.0
    count = size * height
    print('        ["%s"] = { Initialized = true, Name = "%s", Path = "%s", DimensionsX = %d, DimensionsY = %d,'
          % (name, name, name, size, height))
    print("            AverageColorX = %.4f, AverageColorY = %.4f, AverageColorZ = %.4f },"
          % (total[0] / count, total[1] / count, total[2] / count))
