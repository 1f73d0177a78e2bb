#!/usr/bin/env python3
"""Draws the busy dialog's animation clips and writes them as RLE8 AVI files.

Usage: python3 tools/make_clips.py [output folder]   (default: data/videos)

Only the Python standard library is used. Each clip is a short loop of small
pictures drawn with a handful of shapes on a 256-colour palette; colour 0 is
the background, which the dialog shows as transparent.
"""
import math
import os
import struct
import sys

WIDTH, HEIGHT = 272, 60
FRAMES = 12
FPS = 10

# Palette: index -> (r, g, b)
BG, BLACK, WHITE, YELLOW, DARK_YELLOW, BLUE, DARK_GRAY, GRAY, RED, GREEN, LIGHT_BLUE, ORANGE, \
    DARK_BLUE, LIGHT_GRAY, BROWN, SEA = range(16)
PALETTE = [
    (240, 240, 240), (0, 0, 0), (255, 255, 255), (250, 210, 80), (190, 140, 30),
    (40, 90, 200), (70, 70, 70), (150, 150, 150), (210, 40, 40), (40, 160, 60),
    (160, 200, 250), (250, 140, 30), (20, 40, 120), (205, 205, 205), (120, 70, 30),
    (60, 140, 220),
]


class Canvas:
    def __init__(self):
        self.px = bytearray([BG]) * (WIDTH * HEIGHT)

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.px[y * WIDTH + x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(HEIGHT, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(WIDTH, int(x1) + 1)):
                self.px[y * WIDTH + x] = c

    def box(self, x0, y0, x1, y1, fill, edge=BLACK):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r, width, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x - cx, y - cy)
                if r - width <= d <= r:
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            if width <= 1:
                self.set(x, y, c)
            else:
                self.disc(x, y, width / 2, c)


# Pictures ---------------------------------------------------------------

def folder(cv, x, y, open_=False):
    """A folder 34x26 with its top-left corner at (x, y)."""
    cv.box(x, y, x + 13, y + 5, DARK_YELLOW)
    cv.box(x, y + 3, x + 34, y + 26, DARK_YELLOW if open_ else YELLOW)
    if open_:  # the front flap, lighter than the inside
        cv.box(x + 4, y + 10, x + 34, y + 26, YELLOW)


def page(cv, x, y, lines=3, w=16, h=20):
    """A sheet of paper with a folded corner and text lines."""
    cv.box(x, y, x + w, y + h, WHITE)
    cv.rect(x + w - 4, y, x + w, y + 4, BG)
    cv.line(x + w - 4, y, x + w, y + 4, BLACK)
    cv.line(x + w - 4, y, x + w - 4, y + 4, BLACK)
    cv.line(x + w - 4, y + 4, x + w, y + 4, BLACK)
    for i in range(lines):
        cv.line(x + 3, y + 7 + i * 4, x + w - 4, y + 7 + i * 4, BLUE)


def magnifier(cv, x, y):
    """A magnifying glass whose lens is centred on (x, y)."""
    cv.disc(x, y, 9, LIGHT_BLUE)
    cv.ring(x, y, 10, 2.5, DARK_GRAY)
    cv.line(x + 7, y + 7, x + 15, y + 15, BROWN, width=4)


def bin_(cv, x, y, lid=0):
    """A waste bin 28 wide and 34 high at (x, y); lid is lifted by `lid` pixels."""
    cv.box(x + 2, y + 6, x + 26, y + 34, GRAY)
    for i in range(3):
        cv.line(x + 8 + i * 6, y + 10, x + 8 + i * 6, y + 30, DARK_GRAY)
    cv.box(x, y + 2 - lid, x + 28, y + 6 - lid, LIGHT_GRAY)
    cv.box(x + 10, y - lid, x + 18, y + 2 - lid, LIGHT_GRAY)


def computer(cv, x, y):
    """A monitor on a stand, 40x36 at (x, y)."""
    cv.box(x, y, x + 40, y + 28, LIGHT_GRAY)
    cv.box(x + 3, y + 3, x + 37, y + 24, SEA)
    cv.rect(x + 17, y + 29, x + 23, y + 31, DARK_GRAY)
    cv.box(x + 8, y + 32, x + 32, y + 35, LIGHT_GRAY)


