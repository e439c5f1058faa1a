#!/usr/bin/env python3
"""Generated catalogues and pictures for the benchmark.

  make_catalogue.py catalogue STAGE CATEGORIES
      Writes STAGE/ini/ItemList.ini and STAGE/ini/run1.ini .. runN.ini (GBK, CR LF) with 24
      entries per category, and one icon file of its own for each category and each entry
      in STAGE/icon: c{k}.ico and e{k}_{i}.ico. No two pictures have the same pixels.
  make_catalogue.py icon PATH N
      Writes the icon file of kind and colours N (for in-process timings).
  make_catalogue.py bmp PATH WIDTH HEIGHT
      A 24-bit bitmap of that size.
  make_catalogue.py jpeg PATH WIDTH HEIGHT
      A photo of that size (smooth colour with grain, as a camera gives), JPEG quality 90,
      made by ImageMagick's convert.

Icons are what real catalogues hold: several images per file from 16 to 256 pixels,
32-bit colour with an alpha channel, the 256-pixel image PNG-compressed (as icon editors
store it), with noise in the lowest bit so the PNG data is of realistic size. Pictures share
one of 64 colour schemes and each has a band of 16 rows with noise of its own, so no two
have the same pixels. The kinds rotate:
  0: 16, 32, 48 bitmaps and a 256 PNG      (8 in 20)
  1: 16, 32 bitmaps                         (6 in 20)
  2: a 256 PNG only                         (3 in 20)
  3: 16, 24, 32, 48, 64, 128 bitmaps        (3 in 20)
"""
import pathlib
import random
import struct
import subprocess
import sys
import zlib

KINDS = [0] * 8 + [1] * 6 + [2] * 3 + [3] * 3
SIZES = {0: [(16, 'bmp'), (32, 'bmp'), (48, 'bmp'), (256, 'png')],
         1: [(16, 'bmp'), (32, 'bmp')],
         2: [(256, 'png')],
         3: [(16, 'bmp'), (24, 'bmp'), (32, 'bmp'), (48, 'bmp'), (64, 'bmp'), (128, 'bmp')]}


VARIANTS = 64   # colour schemes; each picture also has a noise band of its own
BAND_ROWS = 16  # rows per band (and per separately compressed piece of a PNG)


