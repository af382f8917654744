"""Outdoor and indoor scenery pieces shared by backgrounds and room cards.

Rooms of later screens are drawn from the same pieces (walls, floors,
windows, furniture), so the whole building looks like one place.
"""

from __future__ import annotations

import math

from ..svg import Doc, circle, ellipse, fmt, group, icon, path, polygon, rect, translate
from .style import COLOURS, INK, WHITE, cloud, rounded, seeded

# --- outdoors -----------------------------------------------------------------


def sun(doc: Doc, cx, cy, r) -> str:
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        a2 = math.radians(i * 30 + 9)
        a3 = math.radians(i * 30 - 9)
        rays.append(
            polygon(
                [(cx + r * 1.15 * math.cos(a2), cy + r * 1.15 * math.sin(a2)),
                 (cx + r * 1.75 * math.cos(a), cy + r * 1.75 * math.sin(a)),
                 (cx + r * 1.15 * math.cos(a3), cy + r * 1.15 * math.sin(a3))],
                fill="#ffe36b", stroke="#ffe36b", stroke_width=8, stroke_linejoin="round",
            )
        )
    glow = doc.radial([(0, ("#fff6b0", 0.9)), (1, ("#fff6b0", 0.0))])
    face = doc.radial([(0, "#fff3a0"), (1, "#ffc930")], cx=0.4, cy=0.35, r=0.7)
    return group(
        circle(cx, cy, r * 2.4, fill=glow),
        group(*rays),
        circle(cx, cy, r, fill=face, stroke="#ffb020", stroke_width=4),
    )


def hills(doc: Doc, w, base_y, colours=("#b6f08a", "#8fe35f")) -> str:
    far = doc.linear([(0, colours[0]), (1, colours[1])])
    return path(
        f"M0,{fmt(base_y)}C{fmt(w * 0.15)},{fmt(base_y - 70)} {fmt(w * 0.3)},{fmt(base_y - 80)} {fmt(w * 0.45)},{fmt(base_y - 30)}"
        f"C{fmt(w * 0.6)},{fmt(base_y - 90)} {fmt(w * 0.85)},{fmt(base_y - 95)} {fmt(w)},{fmt(base_y - 40)}V{fmt(base_y + 200)}H0Z",
        fill=far,
    )


def lawn(doc: Doc, w, h, top) -> str:
    fill = doc.linear([(0, "#7fdc52"), (1, "#45b83c")])
    return path(
        f"M0,{fmt(top)}C{fmt(w * 0.3)},{fmt(top - 25)} {fmt(w * 0.65)},{fmt(top + 20)} {fmt(w)},{fmt(top - 10)}V{fmt(h)}H0Z",
        fill=fill,
    )


def flower(cx, cy, r, petal) -> str:
    petals = [circle(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)), r * 0.75, fill=petal)
              for a in range(0, 360, 72)]
    return group(
        path(f"M{fmt(cx)},{fmt(cy)}V{fmt(cy + r * 3.5)}", stroke="#2e9e3e", stroke_width=fmt(r * 0.45), stroke_linecap="round"),
        *petals,
        circle(cx, cy, r * 0.6, fill="#ffe14d"),
    )


def flowers(seed: str, x0, x1, y0, y1, count) -> str:
    rnd = seeded(seed)
    cols = ["#ff6fae", "#ffffff", "#ffb23f", "#b88cff", "#ff5a4e"]
    out = []
    for _ in range(count):
        out.append(flower(rnd.uniform(x0, x1), rnd.uniform(y0, y1), rnd.uniform(5, 9), rnd.choice(cols)))
    return group(*out)


def bush(cx, cy, s=1.0) -> str:
    return group(
        circle(cx - 34 * s, cy, 30 * s), circle(cx, cy - 16 * s, 38 * s), circle(cx + 36 * s, cy, 30 * s),
        rect(cx - 64 * s, cy, 128 * s, 28 * s, rx=14 * s),
        fill="#3fae44", stroke="#2a8a36", stroke_width=fmt(3 * s),
    )


def tree(doc: Doc, cx, ground, s=1.0) -> str:
    trunk = rect(cx - 14 * s, ground - 120 * s, 28 * s, 120 * s, rx=8 * s, fill="#a8683c", stroke="#7a4a2a", stroke_width=3)
    crown = group(
        circle(cx, ground - 190 * s, 70 * s), circle(cx - 55 * s, ground - 150 * s, 48 * s),
        circle(cx + 55 * s, ground - 150 * s, 48 * s), circle(cx, ground - 135 * s, 55 * s),
        fill=doc.linear([(0, "#6ee05a"), (1, "#2fa940")]), stroke="#238a34", stroke_width=4,
    )
    apples = group(*(circle(cx + dx * s, ground + dy * s, 8 * s, fill="#ff5a4e")
                     for dx, dy in ((-40, -170), (25, -205), (45, -140), (-10, -120))))
    return group(trunk, crown, apples)


