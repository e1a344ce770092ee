#!/usr/bin/env python3
"""Draws the fifteen 32 x 32 tool-bar images and writes them as XPM C sources.

Usage: make_icons.py [--out DIR] [--preview FILE.png]

Every image is drawn from simple shapes (rectangles, polygons, discs, rings and thick
lines) with hard pixel edges; shading comes from a few quantised gradients. The number
of colours of each image is fixed (the tool-bar test checks it), so the script checks
the count of every image and stops with an error when a drawing change alters it.
Only the standard library is used.
"""

import math
import os
import struct
import sys
import zlib

SIZE = 32
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

# Characters for the colour table: printable, and none that needs escaping in a C string.
PALETTE_CHARS = (" .+@#$%&*=-;:>,<'~!{]^/(_)[}|"
                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")


def hexrgb(s):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16))


def mix(c0, c1, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))


def shades(c0, c1, n):
    """n colours from c0 to c1, both ends included."""
    if n == 1:
        return [c0]
    return [mix(c0, c1, i / (n - 1)) for i in range(n)]


# ---------------------------------------------------------------------------------------
# Masks: sets of (x, y) pixels. A pixel is inside a shape when its centre is.

def all_pixels():
    return [(x, y) for y in range(SIZE) for x in range(SIZE)]


def rect(x0, y0, x1, y1):
    """Pixels x0..x1, y0..y1 inclusive."""
    return {(x, y) for y in range(max(0, y0), min(SIZE, y1 + 1))
            for x in range(max(0, x0), min(SIZE, x1 + 1))}


def polygon(points):
    """Even-odd fill of a polygon given in pixel-corner coordinates."""
    mask = set()
    n = len(points)
    for x, y in all_pixels():
        px, py = x + 0.5, y + 0.5
        inside = False
        for i in range(n):
            xa, ya = points[i]
            xb, yb = points[(i + 1) % n]
            if (ya > py) != (yb > py):
                xc = xa + (py - ya) * (xb - xa) / (yb - ya)
                if px < xc:
                    inside = not inside
        if inside:
            mask.add((x, y))
    return mask


def disc(cx, cy, r):
    return {(x, y) for x, y in all_pixels()
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r}


def ring(cx, cy, r0, r1, a0=None, a1=None):
    """Pixels with r0 < distance <= r1; optionally only angles a0..a1 (degrees,
    counter-clockwise from the positive x axis, y pointing up on screen)."""
    mask = set()
    for x, y in all_pixels():
        dx, dy = x + 0.5 - cx, cy - (y + 0.5)
        d = math.hypot(dx, dy)
        if not (r0 < d <= r1):
            continue
        if a0 is not None:
            a = math.degrees(math.atan2(dy, dx)) % 360
            lo, hi = a0 % 360, a1 % 360
            if lo <= hi:
                if not (lo <= a <= hi):
                    continue
            elif not (a >= lo or a <= hi):
                continue
        mask.add((x, y))
    return mask


def thick_line(x0, y0, x1, y1, width):
    """Pixels within width/2 of the segment (pixel-corner coordinates)."""
    mask = set()
    vx, vy = x1 - x0, y1 - y0
    ll = vx * vx + vy * vy
    for x, y in all_pixels():
        px, py = x + 0.5, y + 0.5
        t = 0 if ll == 0 else max(0.0, min(1.0, ((px - x0) * vx + (py - y0) * vy) / ll))
        dx, dy = px - (x0 + t * vx), py - (y0 + t * vy)
        if dx * dx + dy * dy <= (width / 2.0) ** 2:
            mask.add((x, y))
    return mask


def border(mask):
    """Pixels of the mask that touch a pixel outside it (4-neighbourhood)."""
    return {(x, y) for x, y in mask
            if any((x + dx, y + dy) not in mask
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))}


# ---------------------------------------------------------------------------------------
# Paints: a colour, or a function of (x, y) that returns one.

def vgrad(colours, y0, y1):
    """Horizontal bands from y0 (first colour) to y1 (last colour)."""
    n = len(colours)

    def paint(x, y):
        t = (y - y0) / max(1, (y1 - y0))
        return colours[max(0, min(n - 1, int(t * n)))]
    return paint


def hgrad(colours, x0, x1):
    n = len(colours)

    def paint(x, y):
        t = (x - x0) / max(1, (x1 - x0))
        return colours[max(0, min(n - 1, int(t * n)))]
    return paint


