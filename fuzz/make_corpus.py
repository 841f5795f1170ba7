#!/usr/bin/env python3
"""Writes the fuzzers' seed inputs into fuzz/corpus/ (run again after changing it)."""
import math
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
C = 3e8


def records(rows):
    return b"".join(struct.pack("<6d", *r) for r in rows)


def sphere(n, radius, speed, seed):
    rng = random.Random(seed)
    rows = []
    for _ in range(n):
        b = rng.random() * 1.998 - 0.999
        lat, az = math.asin(b), 2 * math.pi * rng.random()
        p = (math.cos(az) * math.cos(lat), math.sin(az) * math.cos(lat), math.sin(lat))
        rows.append(tuple(radius * q for q in p) + tuple(speed * q for q in p))
    return rows


OBJECT_FILES = {
    "empty": b"",
    "one_at_rest": records([(1, 2, 3, 0, 0, 0)]),
    "fifty_bytes": records([(1, 0, 0, 0, 1, 0)]) + b"\x00\x00\x00\x00\x00\x00\xf0\x3f\x01\x02",
    "pair": records([(-1e6, 0, 0, 0, -10, 0), (1e6, 0, 0, 0, 10, 0)]),
    "same_point": records([(5, 5, 5, 1, 0, 0)] * 3),
    "near_light": records([(0, 0, 0, C, 0, 0), (1, 0, 0, -C * 0.999999, 0, 0), (0, 1, 0, 0, C * 2, 0)]),
    "not_numbers": records([(float("nan"), 0, 0, 0, 0, 0), (float("inf"), 1, 1, 0, 0, 0),
                            (0, 0, 0, float("-inf"), 0, 0), (1, 1, 1, 1, 1, 1)]),
    "huge": records([(1e300, 0, 0, 1e8, 0, 0), (-1e300, 1e300, 0, 0, 0, 0), (1e-300, 0, 0, 0, 0, 0)]),
    "tiny_gaps": records([(0, 0, 0, 0, 0, 0), (1e-300, 0, 0, 0, 0, 0), (0, 5e-324, 0, 0, 0, 0)]),
    "sphere_100": records(sphere(100, 1e15, 25.8, 1)),
    "sphere_fast": records(sphere(20, 1, 2.97352e8, 2)),
}

TEXTS = ["", "abc", "1e999", "NaN", "-1", "40000", "0,5", "0.5", "True ", "yes", "True",
         "False", "5E+25", "1E+15", "100", "32767", "32768", "-32768", "2.5", "1,5E-07",
         "  7  ", "+", "E5", "1e-400", "4.94065645841247E-324", "1.79769313486232E+308"]


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    for name, data in OBJECT_FILES.items():
        write(os.path.join(HERE, "corpus", "fuzz_object_file"), name, data)
    # The settings fuzzer reads a double, a text and then one text per key from the front
    # (each ended by a backslash and one more character); its choices come from the back.
    for i, t in enumerate(TEXTS):
        body = struct.pack("<d", [0.5, 1e15, 5e25, -2.5, 1e-5, 1.7976931348623157e308][i % 6])
        body += (t + "\\ ").encode() * 12
        write(os.path.join(HERE, "corpus", "fuzz_settings"), "text_%02d" % i,
              body + bytes([0xFF, 0x01, 0x00, 0x02] * 6))


if __name__ == "__main__":
    main()
