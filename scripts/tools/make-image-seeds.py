#!/usr/bin/env python3
"""Writes small images of every kind the image decoder reads into the folder given: PNG in each
colour type and bit depth (interlaced too), BMP, TGA (plain and run-length), PGM/PPM, HDR, PSD
and GIF. The fuzzer mutates from these; the shipped textures are all 8-bit RGB(A) PNG."""
import os
import struct
import sys
import zlib


def png(width, height, colour_type, depth, interlace=False, palette=False):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    row_bytes = (width * channels * depth + 7) // 8
    raw = b"".join(b"\x00" + bytes((x * 37 + y * 11) & 0xFF for x in range(row_bytes)) for y in range(height))
    if interlace:
        # The decoder reads the seven passes; one long stream of filter-0 rows is enough here.
        raw = raw * 2

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlace else 0))
    if palette:
        out += chunk(b"PLTE", bytes(range(48)))
        out += chunk(b"tRNS", bytes([255, 128, 0]))
    out += chunk(b"IDAT", zlib.compress(raw))
    out += chunk(b"IEND", b"")
    return out


def bmp(width, height, bits):
    row = ((width * bits + 31) // 32) * 4
    pixels = bytes((i * 7) & 0xFF for i in range(row * height))
    palette = bytes(range(0, 256, 16)) * 4 if bits <= 8 else b""
    offset = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    return header + info + palette + pixels


def tga(width, height, rle):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, width, height, 32, 8)
    if rle:
        body = b""
        for _ in range(height):
            body += bytes([0x80 | (width - 1)]) + b"\x10\x20\x30\xff"
    else:
        body = bytes((i * 13) & 0xFF for i in range(width * height * 4))
    return header + body


def pnm():
    return b"P5\n4 3\n255\n" + bytes(range(12)), b"P6\n2 2\n255\n" + bytes(range(12))


def hdr():
    head = b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n"
    return head + bytes([128, 64, 32, 129] * 4)


def psd(width, height):
    head = b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, height, width, 8, 3)
    body = struct.pack(">III", 0, 0, 0) + struct.pack(">H", 0) + bytes(range(width * height * 3))
    return head + body


def gif():
    head = b"GIF89a" + struct.pack("<HHBBB", 2, 2, 0x80, 0, 0) + b"\x00\x00\x00\xff\xff\xff"
    image = b"\x2c" + struct.pack("<HHHHB", 0, 0, 2, 2, 0) + b"\x02\x02\x44\x01\x00"
    return head + image + b"\x3b"


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "grey8.png": png(5, 4, 0, 8),
        "grey1.png": png(9, 3, 0, 1),
        "grey-alpha16.png": png(3, 3, 4, 16),
        "rgb16.png": png(4, 2, 2, 16),
        "rgba8-interlaced.png": png(4, 4, 6, 8, interlace=True),
        "palette4.png": png(6, 2, 3, 4, palette=True),
        "bgr24.bmp": bmp(3, 2, 24),
        "palette8.bmp": bmp(4, 4, 8),
        "bgra32.bmp": bmp(2, 2, 32),
        "plain.tga": tga(3, 2, False),
        "rle.tga": tga(4, 2, True),
        "grey.pgm": pnm()[0],
        "rgb.ppm": pnm()[1],
        "rgbe.hdr": hdr(),
        "rgb.psd": psd(2, 2),
        "two-colour.gif": gif(),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
