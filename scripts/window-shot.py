#!/usr/bin/python3
"""Saves what an X window shows as a PNG (python3-xlib and the standard library).
Usage: window-shot.py WINDOW_ID OUT.png   (WINDOW_ID decimal or 0x..)"""
import struct
import sys
import zlib

from Xlib import X, display


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    d = display.Display()
    window = d.create_resource_object("window", int(sys.argv[1], 0))
    geometry = window.get_geometry()
    # Read from the root window: the screen as shown, children and all.
    root = d.screen().root
    origin = window.translate_coords(root, 0, 0)
    image = root.get_image(-origin.x, -origin.y, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
    stride = len(image.data) // geometry.height
    rows = []
    for y in range(geometry.height):
        line = image.data[y * stride:y * stride + geometry.width * 4]
        rows.append(bytes(b for i in range(0, len(line), 4) for b in (line[i + 2], line[i + 1], line[i])))
    with open(sys.argv[2], "wb") as f:
        f.write(png(geometry.width, geometry.height, rows))


if __name__ == "__main__":
    main()
