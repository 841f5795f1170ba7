#!/usr/bin/env python3
"""Reads screenshots for the whole-program tests (through ImageMagick's convert, as PPM).

  pixels.py cloud IMAGE X Y W H [options]   the saver's cloud inside the rectangle
      --before IMAGE      outside the rectangle the screen equals this earlier screenshot
      --ellipse           every point touches the ellipse inscribed in the rectangle
      --span              the points reach the ellipse's left, right and bottom ends
      --min R,B,W,L       at least this many red, blue and white points and white label
                          pixels (default 100,100,20,20)
      --min-lit N         at least N lit pixels outside the labels' corner
      --any-colour        points may have any colour
      --points FILE       writes the points ("x y r g b", relative to the rectangle) to FILE
    Prints the counts. Exit 0: the cloud shows; 1: a pixel that must not be there (a wrong
    colour, a point outside the ellipse, a change outside the rectangle); 3: not drawn (yet).
  pixels.py lit IMAGE [X Y W H]     lit pixels in the rectangle outside the labels' corner
  pixels.py nonblack IMAGE [X Y W H] lit pixels in the rectangle, its labels' corner included
  pixels.py white IMAGE [X Y W H]   white pixels in the rectangle
  pixels.py diff A B [X Y W H]      pixels that differ between two screenshots of one size
  pixels.py extent IMAGE X Y W H    "FIRST LAST TOP BOTTOM": the first and last columns and
                                    rows (from X and Y) that hold lit pixels, "-1 -1 -1 -1"
                                    when none does
The labels' corner is the top-left 260 x 120 of the rectangle.
"""
import re
import subprocess
import sys

RED, BLUE, WHITE, BLACK = (255, 128, 128), (128, 128, 255), (255, 255, 255), (0, 0, 0)
LABEL_W, LABEL_H = 260, 120
NONZERO = re.compile(rb"[^\0]")


class Image:
    def __init__(self, path):
        ppm = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "ppm:-"],
                             check=True, capture_output=True).stdout
        # P6 header: magic, width, height, maximum (comments between them), then one
        # whitespace byte.
        m = re.match(rb"P6(?:\s+|#[^\n]*\n)+(\d+)(?:\s+|#[^\n]*\n)+(\d+)"
                     rb"(?:\s+|#[^\n]*\n)+(\d+)\s", ppm)
        self.w, self.h = int(m.group(1)), int(m.group(2))
        self.data = ppm[m.end():]
        assert len(self.data) == self.w * self.h * 3, (path, len(self.data))

    def row(self, y, x0=0, x1=None):
        x0, x1 = max(x0, 0), self.w if x1 is None else min(x1, self.w)
        base = 3 * y * self.w
        return self.data[base + 3 * x0:base + 3 * x1]

    def lit(self, x, y, w, h):
        """Yields (x, y, colour) of every non-black pixel in the rectangle."""
        for yy in range(max(y, 0), min(y + h, self.h)):
            x0 = max(x, 0)
            row = self.row(yy, x0, x + w)
            last = -1
            for m in NONZERO.finditer(row):
                i = m.start() // 3
                if i != last:
                    last = i
                    yield x0 + i, yy, tuple(row[3 * i:3 * i + 3])


def rect(args, img):
    if args:
        return tuple(map(int, args[:4]))
    return 0, 0, img.w, img.h


def in_labels(lx, ly):
    return lx < LABEL_W and ly < LABEL_H


