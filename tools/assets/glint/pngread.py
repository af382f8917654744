"""A small PNG reader (no interlacing), for checks on the rendered pictures.

Returns RGBA rows; handles every colour type and bit depth that the
optimiser may choose (palette with transparency, grey, packed bits).
"""

from __future__ import annotations

import struct
import zlib


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_rgba(data: bytes) -> tuple[int, int, list[bytearray]]:
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos = 8
    idat = bytearray()
    palette = b""
    trns = b""
    width = height = depth = ctype = interlace = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _comp, _filt, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if interlace:
        raise ValueError("interlaced PNGs are not read here")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    bits = channels * depth
    stride = (width * bits + 7) // 8
    bpp = max(1, bits // 8)
    raw = zlib.decompress(bytes(idat))
    rows = []
    prev = bytearray(stride)
    i = 0
    for _ in range(height):
        f = raw[i]
        line = bytearray(raw[i + 1 : i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif f == 4:
                line[x] = (line[x] + _paeth(a, b, c)) & 255
        rows.append(_to_rgba(line, width, depth, ctype, palette, trns))
        prev = line
    return width, height, rows


def _samples(line: bytearray, count: int, depth: int):
    if depth == 8:
        return list(line[:count])
    if depth == 16:
        return [line[2 * k] for k in range(count)]
    per = 8 // depth
    mask = (1 << depth) - 1
    out = []
    for k in range(count):
        byte = line[k // per]
        shift = 8 - depth * (k % per + 1)
        out.append((byte >> shift) & mask)
    return out


def _to_rgba(line, width, depth, ctype, palette, trns) -> bytearray:
    out = bytearray(width * 4)
    if ctype == 3:
        idx = _samples(line, width, depth)
        for x, k in enumerate(idx):
            out[4 * x : 4 * x + 3] = palette[3 * k : 3 * k + 3]
            out[4 * x + 3] = trns[k] if k < len(trns) else 255
        return out
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[ctype]
    s = _samples(line, width * channels, depth)
    scale = 255 // ((1 << depth) - 1) if depth < 8 else 1
    for x in range(width):
        px = s[x * channels : (x + 1) * channels]
        if ctype == 0:
            g = px[0] * scale
            out[4 * x : 4 * x + 4] = bytes((g, g, g, 255))
        elif ctype == 4:
            out[4 * x : 4 * x + 4] = bytes((px[0], px[0], px[0], px[1]))
        elif ctype == 2:
            out[4 * x : 4 * x + 4] = bytes((px[0], px[1], px[2], 255))
        else:
            out[4 * x : 4 * x + 4] = bytes(px)
    return out


def alpha_at(rows, x: int, y_up: int) -> int:
    """Alpha at (x, y) in the engine's picture space (origin bottom-left)."""
    h = len(rows)
    return rows[h - 1 - y_up][4 * x + 3]
