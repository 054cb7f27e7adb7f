"""Which colours a box of a screenshot holds, read once for several checks.

usage: window_colours.py FILE X,Y,W,H [has|near|lacks:RRGGBB:NAME ...]
"has" passes when some pixel in the box has the colour, "near" when some
pixel is within 40 of it in every channel (smoothed text never reaches its
full colour), "lacks" when no pixel has it. Prints what failed and exits 1,
or exits 0.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_check import read_png  # noqa: E402


def main():
    path, box = sys.argv[1], [int(v) for v in sys.argv[2].split(",")]
    x, y, w, h = box
    _, _, rows = read_png(path)
    colours = set()
    for row in rows[y:y + h]:
        line = bytes(row[x * 4:(x + w) * 4])
        for i in range(0, len(line), 4):
            colours.add(line[i:i + 3])
    failures = []
    for check in sys.argv[3:]:
        kind, colour, name = check.split(":", 2)
        wanted = bytes.fromhex(colour)
        if kind == "near":
            present = any(all(abs(a - b) <= 40 for a, b in zip(c, wanted)) for c in colours)
        else:
            present = wanted in colours
        if present != (kind != "lacks"):
            failures.append("%s: %s %s (%s)" % (path, "unexpected" if kind == "lacks" else "no", name, colour))
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