def house(doc: Doc, x, ground, w=200, h=150, wall="#ffc6dd", roof="#ff5a6e") -> str:
    """A friendly two-window house whose door sits on `ground`."""
    top = ground - h
    walls = rect(x, top, w, h, rx=8, fill=doc.linear([(0, wall), (1, "#f7a9c9")]), stroke=INK, stroke_width=4)
    roof_d = f"M{fmt(x - 22)},{fmt(top + 6)}L{fmt(x + w / 2)},{fmt(top - h * 0.62)}L{fmt(x + w + 22)},{fmt(top + 6)}Z"
    chimney = rect(x + w * 0.72, top - h * 0.5, 26, 50, rx=4, fill="#c95b3a", stroke=INK, stroke_width=4)
    door = path(rounded(x + w / 2 - 24, ground - 72, 48, 72, 20), fill="#9a5a34", stroke=INK, stroke_width=4)
    knob = circle(x + w / 2 + 12, ground - 36, 4, fill="#ffd33b")
    win = []
    for wx in (x + w * 0.12, x + w * 0.68):
        win.append(window_square(wx, top + 30, w * 0.2, w * 0.2))
    return group(chimney, walls, path(roof_d, fill=roof, stroke=INK, stroke_width=4, stroke_linejoin="round"),
                 door, knob, *win)


def window_square(x, y, w, h) -> str:
    return group(
        rect(x, y, w, h, rx=6, fill="#bfe9ff", stroke=INK, stroke_width=4),
        path(f"M{fmt(x + w / 2)},{fmt(y)}V{fmt(y + h)}M{fmt(x)},{fmt(y + h / 2)}H{fmt(x + w)}", stroke=INK, stroke_width=3),
        path(f"M{fmt(x + w * 0.15)},{fmt(y + h * 0.4)}L{fmt(x + w * 0.4)},{fmt(y + h * 0.15)}", stroke=WHITE,
             stroke_width=4, stroke_linecap="round"),
    )


def sky_clouds(seed: str, w, y0, y1, count, scale=(0.5, 0.9)) -> str:
    rnd = seeded(seed)
    out = []
    for i in range(count):
        cx = (i + 0.5) * w / count + rnd.uniform(-40, 40)
        out.append(cloud(cx, rnd.uniform(y0, y1), rnd.uniform(*scale), 0.95))
    return group(*out)


# --- indoors ------------------------------------------------------------------


def wallpaper(doc: Doc, x, y, w, h, base, accent, kind="stripes") -> str:
    pid = doc.uid("wp")
    if kind == "stripes":
        tile = f'<rect width="40" height="40" fill="{base}"/><rect width="18" height="40" fill="{accent}"/>'
        size = 40
    elif kind == "dots":
        tile = (f'<rect width="48" height="48" fill="{base}"/><circle cx="12" cy="12" r="6" fill="{accent}"/>'
                f'<circle cx="36" cy="36" r="6" fill="{accent}"/>')
        size = 48
    elif kind == "tiles":
        tile = (f'<rect width="44" height="44" fill="{accent}"/><rect x="2" y="2" width="40" height="40" rx="4" fill="{base}"/>'
                f'<rect x="6" y="6" width="12" height="5" rx="2" fill="#ffffff" fill-opacity="0.5"/>')
        size = 44
    else:  # diamonds
        tile = (f'<rect width="56" height="56" fill="{base}"/>'
                f'<path d="M28,6 L38,28 L28,50 L18,28Z" fill="{accent}"/>')
        size = 56
    doc.defs.append(f'<pattern id="{pid}" width="{size}" height="{size}" patternUnits="userSpaceOnUse">{tile}</pattern>')
    return rect(x, y, w, h, fill=f"url(#{pid})")


def floor(doc: Doc, x, y, w, h, kind="wood", colour=("#e3a868", "#c98a4c")) -> str:
    pid = doc.uid("fl")
    if kind == "wood":
        tile = (f'<rect width="120" height="36" fill="{colour[0]}"/>'
                f'<path d="M0,35.5H120M60,0V18M0,18H120M20,18V36M100,18V36" stroke="{colour[1]}" stroke-width="3"/>')
        tw, th = 120, 36
    else:  # checker tiles
        tile = (f'<rect width="60" height="60" fill="{colour[0]}"/><rect width="30" height="30" fill="{colour[1]}"/>'
                f'<rect x="30" y="30" width="30" height="30" fill="{colour[1]}"/>')
        tw, th = 60, 60
    doc.defs.append(f'<pattern id="{pid}" width="{tw}" height="{th}" patternUnits="userSpaceOnUse">{tile}</pattern>')
    shade = doc.linear([(0, ("#000000", 0.18)), (0.25, ("#000000", 0.0))])
    return group(rect(x, y, w, h, fill=f"url(#{pid})"), rect(x, y, w, h, fill=shade))


def skirting(x, y, w, colour="#ffffff") -> str:
    return rect(x, y - 14, w, 16, fill=colour, stroke=INK, stroke_width=3)