def dgrad(colours, lo, hi):
    """Diagonal bands along x + y, from lo to hi."""
    n = len(colours)

    def paint(x, y):
        t = (x + y - lo) / max(1, (hi - lo))
        return colours[max(0, min(n - 1, int(t * n)))]
    return paint


def across(colours, x0, y0, x1, y1, width):
    """Bands parallel to a segment, by the signed distance from its axis."""
    n = len(colours)
    vx, vy = x1 - x0, y1 - y0
    ln = math.hypot(vx, vy)
    nx, ny = -vy / ln, vx / ln

    def paint(x, y):
        d = (x + 0.5 - x0) * nx + (y + 0.5 - y0) * ny
        t = (d + width / 2.0) / width
        return colours[max(0, min(n - 1, int(t * n)))]
    return paint


def angular(colours, cx, cy, a0, a1):
    """Bands by angle around (cx, cy), from a0 to a1 degrees (counter-clockwise)."""
    n = len(colours)
    span = (a1 - a0) % 360 or 360

    def paint(x, y):
        a = (math.degrees(math.atan2(cy - (y + 0.5), x + 0.5 - cx)) - a0) % 360
        return colours[max(0, min(n - 1, int(a / span * n)))]
    return paint


class Icon:
    def __init__(self, name, background=WHITE):
        self.name = name
        self.px = [[background] * SIZE for _ in range(SIZE)]

    def paint(self, mask, fill, outline=None):
        """Fills the mask; with an outline colour its border pixels get that colour."""
        edge = border(mask) if outline is not None else set()
        for x, y in mask:
            if (x, y) in edge:
                c = outline
            else:
                c = fill(x, y) if callable(fill) else fill
            self.px[y][x] = c

    def colours(self):
        seen = []
        for row in self.px:
            for c in row:
                if c not in seen:
                    seen.append(c)
        return seen

    def mirrored(self, name):
        other = Icon(name)
        other.px = [list(reversed(row)) for row in self.px]
        return other

    def xpm(self):
        cols = self.colours()
        # The corner colour (the background) gets the blank.
        bg = self.px[0][0]
        cols.remove(bg)
        cols.insert(0, bg)
        if len(cols) > len(PALETTE_CHARS):
            raise ValueError(f"{self.name}: too many colours")
        char = {c: PALETTE_CHARS[i] for i, c in enumerate(cols)}
        lines = ["/* XPM */", f"static const char *{self.name}[] = {{",
                 f"\"{SIZE} {SIZE} {len(cols)} 1\","]
        for c in cols:
            lines.append(f"\"{char[c]} c #{c[0]:02X}{c[1]:02X}{c[2]:02X}\",")
        for i, row in enumerate(self.px):
            sep = "," if i < SIZE - 1 else ""
            lines.append("\"" + "".join(char[c] for c in row) + "\"" + sep)
        lines.append("};")
        return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------
# Shared pieces

PAGE_FILL = hexrgb("FFFDE8")
FOLD = hexrgb("C8C8C8")


def page(icon, x0, y0, x1, y1, fold=6, fill=PAGE_FILL, fold_fill=FOLD, outline=BLACK):
    """A sheet with a folded top-right corner; corners in pixel-corner coordinates."""
    icon.paint(polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]),
               fill, outline)
    icon.paint(polygon([(x1 - fold - 1, y0), (x1 - fold - 1, y0 + fold + 1), (x1, y0 + fold + 1)])
               | thick_line(x1 - fold - 0.5, y0, x1, y0 + fold + 0.5, 1.2),
               fold_fill, outline)


