#!/usr/bin/env python3
"""Draws Zorbel 3's own artwork and writes it under ui/art/:

  Image1.gif        the 112 x 109 picture on the main window (a small calculator)
  Form2Icon.png     the 128 x 128 window icon of the help window, 32-bit RGBA
  Image1-2x.gif     both drawn again at double size, for double-density
  Form2Icon-2x.png  screens (the window scales from them to other sizes)

and the application icon, the picture's calculator on a transparent ground, at
the sizes a desktop's icon theme looks for, under data/icons/:

  zorbel3-16.png ... zorbel3-256.png   32-bit RGBA

Everything is computed here from simple shapes, with the Python standard
library only, so running the script again gives the same bytes. The build
compiles the files under ui/art/, and the application icon at 128 and 256
pixels for the main window's icon, into the executable.
Usage: scripts/make-art.py   (from anywhere; writes into the repository)
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "ui", "art")
ICONS = os.path.join(HERE, "..", "data", "icons")

# 5 x 7 glyphs for the few characters drawn.
GLYPHS = {
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
}


def glyph_hit(ch, x, y, left, top, scale):
    """Whether pixel (x, y) lies on glyph ch drawn at (left, top) with square dots of `scale`."""
    gx, gy = (x - left) // scale, (y - top) // scale
    if x < left or y < top or gx >= 5 or gy >= 7:
        return False
    return GLYPHS[ch][gy][gx] == "1"


def rounded_box_coverage(x, y, left, top, width, height, radius, samples=4):
    """Fraction of pixel (x, y) inside a rounded rectangle, by supersampling."""
    inside = 0
    for sy in range(samples):
        for sx in range(samples):
            px = x + (sx + 0.5) / samples
            py = y + (sy + 0.5) / samples
            cx = min(max(px, left + radius), left + width - radius)
            cy = min(max(py, top + radius), top + height - radius)
            if (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2:
                inside += 1
    return inside / (samples * samples)


# ---- the picture: a calculator with "Z3" on its display, 16 colours ----
PICTURE_W, PICTURE_H = 112, 109
PALETTE = [
    (192, 192, 192),  # 0 window silver
    (64, 64, 72),     # 1 body
    (40, 40, 46),     # 2 body shadow
    (150, 190, 140),  # 3 display
    (30, 60, 30),     # 4 display digits
    (230, 230, 230),  # 5 key
    (120, 120, 128),  # 6 key shadow
    (220, 90, 40),    # 7 operator key
    (150, 55, 25),    # 8 operator key shadow
    (96, 96, 104),    # 9 body highlight
]
PALETTE += [(0, 0, 0)] * (16 - len(PALETTE))


def picture_pixel(x, y):
    body = (8, 4, 96, 101)
    if not (body[0] <= x < body[0] + body[2] and body[1] <= y < body[1] + body[3]):
        return 0
    if x >= body[0] + body[2] - 3 or y >= body[1] + body[3] - 3:
        return 2
    if x < body[0] + 2 or y < body[1] + 2:
        return 9
    if 16 <= x < 96 and 12 <= y < 38:
        if glyph_hit("Z", x, y, 52, 15, 3) or glyph_hit("3", x, y, 72, 15, 3):
            return 4
        return 3
    # 4 columns x 4 rows of keys; the right column is the operators.
    for row in range(4):
        for col in range(4):
            kx, ky = 16 + col * 20, 45 + row * 14
            if kx <= x < kx + 16 and ky <= y < ky + 11:
                operator = col == 3
                if x == kx + 15 or y == ky + 10:
                    return 8 if operator else 6
                return 7 if operator else 5
    return 1


def picture_rows(scale):
    """The picture drawn `scale` times as large. Its shapes lie on whole
    pixels of the design, so every design pixel becomes a square of them."""
    return [[picture_pixel(x // scale, y // scale) for x in range(PICTURE_W * scale)]
            for y in range(PICTURE_H * scale)]


def lzw_codes(indices, min_code_size):
    """GIF's variable-width LZW; yields (code, width) pairs."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    width = min_code_size + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    yield clear, width
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        yield table[current], width
        if next_code < 4096:
            table[candidate] = next_code
            if next_code == 1 << width and width < 12:
                width += 1
            next_code += 1
        else:
            yield clear, width
            table = {(i,): i for i in range(clear)}
            width = min_code_size + 1
            next_code = end + 1
        current = (index,)
    if current:
        yield table[current], width
    yield end, width