def globe(cv, x, y, turn):
    """A globe of radius 16 centred on (x, y); `turn` slides its land sideways."""
    cv.disc(x, y, 16, SEA)
    for lx, ly, r in ((-8, -5, 6), (4, 6, 5), (10, -8, 4), (-14, 8, 3)):
        px = ((lx + turn + 24) % 48) - 24
        if abs(px) < 16:
            cv.disc(x + px, y + ly, r, GREEN)
    for r in range(17, 19):
        cv.ring(x, y, r, 1, BG)
    cv.ring(x, y, 16.5, 1.2, DARK_BLUE)


def arc_path(t, x0, y0, x1, y1, lift):
    """A point on a hop from (x0, y0) to (x1, y1) at 0 <= t <= 1."""
    return x0 + (x1 - x0) * t, y0 + (y1 - y0) * t - lift * math.sin(math.pi * t)


# Clips ------------------------------------------------------------------

def find_file(f):
    cv = Canvas()
    for i in range(4):
        page(cv, 60 + i * 40, 22, lines=3)
    t = f / FRAMES
    magnifier(cv, 70 + 120 * (0.5 - 0.5 * math.cos(2 * math.pi * t)), 28 + 4 * math.sin(4 * math.pi * t))
    return cv


def search(f):
    cv = Canvas()
    for i in range(4):
        folder(cv, 50 + i * 46, 26)
    t = f / FRAMES
    magnifier(cv, 66 + 138 * (0.5 - 0.5 * math.cos(2 * math.pi * t)), 30 + 5 * math.sin(4 * math.pi * t))
    return cv


def fly(f, keep_source):
    cv = Canvas()
    folder(cv, 30, 24, open_=True)
    folder(cv, 206, 24, open_=True)
    t = f / (FRAMES - 1)
    if keep_source or t < 0.1:
        page(cv, 39, 14, lines=2, w=16, h=20)
    if t > 0.9:
        page(cv, 215, 14, lines=2, w=16, h=20)
    if 0.1 <= t <= 0.9:
        x, y = arc_path((t - 0.1) / 0.8, 39, 14, 215, 14, 12)
        page(cv, x, y, lines=2, w=16, h=20)
    return cv


def file_copy(f):
    return fly(f, keep_source=True)


def file_move(f):
    return fly(f, keep_source=False)


def into_bin(f, recycle):
    cv = Canvas()
    folder(cv, 40, 26, open_=True)
    t = f / (FRAMES - 1)
    bin_(cv, 200, 22, lid=4 if 0.4 < t < 0.95 else 0)
    if recycle:  # arrows round the bin say it can come back
        cv.ring(214, 42, 8, 2, GREEN)
        cv.rect(206, 40, 222, 44, GRAY)
    if t < 0.85:
        x, y = arc_path(t / 0.85, 50, 16, 206, 14, 12)
        page(cv, x, y, lines=2, w=16, h=20)
    return cv


def file_del(f):
    return into_bin(f, recycle=True)


def file_del_bypass(f):
    return into_bin(f, recycle=False)


def file_nuke(f):
    cv = Canvas()
    bin_(cv, 122, 22, lid=0)
    cv.ring(136, 42, 8, 2, GREEN)
    # A flash that grows and fades over the bin.
    r = 4 + 3 * (f % 6)
    colour = (ORANGE, RED, YELLOW)[f % 3]
    for k in range(8):
        a = k * math.pi / 4 + f * 0.2
        cv.line(136 + r * math.cos(a) * 0.5, 20 + r * math.sin(a) * 0.5,
                136 + r * math.cos(a) * 1.6, 20 + r * math.sin(a) * 1.0, colour, width=2)
    return cv


def find_computer(f):
    cv = Canvas()
    for i in range(3):
        computer(cv, 50 + i * 64, 14)
    t = f / FRAMES
    magnifier(cv, 70 + 128 * (0.5 - 0.5 * math.cos(2 * math.pi * t)), 26 + 4 * math.sin(4 * math.pi * t))
    return cv


def download(f):
    cv = Canvas()
    globe(cv, 50, 30, turn=f * 4)
    computer(cv, 196, 12)
    t = f / (FRAMES - 1)
    x, y = arc_path(t, 72, 16, 200, 16, 8)
    page(cv, x, y, lines=2, w=12, h=14)
    return cv