def base_rows(side, variant):
    """Rows of BGRA bytes, top first: a tile in a vertical gradient with a square of
    another colour and a transparent margin."""
    rng = random.Random(variant * 7919 + 17)
    top, bottom, mark = [tuple(rng.randrange(1, 255) for _ in range(3)) for _ in range(3)]
    margin = max(1, side // 16)
    inner = side - 2 * margin
    mark_from = margin + inner // 4 + (variant % 5) * inner // 20
    mark_to = mark_from + inner // 3
    clear = b'\0\0\0\0'
    out = []
    for y in range(side):
        if y < margin or y >= side - margin:
            out.append(clear * side)
            continue
        t = (y - margin) / max(1, inner - 1)
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        fill = bytes([c[2], c[1], c[0], 255])
        if mark_from <= y < mark_to:
            m = bytes([mark[2], mark[1], mark[0], 255])
            body = fill * (mark_from - margin) + m * (mark_to - mark_from) + fill * (side - margin - mark_to)
        else:
            body = fill * inner
        out.append(clear * margin + body + clear * margin)
    return out


def noisy(row, side, rng):
    """The row with noise in the lowest bit of each colour channel of its opaque part."""
    margin = max(1, side // 16)
    mask = int.from_bytes(bytes([1, 1, 1, 0]) * (side - 2 * margin), 'little')
    inner = row[4 * margin:4 * (side - margin)]
    if not inner.strip(b'\0'):
        return row
    noise = int.from_bytes(rng.randbytes(len(inner)), 'little') & mask
    inner = (int.from_bytes(inner, 'little') ^ noise).to_bytes(len(inner), 'little')
    return row[:4 * margin] + inner + row[4 * (side - margin):]


_shared = {}


def shared_rows(side, variant):
    """A variant's rows with noise everywhere (shared by the pictures of that variant)."""
    key = (side, variant)
    if key not in _shared:
        rng = random.Random(variant * 104729 + side)
        _shared[key] = [noisy(row, side, rng) for row in base_rows(side, variant)]
    return _shared[key]


def rows(side, n):
    """Picture n: its variant's rows with one band of rows given noise of its own, so no two
    pictures have the same pixels. Returns the rows and the band's first row."""
    variant = n % VARIANTS
    out = list(shared_rows(side, variant))
    band = BAND_ROWS * ((n // VARIANTS) % max(1, side // BAND_ROWS)) if side >= BAND_ROWS else 0
    rng = random.Random(n)
    base = base_rows_cached(side, variant)
    for y in range(band, min(side, band + BAND_ROWS)):
        out[y] = noisy(base[y], side, rng)
    return out, band


_base = {}


def base_rows_cached(side, variant):
    key = (side, variant)
    if key not in _base:
        _base[key] = base_rows(side, variant)
    return _base[key]


def _raw_png_rows(rows_bgra):
    out = []
    for row in rows_bgra:
        rgba = bytearray(row)
        rgba[0::4], rgba[2::4] = row[2::4], row[0::4]  # BGRA to RGBA
        out.append(b'\0' + bytes(rgba))
    return out


def _deflate_piece(data):
    # A piece compressed on its own and ended with a full flush: pieces concatenate into
    # one valid stream, so a picture recompresses only the piece that is its own.
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush(zlib.Z_FULL_FLUSH)


_pieces = {}


def png(side, n):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    variant = n % VARIANTS
    key = (side, variant)
    if key not in _pieces:
        raw = _raw_png_rows(shared_rows(side, variant))
        _pieces[key] = [(b''.join(raw[y:y + BAND_ROWS]), _deflate_piece(b''.join(raw[y:y + BAND_ROWS])))
                        for y in range(0, side, BAND_ROWS)]
    pieces = list(_pieces[key])
    picture, band = rows(side, n)
    own = b''.join(_raw_png_rows(picture[band:band + BAND_ROWS]))
    pieces[band // BAND_ROWS] = (own, _deflate_piece(own))
    raw = b''.join(p[0] for p in pieces)
    stream = (b'\x78\x9c' + b''.join(p[1] for p in pieces) + zlib.compressobj(6, zlib.DEFLATED, -15).flush() +
              struct.pack('>I', zlib.adler32(raw)))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', stream) + chunk(b'IEND', b''))


def dib(side, n):
    header = struct.pack('<IiiHHIIiiII', 40, side, 2 * side, 1, 32, 0, 0, 0, 0, 0, 0)
    mask_row = ((side + 31) // 32) * 4
    return header + b''.join(reversed(rows(side, n)[0])) + b'\0' * (mask_row * side)


def icon(n):
    images = [(side, png(side, n) if form == 'png' else dib(side, n)) for side, form in SIZES[KINDS[n % 20]]]
    offset = 6 + 16 * len(images)
    directory = struct.pack('<HHH', 0, 1, len(images))
    for side, data in images:
        directory += struct.pack('<BBBBHHII', side % 256, side % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b''.join(data for _, data in images)


def write_lines(path, lines):
    path.write_bytes('\r\n'.join(lines).encode('gbk'))


def catalogue(stage, count):
    ini, icons = stage / 'ini', stage / 'icon'
    ini.mkdir(parents=True, exist_ok=True)
    icons.mkdir(parents=True, exist_ok=True)
    write_lines(ini / 'ItemList.ini', [str(count)] + [f'类别{k}|c{k}.ico' for k in range(1, count + 1)])
    n = 0
    for k in range(1, count + 1):
        (icons / f'c{k}.ico').write_bytes(icon(n))
        n += 1
        entries = []
        for i in range(1, 25):
            (icons / f'e{k}_{i}.ico').write_bytes(icon(n))
            n += 1
            entries.append(f'{i}=程序{k}-{i}|e{k}_{i}.ico||C:\\Windows\\notepad.exe||说明{k}-{i}')
        write_lines(ini / f'run{k}.ini', entries)


def bmp(path, width, height):
    stride = (width * 3 + 3) // 4 * 4
    with open(path, 'wb') as out:
        out.write(b'BM' + struct.pack('<IHHI', 54 + stride * height, 0, 0, 54))
        out.write(struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, stride * height, 2835, 2835, 0, 0))
        for y in range(height):
            shade = 255 * y // max(1, height - 1)
            row = bytes([shade, 128, 255 - shade]) * width
            out.write(row + b'\0' * (stride - 3 * width))


def main(argv):
    if len(argv) == 4 and argv[1] == 'catalogue':
        catalogue(pathlib.Path(argv[2]), int(argv[3]))
    elif len(argv) == 4 and argv[1] == 'icon':
        pathlib.Path(argv[2]).write_bytes(icon(int(argv[3])))
    elif len(argv) == 5 and argv[1] == 'bmp':
        bmp(argv[2], int(argv[3]), int(argv[4]))
    elif len(argv) == 5 and argv[1] == 'jpeg':
        subprocess.run(['convert', '-size', f'{int(argv[3])}x{int(argv[4])}', 'gradient:#d08040-#2050a0',
                        '-attenuate', '0.15', '+noise', 'Gaussian', '-quality', '90', argv[2]], check=True)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
