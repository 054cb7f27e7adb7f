"""Compares two pictures of the same screen (for example the Linux and the
Windows build's) inside a box: passes when at most MAX_PERCENT of its pixels
differ. Text drawn with another font, or missing glyphs, changes far more.

usage: png_compare.py A.png B.png MAX_PERCENT [X,Y,W,H]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_check import read_png  # noqa: E402


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__.strip().splitlines()[-1])
        return 2
    width_a, height_a, a = read_png(argv[1])
    width_b, height_b, b = read_png(argv[2])
    if (width_a, height_a) != (width_b, height_b):
        print("sizes differ: %dx%d and %dx%d" % (width_a, height_a, width_b, height_b))
        return 1
    x0, y0, w, h = (int(v) for v in argv[4].split(",")) if len(argv) == 5 else (0, 0, width_a, height_a)
    if x0 < 0 or y0 < 0 or w <= 0 or h <= 0 or x0 + w > width_a or y0 + h > height_a:
        print("box %s is outside the %dx%d picture" % (argv[4], width_a, height_a))
        return 1
    differing = sum(1 for y in range(y0, y0 + h)
                    if a[y][x0 * 4:(x0 + w) * 4] != b[y][x0 * 4:(x0 + w) * 4]
                    for x in range(x0, x0 + w)
                    if a[y][x * 4:x * 4 + 3] != b[y][x * 4:x * 4 + 3])
    percent = 100.0 * differing / (w * h)
    print("%d of %d pixels differ (%.2f%%)" % (differing, w * h, percent))
    return 0 if percent <= float(argv[3]) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
