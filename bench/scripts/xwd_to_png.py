#!/usr/bin/env python3
"""A 24-bit TrueColor X window dump (xwd) as PNG, for looking at a benchmark's screen: xwd_to_png.py IN OUT."""
import struct
import sys
import zlib


def main(src, dst):
    data = open(src, "rb").read()
    header = struct.unpack(">25I", data[:100])
    size, width, height = header[0], header[4], header[5]
    byte_order, bpp, line = header[7], header[11], header[12]
    ncolors = header[19]
    pixels = data[size + ncolors * 12:]
    step = bpp // 8
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        row = pixels[y * line:y * line + width * step]
        for x in range(width):
            p = row[x * step:x * step + step]
            v = int.from_bytes(p, "little" if byte_order == 0 else "big")
            rows += bytes(((v >> 16) & 255, (v >> 8) & 255, v & 255))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b"")
    open(dst, "wb").write(png)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
