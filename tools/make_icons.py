#!/usr/bin/env python3
"""Draws the program's icons and writes them as .ico files into res/.

The pictures are built from signed-distance shapes (circles, rounded boxes, strokes, polygons)
in a 0..1 square, rendered per size with one-pixel anti-aliasing, so each size is drawn on its
own instead of being scaled from a big one. Sizes up to 64 pixels are stored as 32-bit BMPs
with alpha (and the AND mask that older readers want), 256 pixels as PNG.

    tools/make_icons.py                 write res/*.ico
    tools/make_icons.py --check         fail when res/*.ico differ from what would be written
    tools/make_icons.py --preview F     also write a contact sheet of every picture to F (PNG)

Only the Python standard library is used.
"""

import argparse
import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "res")

# ---------------------------------------------------------------------------------------------
# Signed distance shapes. Coordinates are in the unit square, y downwards; distances likewise.


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(x0, y0, x1, y1, radius=0.0, angle=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hw, hh = (x1 - x0) / 2, (y1 - y0) / 2
    ca, sa = math.cos(-angle), math.sin(-angle)

    def d(x, y):
        px, py = x - cx, y - cy
        if angle:
            px, py = px * ca - py * sa, px * sa + py * ca
        qx = abs(px) - hw + radius
        qy = abs(py) - hh + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return d


def stroke(points, width):
    """A polyline of the given width with round ends and joints."""
    segs = list(zip(points, points[1:]))
    r = width / 2

    def d(x, y):
        best = 1e9
        for (ax, ay), (bx, by) in segs:
            dx, dy = bx - ax, by - ay
            t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
            t = min(max(t, 0.0), 1.0)
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
        return best - r

    return d


def polygon(points):
    n = len(points)

    def d(x, y):
        best = 1e18
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = min(max((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0), 1.0)
            best = min(best, (wx - ex * t) ** 2 + (wy - ey * t) ** 2)
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        dist = math.sqrt(best)
        return -dist if inside else dist

    return d


def arc(cx, cy, r, width, a0, a1):
    """A circular stroke from angle a0 to a1 (radians, counter-clockwise on screen), round ends."""
    ends = [(cx + r * math.cos(a), cy - r * math.sin(a)) for a in (a0, a1)]
    span = (a1 - a0) % (2 * math.pi)

    def d(x, y):
        a = math.atan2(cy - y, x - cx)
        if (a - a0) % (2 * math.pi) <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2

    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def grow(shape, w):
    return lambda x, y: shape(x, y) - w


# ---------------------------------------------------------------------------------------------
# Colours and painting.


def rgb(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


def vgrad(top, bottom, y0=0.0, y1=1.0):
    """A vertical gradient between two colours over y0..y1."""
    t0, t1 = rgb(top), rgb(bottom)

    def c(x, y):
        t = min(max((y - y0) / (y1 - y0), 0.0), 1.0)
        return tuple(round(a + (b - a) * t) for a, b in zip(t0, t1))

    return c


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied, 0..1

    def fill(self, shape, colour, outline=None, width_px=1.0, bounds=None):
        """Paints shape; with outline, a band of width_px pixels (at least) around it first."""
        if outline is not None:
            self._paint(grow(shape, width_px / self.size), outline, bounds)
        self._paint(shape, colour, bounds)

    def _paint(self, shape, colour, bounds):
        n = self.size
        x0, y0, x1, y1 = 0, 0, n, n
        if bounds is not None:
            bx0, by0, bx1, by1 = bounds
            x0, y0 = max(int(bx0 * n) - 2, 0), max(int(by0 * n) - 2, 0)
            x1, y1 = min(int(bx1 * n) + 3, n), min(int(by1 * n) + 3, n)
        for j in range(y0, y1):
            y = (j + 0.5) / n
            for i in range(x0, x1):
                x = (i + 0.5) / n
                cov = 0.5 - shape(x, y) * n
                if cov <= 0.0:
                    continue
                cov = min(cov, 1.0)
                c = colour(x, y) if callable(colour) else colour
                a = c[3] / 255.0 * cov
                p = self.px[j * n + i]
                k = 1.0 - a
                p[0] = c[0] / 255.0 * a + p[0] * k
                p[1] = c[1] / 255.0 * a + p[1] * k
                p[2] = c[2] / 255.0 * a + p[2] * k
                p[3] = a + p[3] * k

    def rgba(self):
        """Straight (not premultiplied) 8-bit RGBA rows, top to bottom."""
        out = bytearray()
        for p in self.px:
            a = p[3]
            if a <= 0.0:
                out += b"\0\0\0\0"
                continue
            out += bytes(min(255, round(p[k] / a * 255)) for k in range(3))
            out.append(min(255, round(a * 255)))
        return bytes(out)


def snap(v, size):
    """A coordinate moved onto the nearest pixel edge, so straight edges stay sharp."""
    return round(v * size) / size


# ---------------------------------------------------------------------------------------------
# The pictures. Each takes the pixel size and returns a Canvas.

OUTLINE = rgb("#1B2A41")


def draw_app(n):
    """The application and tray icon: a clipboard with a paper sheet and a lightning bolt."""
    c = Canvas(n)
    s = lambda v: snap(v, n)  # noqa: E731
    if n <= 20:
        # Laid out on the pixel grid: a one-pixel rim, the clip in the top rows, a bigger bolt.
        u = 1.0 / n
        board = box(s(1 * u), s(2.5 * u), s(1 - 1 * u), 1.0, radius=1.5 * u)
        c.fill(board, rgb("#17386E"))
        c.fill(box(s(2 * u), s(3.5 * u), s(1 - 2 * u), 1.0 - u, radius=0.5 * u),
               vgrad("#3C7DD9", "#1F4E9C"))
        c.fill(box(s(3 * u), s(5 * u), s(1 - 3 * u), 1.0 - 2 * u), rgb("#F4F7FB"))
        c.fill(box(s(0.5 - 3 * u), 0.0, s(0.5 + 3 * u), s(4.5 * u), radius=1.0 * u),
               rgb("#17386E"))
        c.fill(box(s(0.5 - 2 * u), u, s(0.5 + 2 * u), s(3.5 * u)), rgb("#C9D1DB"))
        scale, top = 1.12, 0.26
    else:
        board = box(s(0.10), s(0.10), s(0.90), s(0.97), radius=0.10)
        c.fill(board, vgrad("#3C7DD9", "#1F4E9C", 0.1, 0.97), outline=OUTLINE)
        c.fill(box(s(0.20), s(0.22), s(0.80), s(0.90), radius=0.03),
               vgrad("#FFFFFF", "#E3EAF3", 0.22, 0.9))
        if n >= 32:
            for k, y in enumerate((0.34, 0.44, 0.54, 0.64, 0.74)):
                x1 = 0.70 if k % 2 == 0 else 0.62
                c.fill(box(0.27, y - 0.018, x1, y + 0.018, radius=0.018), rgb("#B5C3D6"))
        clip = box(s(0.32), s(0.03), s(0.68), s(0.22), radius=0.05)
        c.fill(clip, vgrad("#E9EDF2", "#9AA6B4", 0.03, 0.22), outline=OUTLINE, width_px=1.0)
        if n >= 32:
            c.fill(box(0.43, 0.065, 0.57, 0.105, radius=0.02), rgb("#4A5A70"))
        scale, top = 1.0, 0.24
    # The lightning bolt, scaled about its middle.
    pts = [(0.60, 0.24), (0.30, 0.60), (0.48, 0.60), (0.38, 0.93), (0.74, 0.50), (0.55, 0.50),
           (0.66, 0.24)]
    pts = [(0.52 + (x - 0.52) * scale, top + (y - 0.24) * scale) for x, y in pts]
    c.fill(polygon(pts), vgrad("#FFE066", "#FF9A00", 0.24, 0.93), outline=rgb("#8A3B00"),
           width_px=1.0 if n < 48 else n / 40)
    return c


def draw_clear(n):
    """Clear: an eraser rubbing out a line."""
    c = Canvas(n)
    ang = -math.pi / 4
    c.fill(box(0.05, 0.86, 0.95, 0.93), rgb("#9AA6B4"))
    body = box(0.20, 0.30, 0.80, 0.66, radius=0.07, angle=ang)
    c.fill(body, rgb("#F26B7A"), outline=OUTLINE)
    # The lower (white) half of the eraser.
    cx, cy = 0.5, 0.48
    lower = intersect(body, lambda x, y: -(((x - cx) - (y - cy)) / math.sqrt(2) + 0.0) - 0.04)
    c.fill(lower, rgb("#F4F6FA"))
    return c


def draw_save(n):
    """Save: a floppy disk."""
    c = Canvas(n)
    s = lambda v: snap(v, n)  # noqa: E731
    disk = polygon([(s(0.08), s(0.08)), (s(0.78), s(0.08)), (s(0.92), s(0.22)), (s(0.92), s(0.92)),
                    (s(0.08), s(0.92))])
    c.fill(disk, vgrad("#3C7DD9", "#1F4E9C", 0.08, 0.92), outline=OUTLINE)
    c.fill(box(s(0.25), s(0.08), s(0.72), s(0.36), radius=0.0), rgb("#DCE3EC"))
    c.fill(box(s(0.56), s(0.13), s(0.66), s(0.31)), rgb("#1F4E9C"))
    c.fill(box(s(0.20), s(0.52), s(0.80), s(0.92), radius=0.03), rgb("#FFFFFF"))
    if n >= 24:
        for y in (0.64, 0.76):
            c.fill(box(0.28, y - 0.02, 0.72, y + 0.02), rgb("#B5C3D6"))
    return c


def draw_cancel(n):
    """Cancel changes: an arrow turning back (undo), its head pointing left at the top."""
    c = Canvas(n)
    w = max(0.17, 2.6 / n)
    cx, cy, r = 0.54, 0.56, 0.28
    body = arc(cx, cy, r, w, math.radians(-125), math.radians(90))
    head = polygon([(0.06, cy - r), (0.44, cy - r - 0.24), (0.44, cy - r + 0.24)])
    c.fill(union(body, head), vgrad("#FFB347", "#E06A00", 0.1, 0.9), outline=rgb("#7A3300"))
    return c


def draw_options(n):
    """Options: a gear wheel."""
    c = Canvas(n)
    teeth = [box(0.42, 0.02, 0.58, 0.98, radius=0.03, angle=k * math.pi / 4) for k in range(4)]
    gear = subtract(union(circle(0.5, 0.5, 0.34), *teeth), circle(0.5, 0.5, 0.14))
    c.fill(gear, vgrad("#B7C2CF", "#5E6E83", 0.0, 1.0), outline=OUTLINE)
    return c


def draw_about(n):
    """About program: the information sign."""
    c = Canvas(n)
    c.fill(circle(0.5, 0.5, 0.44), vgrad("#4F93E8", "#1F4E9C"), outline=OUTLINE)
    s = lambda v: snap(v, n)  # noqa: E731
    c.fill(circle(0.5, 0.29, max(0.075, 1.2 / n)), rgb("#FFFFFF"))
    c.fill(box(s(0.5 - max(0.07, 1.0 / n)), s(0.42), s(0.5 + max(0.07, 1.0 / n)), s(0.78),
               radius=0.02), rgb("#FFFFFF"))
    return c


def draw_website(n):
    """Program website: a globe."""
    c = Canvas(n)
    ball = circle(0.5, 0.5, 0.44)
    c.fill(ball, vgrad("#5FB8F0", "#1F6FB8"), outline=OUTLINE)
    w = max(0.05, 1.0 / n)
    lines = union(
        lambda x, y: abs(math.hypot((x - 0.5) / 0.20, (y - 0.5) / 0.44) - 1.0) * 0.2 - w / 2,
        box(0.5 - w / 2, 0.06, 0.5 + w / 2, 0.94),
        box(0.06, 0.5 - w / 2, 0.94, 0.5 + w / 2),
    )
    if n >= 24:
        lines = union(lines, box(0.12, 0.29 - w / 2, 0.88, 0.29 + w / 2),
                      box(0.12, 0.71 - w / 2, 0.88, 0.71 + w / 2))
    c.fill(intersect(lines, grow(ball, -0.5 / n)), rgb("#EAF6FF"))
    return c


def draw_exit(n):
    """Exit: a power sign on a red disc."""
    c = Canvas(n)
    c.fill(circle(0.5, 0.5, 0.44), vgrad("#F0585A", "#B01E23"), outline=rgb("#4A0A0C"))
    w = max(0.10, 1.6 / n)
    c.fill(arc(0.5, 0.54, 0.23, w, math.radians(125), math.radians(55)), rgb("#FFFFFF"))
    c.fill(stroke([(0.5, 0.20), (0.5, 0.50)], w), rgb("#FFFFFF"))
    return c


# Files, pictures and sizes. The tool bar and menu pictures have the sizes of small icons at
# 100 % to 200 % scaling; the application icon also the sizes Explorer uses.
ICONS = [
    ("app.ico", draw_app, [16, 20, 24, 32, 40, 48, 64, 256]),
    ("tool_clear.ico", draw_clear, [16, 20, 24, 32]),
    ("tool_save.ico", draw_save, [16, 20, 24, 32]),
    ("tool_cancel.ico", draw_cancel, [16, 20, 24, 32]),
    ("menu_options.ico", draw_options, [16, 20, 24, 32]),
    ("menu_about.ico", draw_about, [16, 20, 24, 32]),
    ("menu_website.ico", draw_website, [16, 20, 24, 32]),
    ("menu_exit.ico", draw_exit, [16, 20, 24, 32]),
]

# ---------------------------------------------------------------------------------------------
# File formats.


def png_bytes(width, height, rgba):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    stride = width * 4
    raw = b"".join(b"\0" + rgba[r * stride:(r + 1) * stride] for r in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp_icon_image(n, rgba):
    """An icon image: BITMAPINFOHEADER (height doubled), BGRA rows bottom-up, the AND mask."""
    xor = bytearray()
    for r in reversed(range(n)):
        row = rgba[r * n * 4:(r + 1) * n * 4]
        for i in range(n):
            red, green, blue, a = row[i * 4:i * 4 + 4]
            xor += bytes((blue, green, red, a))
    mask_stride = ((n + 31) // 32) * 4
    mask = bytearray()
    for r in reversed(range(n)):
        bits = bytearray(mask_stride)
        for i in range(n):
            if rgba[(r * n + i) * 4 + 3] == 0:
                bits[i // 8] |= 0x80 >> (i % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def ico_bytes(images):
    """images: list of (size, rgba)."""
    blobs = [png_bytes(n, n, rgba) if n >= 256 else bmp_icon_image(n, rgba) for n, rgba in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (n, _), blob in zip(images, blobs):
        dim = 0 if n >= 256 else n
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def contact_sheet(rendered, path, zoom=6):
    """Every picture at every size, enlarged zoom times, on a light and a dark strip."""
    pad = 8
    rows = []
    for _, images in rendered:
        w = sum(n * zoom + pad for n, _ in images if n <= 64) + pad
        h = max(n for n, _ in images if n <= 64) * zoom + 2 * pad
        rows.append((images, w, h))
    width = max(w for _, w, _ in rows) * 2
    height = sum(h for _, _, h in rows)
    sheet = bytearray(width * height * 4)
    y = 0
    for images, w, h in rows:
        for half, bg in ((0, (236, 239, 243)), (1, (32, 36, 44))):
            for j in range(y, y + h):
                for i in range(half * width // 2, half * width // 2 + width // 2):
                    sheet[(j * width + i) * 4:(j * width + i) * 4 + 4] = bytes(bg + (255,))
            x = half * width // 2 + pad
            for n, rgba in images:
                if n > 64:
                    continue
                for j in range(n * zoom):
                    for i in range(n * zoom):
                        s = ((j // zoom) * n + i // zoom) * 4
                        a = rgba[s + 3] / 255
                        d = ((y + pad + j) * width + x + i) * 4
                        for k in range(3):
                            sheet[d + k] = round(rgba[s + k] * a + bg[k] * (1 - a))
                x += n * zoom + pad
        y += h
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, bytes(sheet)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--preview")
    ap.add_argument("--large", help="folder for the 256-pixel application icon as PNG")
    args = ap.parse_args()

    rendered = []
    stale = []
    for name, draw, sizes in ICONS:
        images = [(n, draw(n).rgba()) for n in sizes]
        rendered.append((name, images))
        data = ico_bytes(images)
        path = os.path.join(RES, name)
        if args.check:
            old = open(path, "rb").read() if os.path.exists(path) else b""
            if old != data:
                stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
        if args.large:
            for n, rgba in images:
                if n >= 64:
                    with open(os.path.join(args.large, f"{name[:-4]}_{n}.png"), "wb") as f:
                        f.write(png_bytes(n, n, rgba))
    if args.preview:
        contact_sheet(rendered, args.preview)
    if stale:
        print("out of date, run tools/make_icons.py: " + ", ".join(stale))
        return 1
    print(("checked " if args.check else "wrote ") + ", ".join(n for n, _, _ in ICONS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
