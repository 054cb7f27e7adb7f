"""Reads an 8-bit RGBA PNG (as the screenshot mode writes it) without PIL and
checks its size and the colours at given places.

usage: png_check.py FILE WIDTH HEIGHT [NAME:X,Y[,W,H]:RRGGBB ...]
A plain point must have exactly that colour; a box passes when any pixel in
it has the colour. RRGGBB~T allows T steps of difference per channel.
Prints what failed and exits 1, or exits 0.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or colour != 6:
                raise ValueError("expected 8-bit RGBA, got depth %d colour type %d" % (depth, colour))
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def pixel(rows, x, y):
    r, g, b, a = rows[y][x * 4:x * 4 + 4]
    return "%02x%02x%02x" % (r, g, b), a


def matches(found, wanted):
    colour, _, tolerance = wanted.partition("~")
    tolerance = int(tolerance or 0)
    return all(abs(int(found[i:i + 2], 16) - int(colour[i:i + 2], 16)) <= tolerance for i in (0, 2, 4))


def main():
    path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    w, h, rows = read_png(path)
    failures = []
    if (w, h) != (width, height):
        failures.append("size %dx%d, expected %dx%d" % (w, h, width, height))
    else:
        if any(row[x * 4 + 3] != 255 for row in rows for x in range(w)):
            failures.append("some pixels are not opaque")
        for check in sys.argv[4:]:
            name, place, colour = check.split(":")
            numbers = [int(v) for v in place.split(",")]
            x, y = numbers[0], numbers[1]
            bw, bh = (numbers[2], numbers[3]) if len(numbers) == 4 else (1, 1)
            found = [pixel(rows, px, py)[0] for py in range(y, y + bh) for px in range(x, x + bw)]
            if not any(matches(f, colour.lower()) for f in found):
                failures.append("%s at %s: %s, expected %s" % (name, place, found[0] if len(found) == 1 else "no match", colour))
    for failure in failures:
        print("%s: %s" % (path, failure))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
