"""Marks of dirt for the cleaning rooms: mud, mould spots, paint, cobwebs, cracks, dust.

They should read at a glance as mess that must go: murky colours against
the rooms' clean, bright ones, blotchy edges, a darker core.  Each helper
draws one mark centred on (cx, cy) at the size the room needs; a `seed`
name fixes its random shape, so the same mark looks the same every build.
"""

from __future__ import annotations

import math

from ..svg import Doc, circle, ellipse, fmt, group, path
from .style import seeded


def _blob(rnd, cx, cy, rx, ry, points=11, wobble=0.28) -> str:
    """A closed, lumpy outline through `points` jittered points (smooth quadratic joins)."""
    pts = []
    for i in range(points):
        a = 2 * math.pi * i / points
        k = 1.0 + rnd.uniform(-wobble, wobble)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    mids = [((pts[i][0] + pts[(i + 1) % points][0]) / 2, (pts[i][1] + pts[(i + 1) % points][1]) / 2) for i in range(points)]
    d = f"M{fmt(mids[-1][0])},{fmt(mids[-1][1])}"
    for i in range(points):
        d += f"Q{fmt(pts[i][0])},{fmt(pts[i][1])} {fmt(mids[i][0])},{fmt(mids[i][1])}"
    return d + "Z"


def mud(doc: Doc, cx, cy, w, h, seed: str) -> str:
    """A muddy dirt patch: brown, blotchy, with darker clots and a few crumbs."""
    rnd = seeded(seed)
    body = doc.radial([(0, "#5a3a1c"), (0.6, "#7a5430"), (1, ("#8a6a40", 0.75))])
    parts = [path(_blob(rnd, cx, cy, w / 2, h / 2), fill=body, filter=doc.blur(min(w, h) * 0.02))]
    for _ in range(5):
        parts.append(path(_blob(rnd, cx + rnd.uniform(-w, w) * 0.25, cy + rnd.uniform(-h, h) * 0.25,
                                w * rnd.uniform(0.08, 0.18), h * rnd.uniform(0.08, 0.18), 7), fill="#3e2610",
                          fill_opacity=fmt(rnd.uniform(0.5, 0.8))))
    for _ in range(9):
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(0.55, 0.75)
        parts.append(circle(cx + math.cos(a) * w * r, cy + math.sin(a) * h * r, rnd.uniform(2, 5), fill="#5a3a1c"))
    return group(*parts)


def mould(doc: Doc, cx, cy, r, seed: str) -> str:
    """A patch of mould spots: murky green-grey rings clustered together."""
    rnd = seeded(seed)
    parts = []
    for i in range(7):
        a = rnd.uniform(0, 2 * math.pi)
        d = 0 if i == 0 else rnd.uniform(0.3, 0.75) * r
        sr = r * (0.45 if i == 0 else rnd.uniform(0.16, 0.3))
        x, y = cx + d * math.cos(a), cy + d * math.sin(a)
        parts.append(path(_blob(rnd, x, y, sr, sr, 8, 0.18), fill="#6f7a3a", fill_opacity="0.85"))
        parts.append(path(_blob(rnd, x, y, sr * 0.6, sr * 0.6, 7, 0.2), fill="#3f4a1e", fill_opacity="0.9"))
        parts.append(circle(x - sr * 0.2, y - sr * 0.2, sr * 0.18, fill="#9aa45a"))
    return group(*parts)


def paint(doc: Doc, cx, cy, r, colour: str, seed: str) -> str:
    """A paint splat with drips: bright but out of place, with a wet shine."""
    rnd = seeded(seed)
    parts = [path(_blob(rnd, cx, cy, r, r * 0.85, 13, 0.35), fill=colour)]
    for _ in range(3):
        x = cx + rnd.uniform(-0.5, 0.5) * r
        length = rnd.uniform(0.6, 1.2) * r
        parts.append(path(f"M{fmt(x)},{fmt(cy)}V{fmt(cy + length)}", stroke=colour, stroke_width=fmt(r * 0.16),
                          stroke_linecap="round"))
    for _ in range(6):
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(1.15, 1.5) * r
        parts.append(circle(cx + d * math.cos(a), cy + d * math.sin(a) * 0.85, rnd.uniform(0.05, 0.12) * r, fill=colour))
    parts.append(ellipse(cx - r * 0.3, cy - r * 0.3, r * 0.25, r * 0.12, fill="#ffffff", fill_opacity="0.45",
                         transform=f"rotate(-30 {fmt(cx - r * 0.3)} {fmt(cy - r * 0.3)})"))
    return group(*parts)