def cloud(argv):
    path, X, Y, W, H = argv[0], *map(int, argv[1:5])
    opts = argv[5:]
    before = ellipse = span = any_colour = False
    points_file = None
    mins = (100, 100, 20, 20)
    min_lit = 0
    i = 0
    while i < len(opts):
        o = opts[i]
        if o == "--before":
            before = Image(opts[i + 1]); i += 1
        elif o == "--ellipse":
            ellipse = True
        elif o == "--any-colour":
            any_colour = True
        elif o == "--span":
            span = True
        elif o == "--min":
            mins = tuple(map(int, opts[i + 1].split(","))); i += 1
        elif o == "--min-lit":
            min_lit = int(opts[i + 1]); i += 1
        elif o == "--points":
            points_file = opts[i + 1]; i += 1
        else:
            sys.exit("pixels.py cloud: unknown option " + o)
        i += 1
    img = Image(path)
    bad = []
    if before:
        assert (before.w, before.h) == (img.w, img.h)
        for y in range(img.h):
            if Y <= y < Y + H:
                parts = [(0, max(X, 0)), (min(X + W, img.w), img.w)]
            else:
                parts = [(0, img.w)]
            for x0, x1 in parts:
                if x0 < x1 and img.row(y, x0, x1) != before.row(y, x0, x1):
                    a, b = img.row(y, x0, x1), before.row(y, x0, x1)
                    k = next(j for j in range(0, len(a), 3) if a[j:j + 3] != b[j:j + 3])
                    bad.append(("outside the window", x0 + k // 3, y, tuple(a[k:k + 3])))
    counts = {RED: 0, BLUE: 0, WHITE: 0}
    labels = lit = 0
    xs, ys, points = [], [], []
    for x, y, c in img.lit(X, Y, W, H):
        lx, ly = x - X, y - Y
        if in_labels(lx, ly):
            labels += c == WHITE
            continue
        lit += 1
        if any_colour and c not in counts:
            points.append("%d %d %d %d %d" % (lx, ly, *c))
            continue
        if c not in counts:
            bad.append(("colour", x, y, c))
            continue
        counts[c] += 1
        xs.append(lx)
        ys.append(ly)
        points.append("%d %d %d %d %d" % (lx, ly, *c))
        if ellipse:
            # The pixel touches the closed ellipse: its point nearest the centre is inside.
            nx = min(max(W / 2, lx), lx + 1) / (W / 2) - 1
            ny = min(max(H / 2, ly), ly + 1) / (H / 2) - 1
            if nx * nx + ny * ny > 1 + 1e-9:
                bad.append(("outside the ellipse", x, y, c))
    print("red", counts[RED], "blue", counts[BLUE], "white", counts[WHITE], "labels", labels,
          "lit", lit)
    if points_file:
        with open(points_file, "w") as f:
            f.write("\n".join(points) + "\n")
    if bad:
        print("unexpected pixels:", bad[:8], len(bad))
        return 1
    if (counts[RED] < mins[0] or counts[BLUE] < mins[1] or counts[WHITE] < mins[2]
            or labels < mins[3] or lit < min_lit):
        return 3
    if span and (max(xs) - min(xs) < 0.95 * W or max(ys) < 0.95 * H):
        # The farthest bodies touch the ellipse's ends: the drawing fills this rectangle, not
        # a smaller one the window had before.
        print("the drawing spans", min(xs), max(xs), "x", max(ys), "of", W, "x", H)
        return 3
    return 0


def main():
    cmd, argv = sys.argv[1], sys.argv[2:]
    if cmd == "cloud":
        return cloud(argv)
    if cmd == "lit":
        img = Image(argv[0])
        X, Y, W, H = rect(argv[1:], img)
        print(sum(1 for x, y, _ in img.lit(X, Y, W, H) if not in_labels(x - X, y - Y)))
        return 0
    if cmd == "extent":
        img = Image(argv[0])
        X, Y, W, H = rect(argv[1:], img)
        xs, ys = set(), set()
        for x, y, _ in img.lit(X, Y, W, H):
            xs.add(x - X)
            ys.add(y - Y)
        print(min(xs, default=-1), max(xs, default=-1), min(ys, default=-1), max(ys, default=-1))
        return 0
    if cmd == "nonblack":
        img = Image(argv[0])
        print(sum(1 for _ in img.lit(*rect(argv[1:], img))))
        return 0
    if cmd == "white":
        img = Image(argv[0])
        print(sum(1 for _, _, c in img.lit(*rect(argv[1:], img)) if c == WHITE))
        return 0
    if cmd == "diff":
        a, b = Image(argv[0]), Image(argv[1])
        assert (a.w, a.h) == (b.w, b.h)
        X, Y, W, H = rect(argv[2:], a)
        n = 0
        for y in range(max(Y, 0), min(Y + H, a.h)):
            ra, rb = a.row(y, X, X + W), b.row(y, X, X + W)
            if ra != rb:
                n += sum(1 for j in range(0, len(ra), 3) if ra[j:j + 3] != rb[j:j + 3])
        print(n)
        return 0
    sys.exit("usage: pixels.py cloud|lit|white|diff ...")


if __name__ == "__main__":
    sys.exit(main())