def window_curtains(doc: Doc, x, y, w, h, curtain="#ff8fc0", view="day") -> str:
    sky_fill = doc.linear([(0, "#6fd0ff"), (1, "#d4f4ff")]) if view == "day" else doc.linear([(0, "#3a3f9a"), (1, "#7c6fd0")])
    inner = group(
        rect(x, y, w, h, fill=sky_fill),
        cloud(x + w * 0.35, y + h * 0.35, w / 360.0),
        path(f"M{fmt(x)},{fmt(y + h * 0.8)}Q{fmt(x + w / 2)},{fmt(y + h * 0.6)} {fmt(x + w)},{fmt(y + h * 0.78)}V{fmt(y + h)}H{fmt(x)}Z",
             fill="#8fe35f"),
    )
    frame = group(
        rect(x, y, w, h, rx=6, fill="none", stroke="#ffffff", stroke_width=10),
        rect(x - 5, y - 5, w + 10, h + 10, rx=8, fill="none", stroke=INK, stroke_width=3),
        path(f"M{fmt(x + w / 2)},{fmt(y)}V{fmt(y + h)}M{fmt(x)},{fmt(y + h / 2)}H{fmt(x + w)}", stroke="#ffffff", stroke_width=7),
    )
    cw = w * 0.32
    cur = []
    for side in (0, 1):
        cx0 = x - 14 if side == 0 else x + w + 14 - cw
        d = (f"M{fmt(cx0)},{fmt(y - 14)}H{fmt(cx0 + cw)}"
             f"Q{fmt(cx0 + cw * (0.35 if side == 0 else 0.65))},{fmt(y + h * 0.5)} {fmt(cx0 + cw)},{fmt(y + h + 18)}"
             f"H{fmt(cx0)}Z")
        cur.append(path(d, fill=curtain, stroke=INK, stroke_width=3, stroke_linejoin="round"))
    rod = rect(x - 24, y - 22, w + 48, 10, rx=5, fill="#c98a4c", stroke=INK, stroke_width=3)
    return group(inner, frame, *cur, rod)


def frame_picture(doc: Doc, x, y, w, h, icon_name, bg="#fff7d6") -> str:
    return group(
        rect(x, y, w, h, rx=6, fill="#ffb23f", stroke=INK, stroke_width=3),
        rect(x + 8, y + 8, w - 16, h - 16, rx=3, fill=bg),
        icon(doc, icon_name, x + w / 2, y + h / 2, min(w, h) * 0.62),
    )


def rug(cx, cy, rx, ry, colour="#9a6bff", edge="#d3bcff") -> str:
    return group(
        ellipse(cx, cy, rx, ry, fill=colour, stroke=INK, stroke_width=3),
        ellipse(cx, cy, rx * 0.8, ry * 0.72, fill="none", stroke=edge, stroke_width=6, stroke_dasharray="14 10"),
    )


def shadow_under(cx, cy, rx, ry=None) -> str:
    return ellipse(cx, cy, rx, ry if ry is not None else rx * 0.18, fill="#000000", fill_opacity="0.16")


def placed_icon(doc: Doc, name, cx, bottom, size, outline=True, flip=False) -> str:
    """An emoji object standing on `bottom` with a soft shadow under it."""
    ic = icon(doc, name, cx, bottom - size * 0.45, size, flip=flip)
    if outline:
        ic = group(ic, filter=doc.outline(max(2.0, size / 40.0), INK))
    return group(shadow_under(cx, bottom - size * 0.04, size * 0.38), ic)


def washing_machine(x, y, w, h) -> str:
    """Our own front-loader: white body, round door with blue water and bubbles."""
    r = min(w, h) * 0.3
    cx, cy = x + w / 2, y + h * 0.58
    return group(
        rect(x, y, w, h, rx=14, fill="#f4f7ff", stroke=INK, stroke_width=4),
        rect(x, y, w, h * 0.2, rx=14, fill="#dfe7ff", stroke=INK, stroke_width=4),
        circle(x + w * 0.18, y + h * 0.1, h * 0.04, fill=COLOURS["green"][1], stroke=INK, stroke_width=2),
        circle(x + w * 0.32, y + h * 0.1, h * 0.04, fill=COLOURS["orange"][1], stroke=INK, stroke_width=2),
        rect(x + w * 0.55, y + h * 0.06, w * 0.34, h * 0.08, rx=4, fill="#8fd3ff", stroke=INK, stroke_width=2),
        circle(cx, cy, r * 1.18, fill="#c9d3e8", stroke=INK, stroke_width=4),
        circle(cx, cy, r, fill="#5fb8ff", stroke=INK, stroke_width=3),
        path(f"M{fmt(cx - r)},{fmt(cy)}Q{fmt(cx - r / 2)},{fmt(cy - r * 0.25)} {fmt(cx)},{fmt(cy)}T{fmt(cx + r)},{fmt(cy)}"
             f"A{fmt(r)},{fmt(r)} 0 0 1 {fmt(cx - r)},{fmt(cy)}Z", fill="#2f8ee6"),
        circle(cx - r * 0.35, cy - r * 0.35, r * 0.18, fill="#ffffff", fill_opacity="0.8"),
        circle(cx + r * 0.3, cy + r * 0.35, r * 0.12, fill="#ffffff", fill_opacity="0.7"),
    )
