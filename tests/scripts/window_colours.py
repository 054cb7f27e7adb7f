"""Which colours a box of a screenshot holds, read once for several checks.

usage: window_colours.py FILE X,Y,W,H [has:RRGGBB:NAME | lacks:RRGGBB:NAME ...]
"has" passes when some pixel in the box has the colour, "lacks" when none
has it. Prints what failed and exits 1, or exits 0.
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
        present = bytes.fromhex(colour) in colours
        if present != (kind == "has"):
            failures.append("%s: %s %s (%s)" % (path, "no" if kind == "has" else "unexpected", name, colour))
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
