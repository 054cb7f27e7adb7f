"""Whether the focus ring is around the primary button of a screenshot.

usage: focus_ring.py FILE X,Y,W,H
The primary button is the largest patch of its blue fill (#2f81f7, or
#4b93f8 while it is hovered or focused) in the box; the focus ring, in
#2f81f7, shows as that blue 2 to 8 px outside each of the button's four
sides. Exits 0 when the ring is there, 1 when not.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_check import read_png  # noqa: E402

RING = bytes.fromhex("2f81f7")
FILLS = (RING, bytes.fromhex("4b93f8"))


def largest_patch(rows, box, colour):
    x0, y0, w, h = box
    todo = {(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
            if bytes(rows[y][x * 4:x * 4 + 3]) == colour}
    best = (0, 0, 0, 0, 0)
    while todo:
        stack = [todo.pop()]
        xs, ys = [], []
        while stack:
            x, y = stack.pop()
            xs.append(x)
            ys.append(y)
            for near in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if near in todo:
                    todo.remove(near)
                    stack.append(near)
        best = max(best, (len(xs), min(xs), min(ys), max(xs), max(ys)))
    return best


def main():
    path, box = sys.argv[1], [int(v) for v in sys.argv[2].split(",")]
    _, _, rows = read_png(path)
    size, x0, y0, x1, y1 = max(largest_patch(rows, box, colour) for colour in FILLS)
    if size < 200:
        print("%s: no primary button in the box" % path)
        sys.exit(1)

    def blue_in(xa, ya, xb, yb):
        return any(bytes(rows[y][x * 4:x * 4 + 3]) == RING
                   for y in range(ya, yb + 1) for x in range(xa, xb + 1))

    sides = (blue_in(x0 + 6, y0 - 8, x1 - 6, y0 - 2), blue_in(x0 + 6, y1 + 2, x1 - 6, y1 + 8),
             blue_in(x0 - 8, y0 + 6, x0 - 2, y1 - 6), blue_in(x1 + 2, y0 + 6, x1 + 8, y1 - 6))
    if not all(sides):
        print("%s: no focus ring around the button at %d,%d-%d,%d" % (path, x0, y0, x1, y1))
        sys.exit(1)


if __name__ == "__main__":
    main()