def log_write(f):
    cv = Canvas()
    cv.box(96, 4, 176, 56, WHITE)
    cv.line(102, 10, 150, 10, DARK_BLUE)
    cv.line(102, 11, 150, 11, DARK_BLUE)
    # Writing goes from line to line; each frame adds a stretch of ink.
    rows, per_row = 4, 3
    done = f + 1
    pen_x, pen_y = 104, 18
    for i in range(done):
        row, part = divmod(i, per_row)
        if row >= rows:
            break
        y = 18 + row * 9
        x0, x1 = 104 + part * 20, 104 + (part + 1) * 20 - 2
        for x in range(x0, x1):
            cv.set(x, y + int(1.5 * math.sin(x * 0.9)), DARK_GRAY)
        pen_x, pen_y = x1, y
    # The pen: a slanted body with its nib at the end of the ink.
    cv.line(pen_x, pen_y, pen_x + 22, pen_y - 16, DARK_BLUE, width=4)
    cv.line(pen_x, pen_y, pen_x + 4, pen_y - 3, BLACK, width=2)
    cv.line(pen_x + 18, pen_y - 13, pen_x + 22, pen_y - 16, GRAY, width=4)
    return cv


CLIPS = [
    ("FINDFILE.AVI", find_file),
    ("FILECOPY.AVI", file_copy),
    ("SEARCH.AVI", search),
    ("FILEMOVE.AVI", file_move),
    ("FILEDEL.AVI", file_del),
    ("FILEDELR.AVI", file_del_bypass),
    ("FILENUKE.AVI", file_nuke),
    ("FINDCOMP.AVI", find_computer),
    ("DOWNLOAD.AVI", download),
    ("logwrite_ex.AVI", log_write),
]


# AVI writing --------------------------------------------------------------

def rle8(px):
    """Encodes a top-down 8-bit picture as a bottom-up RLE8 bitmap (runs only)."""
    out = bytearray()
    for y in range(HEIGHT - 1, -1, -1):
        row = px[y * WIDTH:(y + 1) * WIDTH]
        x = 0
        while x < WIDTH:
            v = row[x]
            n = 1
            while x + n < WIDTH and n < 255 and row[x + n] == v:
                n += 1
            out += bytes((n, v))
            x += n
        out += b"\x00\x00"  # end of line
    out[-2:] = b"\x00\x01"  # the last end of line becomes end of bitmap
    return bytes(out)


def chunk(fcc, data):
    pad = b"\x00" if len(data) % 2 else b""
    return fcc + struct.pack("<I", len(data)) + data + pad


def riff_list(kind, fcc, body):
    return kind + struct.pack("<I", len(body) + 4) + fcc + body


def avi(frames):
    largest = max(len(f) for f in frames)
    avih = struct.pack("<14I", 1000000 // FPS, largest * FPS, 0, 0x10, len(frames), 0, 1,
                       largest, WIDTH, HEIGHT, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIII4h", b"vids", b"\x00\x00\x00\x00", 0, 0, 0, 0, 1, FPS, 0,
                       len(frames), largest, 0xFFFFFFFF, 0, 0, 0, WIDTH, HEIGHT)
    bih = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 1, 0, 0, 0, len(PALETTE),
                      len(PALETTE))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    strl = riff_list(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", bih + pal))
    hdrl = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) + strl)

    movi_body = b""
    index = b""
    for f in frames:
        offset = 4 + len(movi_body)  # from the 'movi' list type
        index += struct.pack("<4sIII", b"00dc", 0x10, offset, len(f))
        movi_body += chunk(b"00dc", f)
    movi = riff_list(b"LIST", b"movi", movi_body)
    return riff_list(b"RIFF", b"AVI ", hdrl + movi + chunk(b"idx1", index))


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "videos")
    os.makedirs(out_dir, exist_ok=True)
    for name, draw in CLIPS:
        frames = [rle8(draw(f).px) for f in range(FRAMES)]
        with open(os.path.join(out_dir, name), "wb") as fh:
            fh.write(avi(frames))
        print(f"{name}: {FRAMES} frames")


if __name__ == "__main__":
    main()
