#!/usr/bin/env python3
# Turns an X window dump (xwd, TrueColor or DirectColor, 24 or 32 bits a pixel) into a PNG:
#   xwd -silent -id WINDOW > shot.xwd && python3 scripts/xwd2png.py shot.xwd shot.png
# (the netpbm converter reads the byte order of Xvfb's dumps wrongly).
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header_size, width, height, byte_order, bpp, bytes_per_line, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
masks = h[14:17]
step = (bpp + 7) // 8
off = header_size + ncolors * 12
def shift(m):
    s = 0
    while m and not (m >> s) & 1: s += 1
    return s
rows = []
for y in range(height):
    base = off + y * bytes_per_line
    row = bytearray([0])
    for x in range(width):
        b = data[base + x * step: base + x * step + step]
        p = int.from_bytes(b, 'little' if byte_order == 0 else 'big')
        row += bytes((p & m) >> shift(m) for m in masks)
    rows.append(bytes(row))
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
open(sys.argv[2], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                              + chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b''))
