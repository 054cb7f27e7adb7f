"""Checks that a picture drawn at scale 2 is the picture at scale 1 drawn
with twice the pixels, not stretched: the same layout, and text rasterised
at the larger size.

usage: png_scale_check.py ONE.png TWO.png X,Y,W,H
X,Y,W,H is a box of text in ONE's pixels. Three checks:
- TWO is exactly twice ONE's width and height;
- TWO averaged over 2x2 blocks matches ONE: at most 4 % of its pixels differ
  by more than 64 in a channel (moved or missing parts differ far more);
- in the box, TWO's glyph edges are as thin as ONE's: half-covered pixels per
  edge at most 1.4 times ONE's. Text rasterised at twice the size keeps edges
  a pixel or so wide around stems twice as wide; a stretched picture doubles
  them (nearest) or more (smoothed).
"""
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_check import read_png  # noqa: E402


def pixel(rows, x, y):
    return tuple(rows[y][x * 4:x * 4 + 3])


def edge_width(rows, x0, y0, w, h):
    """Half-covered pixels per edge (a row crossing from background to ink or
    back), with the box's most common colour as the background and the one
    farthest from it as the ink."""
    pixels = [pixel(rows, x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]
    background = Counter(pixels).most_common(1)[0][0]

    def distance(p):
        return sum(abs(a - b) for a, b in zip(p, background))

    ink = max(distance(p) for p in pixels)
    if ink < 120:
        raise ValueError("no text in the box")
    partial = edges = 0
    for y in range(y0, y0 + h):
        inside = False
        for x in range(x0, x0 + w):
            cover = distance(pixel(rows, x, y)) / ink
            partial += 0.1 < cover < 0.9
            edges += (cover >= 0.5) != inside
            inside = cover >= 0.5
    return partial / max(edges, 1), edges


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[3])
        return 2
    w1, h1, one = read_png(argv[1])
    w2, h2, two = read_png(argv[2])
    if (w2, h2) != (2 * w1, 2 * h1):
        print("the scale-2 picture is %dx%d, not %dx%d" % (w2, h2, 2 * w1, 2 * h1))
        return 1
    far = 0
    for y in range(h1):
        for x in range(w1):
            block = [pixel(two, 2 * x + dx, 2 * y + dy) for dy in (0, 1) for dx in (0, 1)]
            mean = [sum(p[c] for p in block) / 4 for c in range(3)]
            if max(abs(m - v) for m, v in zip(mean, pixel(one, x, y))) > 64:
                far += 1
    layout = 100.0 * far / (w1 * h1)
    x, y, w, h = (int(v) for v in argv[3].split(","))
    width1, edges1 = edge_width(one, x, y, w, h)
    width2, edges2 = edge_width(two, 2 * x, 2 * y, 2 * w, 2 * h)
    print("layout: %.2f%% of pixels differ; edges %.2f px wide (%d) at 1, %.2f px wide (%d) at 2"
          % (layout, width1, edges1, width2, edges2))
    if layout > 4.0:
        print("the scale-2 picture is laid out differently")
        return 1
    if width2 > 1.4 * width1:
        print("the text at scale 2 is stretched, not rasterised at that size")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
