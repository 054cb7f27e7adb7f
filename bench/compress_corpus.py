#!/usr/bin/env python3
"""Writes the compression benchmark corpus: text, source-like files, a log,
a CSV table and incompressible media, the same bytes on every run.

usage: compress_corpus.py DIR [SCALE]   (SCALE 1.0 gives about 60 MB)
"""
import os
import random
import sys

WORDS = ("arquivo pasta dados compressão volume senha teste linha texto valor "
         "archive folder data compression volume password test line text value "
         "the of and to in is that for with as on by this be are from at or an "
         "ulmora zip engine stream header block window buffer index table item").split()


def text(rng, size):
    out, n = [], 0
    while n < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 16)))
        line = line.capitalize() + ".\n"
        out.append(line)
        n += len(line.encode())
    return "".join(out).encode()[:size]


def source(rng, size):
    out, n, depth = [], 0, 0
    while n < size:
        name = rng.choice(WORDS) + "_" + rng.choice(WORDS)
        kind = rng.random()
        if kind < 0.2:
            line = "  " * depth + f"static int {name}(int value) {{\n"
            depth = min(depth + 1, 6)
        elif kind < 0.35 and depth:
            depth -= 1
            line = "  " * depth + "}\n"
        else:
            line = "  " * depth + f"{name} = {name} + {rng.randint(0, 999)};  // {rng.choice(WORDS)}\n"
        out.append(line)
        n += len(line)
    return "".join(out).encode()[:size]


def log(rng, size):
    out, n, t = [], 0, 1_700_000_000
    levels = ["INFO", "INFO", "INFO", "DEBUG", "WARN", "ERROR"]
    while n < size:
        t += rng.randint(0, 3)
        line = (f"2024-{t % 12 + 1:02d}-{t % 28 + 1:02d} {t % 24:02d}:{t % 60:02d}:{t % 59:02d} "
                f"{rng.choice(levels)} [{rng.choice(WORDS)}] request {rng.randint(1, 99999)} "
                f"took {rng.randint(1, 5000)} ms for {rng.choice(WORDS)}/{rng.choice(WORDS)}\n")
        out.append(line)
        n += len(line)
    return "".join(out).encode()[:size]


def csv(rng, size):
    out, n, row = ["id;name;amount;date\n"], 0, 0
    while n < size:
        row += 1
        line = f"{row};{rng.choice(WORDS)};{rng.uniform(0, 10000):.2f};2024-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d}\n"
        out.append(line)
        n += len(line)
    return "".join(out).encode()[:size]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    rng = random.Random(20240601)
    for i in range(int(120 * scale)):
        write(f"{root}/docs/doc{i:04d}.txt", text(rng, rng.randint(5_000, 200_000)))
    for i in range(int(1500 * scale)):
        write(f"{root}/src/mod{i // 100:02d}/file{i:04d}.c", source(rng, rng.randint(500, 20_000)))
    write(f"{root}/logs/app.log", log(rng, int(14_000_000 * scale)))
    write(f"{root}/data/table.csv", csv(rng, int(8_000_000 * scale)))
    for i in range(4):
        write(f"{root}/media/photo{i}.jpg", rng.randbytes(int(3_000_000 * scale)))
    os.makedirs(f"{root}/empty folder", exist_ok=True)
    write(f"{root}/empty.txt", b"")


if __name__ == "__main__":
    main()
