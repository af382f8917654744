"""Sprite-sheet packing and the frame list the engine reads.

`pack` places rectangles with a skyline (bottom-left) packer and picks the
smallest power-of-two sheet that holds them all.  `sheet_plist` writes the
format-2 frame list: a top dictionary with "frames" (name -> frame, offset,
rotated, sourceColorRect, sourceSize) and "metadata" (format, size,
textureFileName).  `compose_svg` lays the rendered frames out as one SVG,
so the sheet picture goes through the same renderer and optimiser as every
other picture.
"""

from __future__ import annotations

import base64
import plistlib
from dataclasses import dataclass


@dataclass(frozen=True)
class Placed:
    name: str
    x: int
    y: int
    w: int
    h: int


class PackError(ValueError):
    pass


def _skyline(sizes: list[tuple[str, int, int]], width: int, height: int, pad: int) -> list[Placed] | None:
    # The skyline is a list of (x, y, w) segments covering [0, width).
    sky = [(0, 0, width)]
    out = []
    for name, w, h in sizes:
        pw, ph = w + pad, h + pad
        best = None
        for i in range(len(sky)):
            x = sky[i][0]
            if x + pw > width + pad:
                break
            # The rectangle rests on the highest segment it spans.
            y, span, j = 0, 0, i
            while span < pw and j < len(sky):
                y = max(y, sky[j][1])
                span += sky[j][2]
                j += 1
            if y + ph > height + pad:
                continue
            if best is None or (y + ph, x) < (best[1] + ph, best[0]):
                best = (x, y, i)
        if best is None:
            return None
        x, y, i = best
        out.append(Placed(name, x, y, w, h))
        # Raise the skyline under the new rectangle.
        new = [(x, y + ph, pw)]
        right = x + pw
        rest = []
        for sx, sy, sw in sky:
            end = sx + sw
            if end <= x or sx >= right:
                rest.append((sx, sy, sw))
                continue
            if sx < x:
                rest.append((sx, sy, x - sx))
            if end > right:
                rest.append((right, sy, end - right))
        sky = sorted(rest + new)
        # Merge neighbours of equal height to keep the skyline short.
        merged = []
        for seg in sky:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                px, py, pw_ = merged[-1]
                merged[-1] = (px, py, pw_ + seg[2])
            else:
                merged.append(seg)
        sky = merged
    return out


def pack(sizes: dict[str, tuple[int, int]], pad: int = 2, max_side: int = 2048) -> tuple[int, int, list[Placed]]:
    """Place every named (w, h) box; returns sheet width, height and the placements.

    Boxes are kept `pad` pixels apart so that filtering never bleeds one frame
    into its neighbour.  The order of placement depends only on the sizes and
    names, never on dictionary order.
    """
    if not sizes:
        raise PackError("a sheet needs at least one frame")
    items = sorted(((n, w, h) for n, (w, h) in sizes.items()), key=lambda t: (-t[2], -t[1], t[0]))
    for n, w, h in items:
        if w <= 0 or h <= 0:
            raise PackError(f"frame {n!r} has no area")
        if w > max_side or h > max_side:
            raise PackError(f"frame {n!r} ({w}x{h}) is larger than a {max_side} sheet")
    area = sum(w * h for _, w, h in items)
    sides = [1 << k for k in range(4, max_side.bit_length()) if (1 << k) <= max_side]
    candidates = sorted(((w, h) for w in sides for h in sides if w * h >= area), key=lambda s: (s[0] * s[1], max(s), s[0]))
    for w, h in candidates:
        placed = _skyline(items, w, h, pad)
        if placed is not None:
            return w, h, sorted(placed, key=lambda p: p.name)
    raise PackError(f"frames do not fit a {max_side}x{max_side} sheet")


def _rect(x, y, w, h) -> str:
    return f"{{{{{x},{y}}},{{{w},{h}}}}}"


def sheet_plist(texture_file: str, width: int, height: int, placed: list[Placed]) -> bytes:
    frames = {}
    for p in placed:
        frames[p.name] = {
            "frame": _rect(p.x, p.y, p.w, p.h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": _rect(0, 0, p.w, p.h),
            "sourceSize": f"{{{p.w},{p.h}}}",
        }
    doc = {
        "frames": frames,
        "metadata": {"format": 2, "size": f"{{{width},{height}}}", "textureFileName": texture_file},
    }
    return plistlib.dumps(doc, fmt=plistlib.FMT_XML, sort_keys=True)


def compose_svg(width: int, height: int, placed: list[Placed], pngs: dict[str, bytes]) -> str:
    """One SVG holding every frame's PNG at its packed place, unscaled."""
    parts = [
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{width}" height="{height}" viewBox="0 0 {width} {height}">'
    ]
    for p in placed:
        data = base64.b64encode(pngs[p.name]).decode("ascii")
        parts.append(
            f'<image x="{p.x}" y="{p.y}" width="{p.w}" height="{p.h}" preserveAspectRatio="none" '
            f'xlink:href="data:image/png;base64,{data}"/>'
        )
    parts.append("</svg>")
    return "".join(parts)