def gif_bytes(width, height, palette, indices):
    min_code_size = 4
    stream, bits, nbits = bytearray(), 0, 0
    for code, size in lzw_codes(indices, min_code_size):
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            stream.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        stream.append(bits & 0xFF)
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF3, 0, 0)  # global table of 16 colours
    for r, g, b in palette:
        out += bytes((r, g, b))
    out += struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0)
    out.append(min_code_size)
    for i in range(0, len(stream), 255):
        chunk = stream[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out += b"\x00\x3b"
    return bytes(out)


# ---- the help icon: a blue rounded square with a white question mark ----
ICON = 128


def icon_pixel(x, y, scale):
    """Pixel (x, y) of the icon drawn `scale` times as large as ICON."""
    cover = rounded_box_coverage(x, y, 4 * scale, 4 * scale, 120 * scale, 120 * scale, 24 * scale)
    if cover == 0:
        return (0, 0, 0, 0)
    shade = y / (ICON * scale)
    r, g, b = int(40 + 30 * shade), int(110 - 40 * shade), int(210 - 60 * shade)
    if glyph_hit("?", x, y, 29 * scale, 22 * scale, 14 * scale):
        r, g, b = 255, 255, 255
    return (r, g, b, round(255 * cover))


def icon_rows(scale):
    return [[icon_pixel(x, y, scale) for x in range(ICON * scale)] for y in range(ICON * scale)]


# ---- the application icon: the picture's calculator, scaled ----
APP_ICON_SIZES = (16, 32, 48, 64, 128, 256)
# The square of the picture that holds the calculator body (x 8..103, y 4..104).
APP_ICON_LEFT, APP_ICON_TOP, APP_ICON_SIDE = 5.5, 4.0, 101.0
APP_ICON_SAMPLES = 8  # per axis and icon pixel


def app_icon_rows(size, picture):
    """The calculator scaled to size x size: each pixel the mean of a grid of
    samples of the picture, its window-silver ground transparent."""
    step = APP_ICON_SIDE / (size * APP_ICON_SAMPLES)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = covered = 0
            for sy in range(APP_ICON_SAMPLES):
                py = int(APP_ICON_TOP + ((y * APP_ICON_SAMPLES + sy) + 0.5) * step)
                for sx in range(APP_ICON_SAMPLES):
                    px = int(APP_ICON_LEFT + ((x * APP_ICON_SAMPLES + sx) + 0.5) * step)
                    index = picture[py][px]
                    if index == 0:
                        continue
                    pr, pg, pb = PALETTE[index]
                    r, g, b, covered = r + pr, g + pg, b + pb, covered + 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                total = APP_ICON_SAMPLES * APP_ICON_SAMPLES
                row.append((round(r / covered), round(g / covered), round(b / covered),
                            round(255 * covered / total)))
        rows.append(row)
    return rows


def png_bytes(width, height, rgba_rows):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rgba_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


# The sizes drawn for the windows, with the names of their files.
ART_SCALES = ((1, ""), (2, "-2x"))


def main():
    os.makedirs(ART, exist_ok=True)
    for scale, suffix in ART_SCALES:
        rows = picture_rows(scale)
        indices = [index for row in rows for index in row]
        with open(os.path.join(ART, "Image1%s.gif" % suffix), "wb") as f:
            f.write(gif_bytes(PICTURE_W * scale, PICTURE_H * scale, PALETTE, indices))
        with open(os.path.join(ART, "Form2Icon%s.png" % suffix), "wb") as f:
            f.write(png_bytes(ICON * scale, ICON * scale, icon_rows(scale)))
    picture = picture_rows(1)
    os.makedirs(ICONS, exist_ok=True)
    for size in APP_ICON_SIZES:
        with open(os.path.join(ICONS, "zorbel3-%d.png" % size), "wb") as f:
            f.write(png_bytes(size, size, app_icon_rows(size, picture)))


if __name__ == "__main__":
    main()