def floppy(icon, x0, y0, x1, y1, body, shutter, label, slot):
    """A diskette seen from the front; (x0, y0)-(x1, y1) inclusive pixels."""
    w = x1 - x0
    icon.paint(polygon([(x0, y0), (x1 - 2, y0), (x1 + 1, y0 + 3), (x1 + 1, y1 + 1), (x0, y1 + 1)]),
               body, BLACK)
    sx0, sx1 = x0 + w // 4, x1 - w // 4
    icon.paint(rect(sx0, y0, sx1, y0 + (y1 - y0) * 3 // 8), shutter, BLACK)
    icon.paint(rect(sx1 - (sx1 - sx0) // 3 - 1, y0 + 2, sx1 - 2, y0 + (y1 - y0) * 3 // 8 - 2), slot)
    ly0 = y0 + (y1 - y0) // 2 + 1
    icon.paint(rect(x0 + 3, ly0, x1 - 3, y1), label, BLACK)
    for y in range(ly0 + 3, y1 - 1, 3):
        icon.paint(rect(x0 + 6, y, x1 - 6, y), BLACK)


# ---------------------------------------------------------------------------------------
# The images

def editor32():
    ic = Icon("Editor32")
    paper = shades(hexrgb("FCFCFF"), hexrgb("D4DCEC"), 17)
    page(ic, 3, 1, 23, 31, fold=6, fill=vgrad(paper, 2, 29),
         fold_fill=vgrad([hexrgb("D8D8D8"), hexrgb("A8A8A8")], 2, 8))
    # Highlighted source lines: mnemonic, operands, comment.
    syntax = ["1030C0", "C02020", "208020", "8030A0", "D07010", "108080"]
    rows = [(6, [(6, 9, 0), (11, 15, 1)]), (9, [(6, 9, 0), (11, 13, 3), (15, 19, 5)]),
            (12, [(6, 10, 2), (12, 20, 2)]), (15, [(6, 9, 0), (11, 17, 4)]),
            (18, [(6, 8, 0), (10, 14, 1), (16, 19, 3)]), (21, [(6, 12, 5)]),
            (24, [(6, 9, 0), (11, 15, 4)]), (27, [(6, 14, 2)])]
    for y, parts in rows:
        for xa, xb, k in parts:
            ic.paint(rect(xa, y, xb, y), hexrgb(syntax[k]))
    # Pencil lying across the page, tip at the lower left.
    ax0, ay0, ax1, ay1 = 13.0, 27.0, 29.5, 8.5
    body = shades(hexrgb("FFE680"), hexrgb("C08A00"), 6)
    ic.paint(thick_line(16.5, 23.0, 28.0, 10.2, 6.0), across(body, ax0, ay0, ax1, ay1, 6.0), BLACK)
    ic.paint(thick_line(26.0, 12.5, 28.6, 9.6, 6.0),
             across(shades(hexrgb("F0F0F0"), hexrgb("707070"), 4), ax0, ay0, ax1, ay1, 6.0), BLACK)
    ic.paint(thick_line(28.2, 10.0, 29.8, 8.2, 6.0),
             across(shades(hexrgb("FFB0C0"), hexrgb("D06070"), 3), ax0, ay0, ax1, ay1, 6.0), BLACK)
    ic.paint(polygon([(12.0, 29.5), (14.6, 21.2), (19.5, 25.8)]),
             across([hexrgb("F0D0A0"), hexrgb("C89860")], ax0, ay0, ax1, ay1, 6.0), BLACK)
    ic.paint(polygon([(11.6, 30.4), (12.8, 26.6), (15.0, 28.6)]), hexrgb("303030"))
    return ic


def filenew32():
    ic = Icon("FileNew32")
    page(ic, 6, 2, 26, 30, fold=7)
    return ic


def fileopen32():
    ic = Icon("FileOpen32")
    back = hexrgb("C89618")
    front = hexrgb("F0C040")
    line = hexrgb("5A3C00")
    ic.paint(polygon([(2, 7), (11, 7), (13, 10), (27, 10), (27, 27), (2, 27)]), back, line)
    ic.paint(polygon([(2, 27), (7, 14), (31, 14), (27, 27)]), front, line)
    return ic


def filesave32():
    ic = Icon("FileSave32")
    floppy(ic, 3, 3, 28, 28, hexrgb("2850A0"), hexrgb("B0B0B0"), hexrgb("F0F0F0"),
           hexrgb("183060"))
    return ic


def filesaveas32():
    ic = Icon("FileSaveAs32")
    grey = hexrgb("B0B0B0")
    floppy(ic, 1, 8, 22, 29, hexrgb("2850A0"), grey, hexrgb("F0F0F0"), BLACK)
    ic.paint(thick_line(18.0, 17.0, 28.5, 4.0, 4.6), hexrgb("E89020"), BLACK)
    ic.paint(polygon([(14.2, 21.8), (15.6, 15.4), (20.4, 19.2)]), grey, BLACK)
    return ic


def fileclose32():
    ic = Icon("FileClose32")
    page(ic, 4, 2, 24, 30, fold=7)
    red = hexrgb("D01010")
    ic.paint(thick_line(13, 14, 28, 29, 4.2) | thick_line(28, 14, 13, 29, 4.2), red)
    return ic


def cut32():
    ic = Icon("Cut32")
    reds = [hexrgb("F06060"), hexrgb("D02020"), hexrgb("901010")]
    for cx in (9.5, 22.5):
        ic.paint(ring(cx, 25.0, 2.6, 5.6), dgrad(reds, int(cx) + 18, int(cx) + 34), BLACK)
    ic.paint(thick_line(11.5, 21.0, 16.0, 15.0, 3.0) | thick_line(20.5, 21.0, 16.0, 15.0, 3.0),
             reds[1], BLACK)
    steel = [hexrgb("E0E0E0"), hexrgb("B0B0B0"), hexrgb("808080")]
    ic.paint(thick_line(16.0, 17.0, 9.5, 1.5, 4.0), across(steel, 16.0, 17.0, 9.5, 1.5, 4.0), BLACK)
    ic.paint(thick_line(16.0, 17.0, 22.5, 1.5, 4.0), across(steel, 22.5, 1.5, 16.0, 17.0, 4.0), BLACK)
    ic.paint(disc(16.0, 15.5, 2.2), hexrgb("D0A020"), hexrgb("806010"))
    return ic


def copy32():
    ic = Icon("Copy32")
    page(ic, 2, 2, 20, 24, fold=6)
    page(ic, 11, 8, 29, 30, fold=6)
    for y in (17, 20, 23, 26):
        ic.paint(rect(14, y, 25, y), FOLD)
    return ic


def paste32():
    ic = Icon("Paste32")
    wood = shades(hexrgb("D8A060"), hexrgb("7A4A18"), 8)
    ic.paint(rect(5, 4, 26, 30), vgrad(wood, 5, 29), hexrgb("3A2008"))
    paper = shades(hexrgb("FFFFF4"), hexrgb("E4E4D0"), 4)
    ic.paint(rect(8, 9, 23, 28), vgrad(paper, 9, 28), BLACK)
    for y in (13, 16, 19, 22, 25):
        ic.paint(rect(10, y, 21 if y != 25 else 17, y), hexrgb("909090"))
    metal = shades(hexrgb("F4F4F4"), hexrgb("686868"), 4)
    ic.paint(rect(10, 1, 21, 8), vgrad(metal, 2, 7), BLACK)
    ic.paint(rect(14, 3, 17, 4), BLACK)
    return ic


def curved_arrow(name, n_shades, light, dark, line):
    """A thick arc over the top that ends in an arrow head pointing down at the left."""
    ic = Icon(name)
    body = ring(17.0, 16.0, 5.0, 11.0, -50, 180) | rect(6, 16, 11, 17)
    head = polygon([(0.5, 16.0), (16.5, 16.0), (8.5, 26.0)])
    ic.paint(body | head, vgrad(shades(light, dark, n_shades), 6, 24), line)
    return ic


def undo32():
    return curved_arrow("Undo32", 12, hexrgb("A0C8FF"), hexrgb("1040A0"), hexrgb("082050"))


def redo32():
    arrow = curved_arrow("Redo32", 13, hexrgb("B0F0A0"), hexrgb("207020"), hexrgb("103810"))
    return arrow.mirrored("Redo32")


def find32():
    ic = Icon("Find32")
    ic.paint(thick_line(19.5, 19.5, 28.5, 28.5, 5.5),
             across([hexrgb("A06030"), hexrgb("704018"), hexrgb("402008")],
                    19.5, 19.5, 28.5, 28.5, 5.5), BLACK)
    glass = shades(hexrgb("E8F4FF"), hexrgb("70A8E0"), 5)
    ic.paint(disc(13.0, 13.0, 7.0), dgrad(glass, 15, 35))
    ic.paint(disc(10.5, 10.5, 2.0), hexrgb("F8FCFF"))
    rim = [hexrgb("E0E0E0"), hexrgb("A0A0A0"), hexrgb("606060")]
    ic.paint(ring(13.0, 13.0, 7.0, 10.5), dgrad(rim, 6, 36), BLACK)
    return ic


def compile32():
    grey = hexrgb("C0C0C0")
    ic = Icon("Compile32", background=grey)
    pins = hexrgb("E8E8E8")
    for k in range(4):
        p = 9 + k * 4
        for m in (rect(p, 4, p + 2, 8), rect(p, 23, p + 2, 27),
                  rect(4, p, 8, p + 2), rect(23, p, 27, p + 2)):
            ic.paint(m, pins, BLACK)
    ic.paint(rect(7, 7, 24, 24), hexrgb("303030"), BLACK)
    gear = disc(16.0, 16.0, 5.0)
    for a in range(0, 360, 45):
        r = math.radians(a)
        gear |= thick_line(16.0, 16.0, 16.0 + 7.0 * math.cos(r), 16.0 + 7.0 * math.sin(r), 2.4)
    gear -= disc(16.0, 16.0, 2.0)
    ic.paint(gear, hexrgb("F0C020"))
    return ic


def download32():
    ic = Icon("Download32")
    green = shades(hexrgb("40B040"), hexrgb("105010"), 4)
    ic.paint(rect(2, 20, 29, 29), vgrad(green, 21, 28), BLACK)
    gold = hexrgb("C8A040")
    for y in (22, 27):
        ic.paint(rect(4, y, 8, y) | rect(23, y, 27, y), gold)
    for k in range(4):
        ic.paint(rect(10 + k * 3, 21, 10 + k * 3, 28), hexrgb("E0E0E0"))
    ic.paint(rect(9, 22, 22, 27), hexrgb("202020"), BLACK)
    blue = shades(hexrgb("A0D0FF"), hexrgb("1040B0"), 6)
    arrow = rect(12, 1, 19, 10) | polygon([(6, 10), (26, 10), (16, 21)])
    ic.paint(arrow, hgrad(blue, 7, 25), BLACK)
    return ic


def shell32():
    ic = Icon("Shell32")
    ic.paint(rect(1, 3, 30, 28), hexrgb("C0C0C0"), BLACK)
    ic.paint(rect(2, 4, 29, 8), hgrad([hexrgb("1040A0"), hexrgb("3070D0")], 2, 29))
    ic.paint(rect(25, 5, 27, 7), hexrgb("E04040"))
    ic.paint(rect(3, 10, 28, 27), hexrgb("808080"))
    ic.paint(rect(4, 11, 28, 27), BLACK)
    green = hexrgb("30E030")
    ic.paint(thick_line(7, 14, 12, 18.5, 2.2) | thick_line(12, 18.5, 7, 23, 2.2), green)
    ic.paint(rect(14, 22, 19, 23), hexrgb("D0D0D0"))
    return ic


# Image, drawing function, number of colours.
ICONS = [
    ("Editor32", editor32, 43),
    ("FileNew32", filenew32, 4),
    ("FileOpen32", fileopen32, 4),
    ("FileSave32", filesave32, 6),
    ("FileSaveAs32", filesaveas32, 6),
    ("FileClose32", fileclose32, 5),
    ("Cut32", cut32, 10),
    ("Copy32", copy32, 4),
    ("Paste32", paste32, 20),
    ("Undo32", undo32, 14),
    ("Redo32", redo32, 15),
    ("Find32", find32, 14),
    ("Compile32", compile32, 5),
    ("Download32", download32, 15),
    ("Shell32", shell32, 9),
]


def write_preview(icons, path, scale=4):
    """A PNG sheet of all images side by side, for looking at the artwork."""
    gap = 4
    w = len(icons) * (SIZE * scale + gap) + gap
    h = SIZE * scale + 2 * gap
    rows = []
    for y in range(h):
        row = bytearray(b"\x00")
        for x in range(w):
            c = (90, 90, 90)
            k, rx = divmod(x - gap, SIZE * scale + gap)
            ry = y - gap
            if x >= gap and rx < SIZE * scale and 0 <= ry < SIZE * scale and k < len(icons):
                c = icons[k].px[ry // scale][rx // scale]
            row += bytes(c)
        rows.append(bytes(row))

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data
                + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "icons")
    preview = None
    args = list(argv[1:])
    while args:
        a = args.pop(0)
        if a == "--out" and args:
            out = args.pop(0)
        elif a == "--preview" and args:
            preview = args.pop(0)
        else:
            sys.stderr.write(__doc__)
            return 2
    os.makedirs(out, exist_ok=True)
    icons = []
    bad = False
    for name, draw, count in ICONS:
        ic = draw()
        n = len(ic.colours())
        if n != count:
            sys.stderr.write(f"{name}: {n} colours, wanted {count}\n")
            bad = True
        icons.append(ic)
        with open(os.path.join(out, name + ".xpm"), "w") as f:
            f.write(ic.xpm())
    if preview:
        write_preview(icons, preview)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
