"""The shared look: palette and the recurring pieces (candy buttons, labels, sky).

Every screen draws from these, so later rooms match the menus: bright
saturated fills, a soft darker lip under raised things, a white gloss on
top, and a dark plum outline where a shape must read against any
background.
"""

from __future__ import annotations

import math
import random

from ..svg import Doc, circle, ellipse, fmt, group, path, rect, text, translate

INK = "#3b2a5a"  # outlines and lettering edges
WHITE = "#ffffff"

# name: (light, main, dark)
COLOURS = {
    "green": ("#9cf07a", "#4fcf4a", "#22913a"),
    "orange": ("#ffd27a", "#ffa229", "#d9680f"),
    "pink": ("#ffb3d6", "#ff6fae", "#cf3c80"),
    "blue": ("#a8dcff", "#3fa9ff", "#1a6fd0"),
    "purple": ("#d3bcff", "#9a6bff", "#6438c9"),
    "yellow": ("#fff08a", "#ffd33b", "#dc9c00"),
    "red": ("#ffab9c", "#ff5a4e", "#c92a2a"),
    "teal": ("#a3f5ea", "#2fd3c0", "#0f9486"),
}

SKY = ("#5cc8ff", "#bdeeff")
GRASS = ("#8fe35f", "#4cb944")


def seeded(name: str) -> random.Random:
    """A random source fixed by name, so every picture scatters the same way each build."""
    return random.Random(sum((i + 1) * ord(c) for i, c in enumerate(name)))


def candy_shape(doc: Doc, shape: str, colour: str, lip: float = 7.0, outline: float = 4.0) -> str:
    """A raised, glossy button body from an SVG path `shape` (drawn in the button's box)."""
    light, main, dark = COLOURS[colour]
    body = doc.linear([(0, light), (0.55, main), (1, main)])
    return group(
        translate(0, lip, path(shape, fill=dark, stroke=INK, stroke_width=outline)),
        path(shape, fill=body, stroke=INK, stroke_width=outline, stroke_linejoin="round"),
    )


def pill(x, y, w, h) -> str:
    r = h / 2.0
    return (
        f"M{fmt(x + r)},{fmt(y)}H{fmt(x + w - r)}A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + w - r)},{fmt(y + h)}"
        f"H{fmt(x + r)}A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + r)},{fmt(y)}Z"
    )


def rounded(x, y, w, h, r) -> str:
    r = min(r, w / 2.0, h / 2.0)
    return (
        f"M{fmt(x + r)},{fmt(y)}H{fmt(x + w - r)}Q{fmt(x + w)},{fmt(y)} {fmt(x + w)},{fmt(y + r)}"
        f"V{fmt(y + h - r)}Q{fmt(x + w)},{fmt(y + h)} {fmt(x + w - r)},{fmt(y + h)}"
        f"H{fmt(x + r)}Q{fmt(x)},{fmt(y + h)} {fmt(x)},{fmt(y + h - r)}V{fmt(y + r)}Q{fmt(x)},{fmt(y)} {fmt(x + r)},{fmt(y)}Z"
    )


def squircle(cx, cy, r, k=0.55) -> str:
    """A soft rounded square, friendlier than a circle for icon buttons."""
    pts = []
    for i in range(64):
        a = 2 * math.pi * i / 64
        c, s = math.cos(a), math.sin(a)
        # superellipse of exponent 4
        x = cx + r * math.copysign(abs(c) ** 0.5, c)
        y = cy + r * math.copysign(abs(s) ** 0.5, s)
        pts.append((x, y))
    d = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in pts) + "Z"
    return d


def gloss(x, y, w, h, opacity=0.45) -> str:
    """A white shine across the top of a raised shape."""
    return path(pill(x, y, w, h), fill=WHITE, fill_opacity=opacity)


def label(x, y, s, size, colour="#ffffff", edge=INK, edge_width=None, **kw) -> str:
    ew = edge_width if edge_width is not None else max(3.0, size * 0.16)
    return text(x, y, s, size, colour, stroke=edge, stroke_width=ew, **kw)


def sky(doc: Doc, w, h, top=SKY[0], bottom=SKY[1]) -> str:
    return rect(0, 0, w, h, fill=doc.linear([(0, top), (1, bottom)]))


def cloud(cx, cy, s=1.0, opacity=1.0) -> str:
    parts = [
        ellipse(cx, cy + 10 * s, 70 * s, 26 * s),
        circle(cx - 32 * s, cy, 28 * s),
        circle(cx + 2 * s, cy - 14 * s, 38 * s),
        circle(cx + 38 * s, cy + 2 * s, 26 * s),
    ]
    shade = ellipse(cx + 4 * s, cy + 22 * s, 62 * s, 12 * s, fill="#d6ecff")
    return group(group(*parts, fill=WHITE), shade, opacity=fmt(opacity))


def bubble(cx, cy, r) -> str:
    """A soap bubble: a thin rim, a faint tint and a bright window highlight."""
    return group(
        circle(cx, cy, r, fill="#ffffff", fill_opacity="0.18", stroke="#ffffff", stroke_opacity="0.85",
               stroke_width=fmt(max(1.5, r * 0.09))),
        path(
            f"M{fmt(cx - r * 0.62)},{fmt(cy - r * 0.05)}A{fmt(r * 0.62)},{fmt(r * 0.62)} 0 0 1 {fmt(cx - r * 0.05)},{fmt(cy - r * 0.62)}",
            fill="none", stroke="#ffffff", stroke_width=fmt(max(1.5, r * 0.14)), stroke_linecap="round",
        ),
        circle(cx + r * 0.42, cy + r * 0.42, r * 0.09, fill="#ffffff", fill_opacity="0.8"),
    )


def sparkle(cx, cy, r, fill="#ffffff", opacity=1.0) -> str:
    """A four-point twinkle."""
    k = r * 0.22
    d = (
        f"M{fmt(cx)},{fmt(cy - r)}Q{fmt(cx + k)},{fmt(cy - k)} {fmt(cx + r)},{fmt(cy)}"
        f"Q{fmt(cx + k)},{fmt(cy + k)} {fmt(cx)},{fmt(cy + r)}Q{fmt(cx - k)},{fmt(cy + k)} {fmt(cx - r)},{fmt(cy)}"
        f"Q{fmt(cx - k)},{fmt(cy - k)} {fmt(cx)},{fmt(cy - r)}Z"
    )
    return path(d, fill=fill, fill_opacity=fmt(opacity))


def chunky_arrow(cx, cy, size, direction=1) -> str:
    """A fat rounded arrow shape pointing right (direction 1) or left (-1)."""
    s = size / 100.0
    pts = [(-40, -16), (4, -16), (4, -38), (44, 0), (4, 38), (4, 16), (-40, 16)]
    d = "M" + " L".join(f"{fmt(cx + direction * x * s)},{fmt(cy + y * s)}" for x, y in pts) + "Z"
    return d
