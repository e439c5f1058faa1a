#!/usr/bin/env python3
"""Writes tests/fixtures/pictures/hostile/: small files that ask a picture decoder for far
more work or memory than their size suggests. Each must show nothing (or its image) at once.

Run: python3 scripts/make-hostile-pictures.py [folder]
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT = os.path.join(HERE, "..", "tests", "fixtures", "pictures", "hostile")


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows_given):
    """A PNG declaring width x height (8-bit RGBA) whose data holds only the first rows."""
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    raw = (b"\0" + b"\0" * (4 * width)) * rows_given
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


def icon(entries, data):
    """An icon file: entries of (width, height, bits, size, offset) and the data after the directory."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    for width, height, bits, size, offset in entries:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, size, offset)
    return out + data


def jpeg_head(width, height, progressive):
    """SOI, a flat quantisation table, a one-component frame and a DC table whose only code, "0",
    means "no change": every block of a scan costs one bit, and zero bits decode as blocks."""
    out = b"\xff\xd8"
    out += b"\xff\xdb" + struct.pack(">H", 67) + b"\x00" + b"\x01" * 64
    out += (b"\xff\xc2" if progressive else b"\xff\xc0") + struct.pack(">HBHHB", 11, 8, height, width, 1) + b"\x01\x11\x00"
    counts = bytes([1] + [0] * 15)
    out += b"\xff\xc4" + struct.pack(">H", 2 + 17 + 1) + b"\x00" + counts + b"\x00"
    if not progressive:
        out += b"\xff\xc4" + struct.pack(">H", 2 + 17 + 1) + b"\x10" + counts + b"\x00"
    return out


def dc_scan():
    return b"\xff\xda" + struct.pack(">HBBBBBB", 8, 1, 1, 0x00, 0, 0, 0)


def empty_scans_jpeg():
    # 8192 x 8192: a million blocks, each of hundreds of scans with no data at all.
    return jpeg_head(8192, 8192, True) + dc_scan() * 700 + b"\xff\xd9"


def truncated_progressive_jpeg():
    # The first DC scan's data stops after a few thousand of its million blocks.
    return jpeg_head(8192, 8192, True) + dc_scan() + b"\x00" * 2048


def icon_png_bomb():
    # Sides within 16,384, pixels four times 2^26: the size a PNG header alone tells.
    inner = png(16384, 16384, 4)
    return icon([(0, 0, 32, len(inner), 6 + 16)], inner)


def icon_of_65535_entries():
    # Every entry a 256-pixel image whose header no decoder takes (a bit count of 7), all
    # pointing at the same bytes: a reader trying each in turn tries 65,535.
    count = 65535
    offset = 6 + 16 * count
    broken = struct.pack("<IiiHHIIiiII", 40, 256, 512, 1, 7, 0, 0, 0, 0, 0, 0) + b"\0" * 24
    return icon([(0, 0, 7, len(broken), offset)] * count, broken)


def gif_many_frames():
    # 300 frames of 8192 x 8192, each with no more data than a clear and an end code.
    out = b"GIF89a" + struct.pack("<HHBBB", 8192, 8192, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
    frame = (b"\x21\xf9\x04\x00\x00\x00\x00\x00"
             + b"\x2c" + struct.pack("<HHHHB", 0, 0, 8192, 8192, 0)
             + b"\x02\x02\x4c\x01\x00")
    return out + frame * 300 + b"\x3b"


def tiff_named_bmp():
    # A plain 8 x 8 grey TIFF: not a kind the lists may name, whatever the file is called.
    entries = [(256, 3, 1, 8), (257, 3, 1, 8), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 8 + 2 + 12 * 9 + 4), (277, 3, 1, 1), (278, 3, 1, 8), (279, 4, 1, 64)]
    ifd = struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        ifd += struct.pack("<HHII", tag, kind, count, value)
    ifd += struct.pack("<I", 0)
    return b"II*\0" + struct.pack("<I", 8) + ifd + bytes(range(0, 256, 4))


def png_huge_header():
    return png(100000, 100000, 1)


FILES = {
    "empty-scans.jpg": empty_scans_jpeg,
    "truncated-progressive.jpg": truncated_progressive_jpeg,
    "png-bomb-in-icon.ico": icon_png_bomb,
    "entries-65535.ico": icon_of_65535_entries,
    "many-large-frames.gif": gif_many_frames,
    "tiff-named.bmp": tiff_named_bmp,
    "huge-header.png": png_huge_header,
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else DEFAULT
    os.makedirs(folder, exist_ok=True)
    for name, make in FILES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(make())


if __name__ == "__main__":
    main()
