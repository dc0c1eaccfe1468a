#!/usr/bin/env python3
"""Draws the palette icons of the Vorn component library: one 24 by 24
PNG with transparency per component class, named by the class, into
data/vorn/icons/. The pictures are kept in the repository; run this script
again after changing a drawing:

    python3 tools/vornicons.py [output folder]

Plain Python: shapes are filled on an 8-times finer grid and averaged down,
which gives smooth edges without an imaging library."""

import math
import os
import struct
import sys
import zlib

SIZE = 24
SCALE = 8
N = SIZE * SCALE

# A small palette shared by every icon, so the set looks like one family.
INK = (52, 64, 84)
PAPER = (255, 255, 255)
FACE = (226, 232, 240)
BLUE = (45, 110, 200)
LIGHTBLUE = (170, 205, 245)
GREEN = (46, 150, 90)
LIGHTGREEN = (190, 230, 200)
ORANGE = (230, 130, 30)
YELLOW = (250, 205, 60)
RED = (205, 60, 60)
PURPLE = (120, 80, 180)
LIGHTPURPLE = (215, 200, 240)
GREY = (140, 150, 165)


class Canvas:
    def __init__(self):
        self.px = [[None] * N for _ in range(N)]

    def _fill(self, inside, colour, box=(0, 0, SIZE, SIZE)):
        x0 = max(0, int(box[0] * SCALE) - 1)
        y0 = max(0, int(box[1] * SCALE) - 1)
        x1 = min(N, int(math.ceil(box[2] * SCALE)) + 1)
        y1 = min(N, int(math.ceil(box[3] * SCALE)) + 1)
        for j in range(y0, y1):
            y = (j + 0.5) / SCALE
            row = self.px[j]
            for i in range(x0, x1):
                if inside((i + 0.5) / SCALE, y):
                    row[i] = colour

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            if radius <= 0:
                return True
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self._fill(inside, colour, (x0, y0, x1, y1))

    def frame(self, x0, y0, x1, y1, fill, outline, width=1.0, radius=0.0):
        self.rect(x0, y0, x1, y1, outline, radius)
        self.rect(x0 + width, y0 + width, x1 - width, y1 - width, fill, max(0.0, radius - width))

    def ellipse(self, cx, cy, rx, ry, colour):
        self._fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour,
                   (cx - rx, cy - ry, cx + rx, cy + ry))

    def ring(self, cx, cy, r, width, colour):
        self._fill(lambda x, y: r - width <= math.hypot(x - cx, y - cy) <= r, colour,
                   (cx - r, cy - r, cx + r, cy + r))

    def line(self, xa, ya, xb, yb, colour, width=1.0):
        dx, dy = xb - xa, yb - ya
        length2 = dx * dx + dy * dy or 1e-9
        half = width / 2

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
            return math.hypot(x - (xa + t * dx), y - (ya + t * dy)) <= half
        self._fill(inside, colour, (min(xa, xb) - half, min(ya, yb) - half, max(xa, xb) + half, max(ya, yb) + half))

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            for k in range(len(points)):
                (xa, ya), (xb, yb) = points[k], points[k - 1]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    hit = not hit
            return hit
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self._fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def rgba(self):
        rows = []
        for y in range(SIZE):
            row = bytearray()
            for x in range(SIZE):
                r = g = b = a = 0
                for j in range(y * SCALE, (y + 1) * SCALE):
                    for c in self.px[j][x * SCALE:(x + 1) * SCALE]:
                        if c is not None:
                            r += c[0]
                            g += c[1]
                            b += c[2]
                            a += 1
                if a:
                    row += bytes((r // a, g // a, b // a, a * 255 // (SCALE * SCALE)))
                else:
                    row += bytes(4)
            rows.append(bytes(row))
        return rows


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


# ---- The drawings --------------------------------------------------------------


def text_lines(c, x0, x1, ys, colour, width=1.4):
    for k, y in enumerate(ys):
        c.line(x0, y, x1 - (3 if k % 2 else 0), y, colour, width)


def button(c):
    c.frame(2, 6, 22, 18, FACE, INK, 1.2, 3)
    c.line(7, 12, 17, 12, INK, 1.6)


def label(c):
    # A capital A.
    c.polygon([(4, 20), (10.5, 3), (13.5, 3), (20, 20), (16.8, 20), (15.3, 15.5), (8.7, 15.5), (7.2, 20)], INK)
    c.polygon([(9.6, 12.8), (14.4, 12.8), (12, 6)], PAPER)


def edit(c):
    c.frame(1.5, 7, 22.5, 17, PAPER, INK, 1.2, 1.5)
    c.line(5, 12, 11, 12, GREY, 1.6)
    c.line(14, 9.5, 14, 14.5, BLUE, 1.4)


def memo(c):
    c.frame(2, 2, 22, 22, PAPER, INK, 1.2, 1.5)
    c.rect(18, 3.2, 20.8, 20.8, FACE)
    c.rect(18.4, 5, 20.4, 10, GREY, 1)
    text_lines(c, 5, 16, [6.5, 10, 13.5, 17], BLUE)


def checkbox(c):
    c.frame(3, 3, 21, 21, PAPER, INK, 1.4, 2.5)
    c.line(7, 12.5, 10.5, 16.5, GREEN, 2.6)
    c.line(10.5, 16.5, 17.5, 7.5, GREEN, 2.6)


def listbox(c):
    c.frame(2, 2, 22, 22, PAPER, INK, 1.2, 1.5)
    c.rect(3.2, 8.2, 20.8, 12.8, LIGHTBLUE)
    text_lines(c, 5, 18, [5.5, 10.5, 15.5, 19], INK, 1.3)


def combobox(c):
    c.frame(1.5, 6, 22.5, 18, PAPER, INK, 1.2, 1.5)
    c.rect(15.5, 7.2, 21.3, 16.8, FACE)
    c.line(15.2, 7, 15.2, 17, INK, 1)
    c.polygon([(16.5, 10.5), (20.3, 10.5), (18.4, 13.5)], INK)
    c.line(4.5, 12, 12, 12, BLUE, 1.6)


def panel(c):
    c.frame(2, 3, 22, 21, FACE, INK, 1.2, 1)
    c.frame(5, 6, 19, 18, (238, 242, 247), GREY, 1, 0.5)


def image(c):
    c.frame(2, 3, 22, 21, LIGHTBLUE, INK, 1.2, 1.5)
    c.ellipse(16.5, 8, 2.2, 2.2, YELLOW)
    c.polygon([(3.2, 19.8), (9, 10), (13.5, 16.5), (16, 13.5), (20.8, 19.8)], GREEN)


def timer(c):
    c.rect(10, 1.5, 14, 3.8, INK, 0.6)
    c.ellipse(12, 13, 9, 9, INK)
    c.ellipse(12, 13, 7.6, 7.6, PAPER)
    c.line(12, 13, 12, 7.5, RED, 1.6)
    c.line(12, 13, 15.5, 15, INK, 1.6)
    c.ellipse(12, 13, 1.2, 1.2, INK)


def cylinder(c, body, top, outline):
    c.rect(3.5, 5, 20.5, 19, outline)
    c.ellipse(12, 19, 8.5, 3.2, outline)
    c.rect(4.7, 5, 19.3, 19, body)
    c.ellipse(12, 19, 7.3, 2.1, body)
    c.ellipse(12, 5, 8.5, 3.2, outline)
    c.ellipse(12, 5, 7.3, 2.1, top)


def database(c):
    cylinder(c, YELLOW, (252, 230, 150), INK)
    c.line(4.7, 10.5, 19.3, 10.5, (200, 160, 40), 1)
    c.line(4.7, 15, 19.3, 15, (200, 160, 40), 1)


def table(c):
    c.frame(2, 3, 22, 21, PAPER, INK, 1.2, 1)
    c.rect(3.2, 4.2, 20.8, 8, BLUE)
    for y in (12.3, 16.6):
        c.line(3.2, y, 20.8, y, GREY, 1)
    for x in (8.6, 14.4):
        c.line(x, 8, x, 20.8, GREY, 1)


def datasource(c):
    c.frame(2, 6, 11, 18, PAPER, INK, 1.2, 1)
    c.rect(3.2, 7.2, 9.8, 9.6, BLUE)
    c.line(11, 12, 17.5, 12, GREEN, 1.8)
    c.polygon([(16, 8.5), (22, 12), (16, 15.5)], GREEN)


def dbgrid(c):
    table(c)
    c.ellipse(17.5, 17.5, 5, 5, PAPER)
    c.rect(13.5, 14.3, 21.5, 20.7, YELLOW)
    c.ellipse(17.5, 14.3, 4, 1.5, (200, 160, 40))
    c.ellipse(17.5, 20.7, 4, 1.5, YELLOW)


def zacl(c):
    # A padlock.
    c.ring(12, 9, 5.5, 1.8, INK)
    c.rect(5, 10, 19, 21, ORANGE, 1.5)
    c.ellipse(12, 14.5, 1.6, 1.6, INK)
    c.line(12, 15, 12, 18, INK, 1.4)


def zfeedwriter(c):
    # The feed sign: a dot and two quarter rings around the lower left corner.
    c.rect(2, 2, 22, 22, ORANGE, 3.5)
    cx, cy = 6, 18
    c.ellipse(cx + 1, cy - 1, 2, 2, PAPER)
    for r in (8.5, 14):
        c._fill(lambda x, y, r=r: x >= cx and y <= cy and r - 2.4 <= math.hypot(x - cx, y - cy) <= r, PAPER,
                (cx, cy - r, cx + r, cy))


def zbarcode(c):
    c.rect(2, 4, 22, 20, PAPER, 1)
    x = 3.5
    for w in (1.2, 0.6, 0.6, 1.8, 0.6, 1.2, 0.6, 1.8, 1.2, 0.6, 0.6, 1.2, 0.6):
        c.rect(x, 5.5, x + w, 18.5, INK)
        x += w + 0.75


def vqrestconnection(c):
    # Two ends joined: a plug and its socket.
    c.line(2, 12, 7, 12, INK, 1.8)
    c.rect(6.5, 7.5, 11, 16.5, BLUE, 1.2)
    c.line(11, 9.8, 13.2, 9.8, INK, 1.4)
    c.line(11, 14.2, 13.2, 14.2, INK, 1.4)
    c.rect(13.5, 7, 18, 17, GREEN, 1.2)
    c.line(17.5, 12, 22, 12, INK, 1.8)


def service(c):
    # A globe: meridians and parallels.
    c.ellipse(12, 12, 9.5, 9.5, PURPLE)
    c.ellipse(12, 12, 8.3, 8.3, LIGHTPURPLE)
    c._fill(lambda x, y: abs(math.hypot((x - 12) * 2.0, y - 12) - 8.3) <= 0.6, PURPLE, (3, 3, 21, 21))
    c.line(12, 3.7, 12, 20.3, PURPLE, 1.1)
    c.line(3.7, 12, 20.3, 12, PURPLE, 1.1)
    c.line(5, 7.5, 19, 7.5, PURPLE, 1)
    c.line(5, 16.5, 19, 16.5, PURPLE, 1)


def mainmenu(c):
    # A menu bar with one menu open below it.
    c.frame(1.5, 3, 22.5, 8.5, FACE, INK, 1.1, 1)
    c.line(4, 5.8, 8, 5.8, INK, 1.3)
    c.line(11, 5.8, 15, 5.8, INK, 1.3)
    c.rect(3, 6.5, 10, 8.3, LIGHTBLUE)
    c.frame(3, 8.5, 16, 21.5, PAPER, INK, 1.1, 0.5)
    text_lines(c, 5, 14, [11.5, 15, 18.5], BLUE, 1.3)


def popupmenu(c):
    # A menu at the arrow of the mouse.
    c.frame(6, 5, 21.5, 21.5, PAPER, INK, 1.1, 0.5)
    c.rect(7.1, 9.3, 20.4, 12.7, LIGHTBLUE)
    text_lines(c, 9, 19, [7.8, 11, 14.5, 18], BLUE, 1.3)
    c.polygon([(2, 1.5), (2, 10.5), (4.3, 8.3), (6, 12), (7.4, 11.3), (5.8, 7.8), (8.8, 7.6)], INK)
    c.polygon([(2.8, 3.3), (2.8, 8.7), (4.5, 7), (6.3, 10.6), (6.5, 10.5), (4.8, 7), (6.8, 7)], PAPER)


def treeview(c):
    # Three nodes on their branches.
    c.line(5, 6, 5, 18, GREY, 1.1)
    c.line(5, 12, 10, 12, GREY, 1.1)
    c.line(5, 18, 10, 18, GREY, 1.1)
    c.frame(2, 3, 8, 9, YELLOW, INK, 1, 0.5)
    c.frame(10, 9.5, 15, 14.5, LIGHTBLUE, INK, 1, 0.5)
    c.frame(10, 15.5, 15, 20.5, LIGHTGREEN, INK, 1, 0.5)
    c.line(10.5, 6, 21, 6, INK, 1.4)
    c.line(17, 12, 22, 12, BLUE, 1.4)
    c.line(17, 18, 22, 18, GREEN, 1.4)


def toolbar(c):
    # A bar of three tool buttons.
    c.frame(1, 6, 23, 18, FACE, INK, 1.1, 1.5)
    c.frame(3, 8, 9, 16, PAPER, GREY, 1, 1)
    c.frame(9.5, 8, 15.5, 16, PAPER, GREY, 1, 1)
    c.frame(16, 8, 22, 16, PAPER, GREY, 1, 1)
    c.ellipse(6, 12, 1.8, 1.8, RED)
    c.rect(10.9, 10.4, 14.1, 13.6, BLUE)
    c.polygon([(19, 9.6), (21, 14.2), (17, 14.2)], GREEN)


def imagelist(c):
    # Pictures stacked behind each other.
    c.frame(8, 2, 22, 14, LIGHTPURPLE, INK, 1, 1)
    c.frame(5, 5.5, 19, 17.5, LIGHTGREEN, INK, 1, 1)
    c.frame(2, 9, 16, 21, LIGHTBLUE, INK, 1.1, 1)
    c.ellipse(12.2, 12.5, 1.6, 1.6, YELLOW)
    c.polygon([(3.1, 19.9), (7.5, 13.5), (10.5, 17.5), (12.3, 15.3), (14.9, 19.9)], GREEN)


def actionlist(c):
    # A list whose lines run: a play sign before each.
    c.frame(2, 2, 22, 22, PAPER, INK, 1.2, 1.5)
    for y in (6.5, 12, 17.5):
        c.polygon([(5, y - 2.2), (5, y + 2.2), (8.8, y)], GREEN)
        c.line(11, y, 19, y, INK, 1.4)


def formvalidator(c):
    # A field and the tick that says it was checked.
    c.frame(1.5, 3, 16, 10, PAPER, INK, 1.1, 1)
    c.line(4, 6.5, 10, 6.5, GREY, 1.4)
    c.frame(1.5, 13, 16, 20, PAPER, RED, 1.1, 1)
    c.line(4, 16.5, 10, 16.5, GREY, 1.4)
    c.line(17, 6.8, 19, 9, GREEN, 2)
    c.line(19, 9, 22.5, 3.8, GREEN, 2)
    c.line(18, 14, 22, 19, RED, 1.8)
    c.line(22, 14, 18, 19, RED, 1.8)


def ambrdatabase(c):
    cylinder(c, ORANGE, (250, 190, 120), INK)
    c.line(4.7, 10.5, 19.3, 10.5, (180, 90, 20), 1)
    c.line(4.7, 15, 19.3, 15, (180, 90, 20), 1)


ICONS = {
    "Button": button, "Label": label, "Edit": edit, "Memo": memo, "CheckBox": checkbox, "ListBox": listbox,
    "ComboBox": combobox, "Panel": panel, "Image": image, "Timer": timer, "Database": database,
    "Table": table, "Datasource": datasource, "DBGrid": dbgrid, "ZACL": zacl, "ZFeedWriter": zfeedwriter,
    "ZBarcode": zbarcode, "VqRestConnection": vqrestconnection, "Service": service,
    "MainMenu": mainmenu, "PopupMenu": popupmenu, "TreeView": treeview, "ToolBar": toolbar,
    "ImageList": imagelist, "ActionList": actionlist, "FormValidator": formvalidator,
    "AmbrDatabase": ambrdatabase,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "vorn", "icons")
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS.items():
        canvas = Canvas()
        draw(canvas)
        write_png(os.path.join(folder, name + ".png"), canvas.rgba())


if __name__ == "__main__":
    main()