def cobweb(cx, cy, r, corner: str = "top-left", spider: bool = True) -> str:
    """A corner cobweb: threads fanning from the corner, sagging cross threads."""
    sx, sy = {"top-left": (1, 1), "top-right": (-1, 1), "bottom-left": (1, -1), "bottom-right": (-1, -1)}[corner]
    ox, oy = cx - sx * r / 2, cy - sy * r / 2  # the corner the web hangs from
    angles = [math.radians(a) for a in (0, 18, 36, 54, 72, 90)]
    spokes = [(ox + sx * r * math.cos(a), oy + sy * r * math.sin(a)) for a in angles]
    parts = [path("".join(f"M{fmt(ox)},{fmt(oy)}L{fmt(x)},{fmt(y)}" for x, y in spokes))]
    for k in (0.3, 0.5, 0.7, 0.9):
        d = ""
        for i in range(len(angles) - 1):
            a0, a1 = angles[i], angles[i + 1]
            p0 = (ox + sx * r * k * math.cos(a0), oy + sy * r * k * math.sin(a0))
            p1 = (ox + sx * r * k * math.cos(a1), oy + sy * r * k * math.sin(a1))
            am = (a0 + a1) / 2
            c = (ox + sx * r * k * 0.82 * math.cos(am), oy + sy * r * k * 0.82 * math.sin(am))
            d += f"M{fmt(p0[0])},{fmt(p0[1])}Q{fmt(c[0])},{fmt(c[1])} {fmt(p1[0])},{fmt(p1[1])}"
        parts.append(path(d))
    web = group(
        group(*parts, fill="none", stroke="#5a5a6a", stroke_width=fmt(max(2.5, r * 0.03)), stroke_opacity="0.55"),
        group(*parts, fill="none", stroke="#f4f4fa", stroke_width=fmt(max(1.2, r * 0.015))),
    )
    if not spider:
        return web
    bx, by = ox + sx * r * 0.55, oy + sy * r * 0.6
    bug = group(
        path(f"M{fmt(bx)},{fmt(oy + sy * r * 0.3)}V{fmt(by)}", stroke="#f4f4fa", stroke_width=1.5),
        *(path(f"M{fmt(bx)},{fmt(by)}l{fmt(k * r * 0.09)},{fmt(j * r * 0.05)}", stroke="#2a2030", stroke_width=3,
               stroke_linecap="round") for k in (-1, 1) for j in (-1, 0, 1)),
        circle(bx, by, r * 0.06, fill="#2a2030"),
        circle(bx - r * 0.02, by - r * 0.01, r * 0.015, fill="#ffffff"),
        circle(bx + r * 0.02, by - r * 0.01, r * 0.015, fill="#ffffff"),
    )
    return group(web, bug)


def crack(x, y, length, angle: float, seed: str) -> str:
    """A jagged crack with a branch or two, dark with a light edge (as in glass or tiles)."""
    rnd = seeded(seed)

    def line(x0, y0, a, n, step):
        pts = [(x0, y0)]
        for _ in range(n):
            a += rnd.uniform(-0.6, 0.6)
            x0 += step * math.cos(a)
            y0 += step * math.sin(a)
            pts.append((x0, y0))
        return pts

    a = math.radians(angle)
    main = line(x, y, a, 7, length / 7)
    branches = [line(*main[i], a + rnd.choice((-1, 1)) * 0.9, 3, length / 12) for i in (2, 4)]
    d = ""
    for pts in [main] + branches:
        d += "M" + "L".join(f"{fmt(px)},{fmt(py)}" for px, py in pts)
    return group(
        path(d, fill="none", stroke="#ffffff", stroke_width=6, stroke_opacity="0.6", stroke_linejoin="round",
             stroke_linecap="round"),
        path(d, fill="none", stroke="#3a3a4a", stroke_width=3, stroke_linejoin="round", stroke_linecap="round"),
    )


def dust(doc: Doc, cx, cy, w, h, seed: str) -> str:
    """A fuzzy grey dust bunny with a few specks."""
    rnd = seeded(seed)
    parts = [path(_blob(rnd, cx, cy, w / 2, h / 2, 14, 0.3), fill="#9a9aa6", fill_opacity="0.85",
                  filter=doc.blur(min(w, h) * 0.05))]
    for _ in range(12):
        parts.append(circle(cx + rnd.uniform(-0.5, 0.5) * w, cy + rnd.uniform(-0.5, 0.5) * h, rnd.uniform(1.5, 3.5),
                            fill="#6a6a78"))
    return group(*parts)
