"""A contact sheet of pictures, for reviewing the art at a glance."""

from __future__ import annotations

import base64
import os
import struct

from .svg import Doc, group, rect, text

CELL = 240
LABEL = 28


def png_size(data: bytes) -> tuple[int, int]:
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    return struct.unpack(">II", data[16:24])


def contact_sheet(root: str, rel_paths: list[str], columns: int = 6) -> Doc:
    rows = (len(rel_paths) + columns - 1) // columns
    d = Doc(columns * CELL, max(1, rows) * (CELL + LABEL))
    # A checkerboard behind each picture shows where it is transparent.
    d.defs.append(
        '<pattern id="check" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<rect width="16" height="16" fill="#e8e8ee"/><rect width="8" height="8" fill="#cfd0da"/>'
        '<rect x="8" y="8" width="8" height="8" fill="#cfd0da"/></pattern>'
    )
    d.add(rect(0, 0, d.width, d.height, fill="#ffffff"))
    for i, rel in enumerate(rel_paths):
        with open(os.path.join(root, rel), "rb") as f:
            data = f.read()
        w, h = png_size(data)
        x0 = (i % columns) * CELL
        y0 = (i // columns) * (CELL + LABEL)
        s = min((CELL - 12) / w, (CELL - 12) / h, 1.0)
        dw, dh = w * s, h * s
        x = x0 + (CELL - dw) / 2
        y = y0 + (CELL - dh) / 2
        uri = base64.b64encode(data).decode("ascii")
        d.add(
            rect(x, y, dw, dh, fill="url(#check)"),
            f'<image x="{x:.2f}" y="{y:.2f}" width="{dw:.2f}" height="{dh:.2f}" xlink:href="data:image/png;base64,{uri}"/>',
            group(text(x0 + CELL / 2, y0 + CELL + 16, f"{rel} {w}x{h}", 11, "#333344", weight="normal")),
        )
    return d
