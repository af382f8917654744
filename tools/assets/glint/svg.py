"""Small SVG composition helpers shared by every picture family.

A picture is built as a `Doc`: a canvas size, a list of definitions
(gradients, clip paths, filters) and a body.  Helpers return SVG fragments
as strings so families can compose them freely.  Nothing here depends on
the order of dictionary iteration or on the clock, so the same source gives
the same bytes every time.
"""

from __future__ import annotations

import json
import math
import os
import re
from functools import lru_cache

ICON_SET = os.path.join(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
    "node_modules",
    "@iconify-json",
    "fluent-emoji-flat",
    "icons.json",
)

FONT = "Comfortaa"


def fmt(v: float) -> str:
    """Numbers with at most three decimals, no trailing zeros."""
    s = f"{v:.3f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def attrs(**kw) -> str:
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        name = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = fmt(v)
        out.append(f'{name}="{v}"')
    return " ".join(out)


class Doc:
    """One SVG picture of a fixed pixel size."""

    def __init__(self, width: int, height: int):
        self.width = width
        self.height = height
        self.defs: list[str] = []
        self.body: list[str] = []
        self._ids = 0

    def uid(self, stem: str = "d") -> str:
        self._ids += 1
        return f"{stem}{self._ids}"

    def add(self, *fragments: str) -> "Doc":
        self.body.extend(fragments)
        return self

    # --- paint servers -------------------------------------------------
    def linear(self, stops, x1=0.0, y1=0.0, x2=0.0, y2=1.0, units=None) -> str:
        gid = self.uid("lg")
        st = "".join(_stop(o, c) for o, c in stops)
        self.defs.append(
            f'<linearGradient id="{gid}" {attrs(x1=x1, y1=y1, x2=x2, y2=y2, gradientUnits=units)}>{st}</linearGradient>'
        )
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None) -> str:
        gid = self.uid("rg")
        st = "".join(_stop(o, c) for o, c in stops)
        self.defs.append(
            f'<radialGradient id="{gid}" {attrs(cx=cx, cy=cy, r=r, fx=fx, fy=fy, gradientUnits=units)}>{st}</radialGradient>'
        )
        return f"url(#{gid})"

    def clip(self, fragment: str) -> str:
        cid = self.uid("cp")
        self.defs.append(f'<clipPath id="{cid}">{fragment}</clipPath>')
        return f"url(#{cid})"

    def mask(self, fragment: str) -> str:
        mid = self.uid("mk")
        self.defs.append(
            f'<mask id="{mid}" maskUnits="userSpaceOnUse" x="0" y="0" width="{self.width}" height="{self.height}">{fragment}</mask>'
        )
        return f"url(#{mid})"

    def blur(self, std: float) -> str:
        fid = self.uid("bl")
        self.defs.append(
            f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{fmt(std)}"/></filter>'
        )
        return f"url(#{fid})"

    def outline(self, radius: float, colour: str = "#ffffff", shadow: float = 0.0) -> str:
        """A filter that rings the shape with a solid outline (and an optional soft drop shadow)."""
        fid = self.uid("ol")
        parts = [
            f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="160%" color-interpolation-filters="sRGB">',
            f'<feMorphology in="SourceAlpha" operator="dilate" radius="{fmt(radius)}" result="grown"/>',
            f'<feFlood flood-color="{colour}"/><feComposite in2="grown" operator="in" result="ring"/>',
        ]
        if shadow:
            parts.append(
                f'<feGaussianBlur in="grown" stdDeviation="{fmt(shadow)}" result="soft"/>'
                f'<feOffset in="soft" dy="{fmt(shadow)}" result="drop"/>'
                f'<feFlood flood-color="#000000" flood-opacity="0.28"/><feComposite in2="drop" operator="in" result="shade"/>'
                '<feMerge><feMergeNode in="shade"/><feMergeNode in="ring"/><feMergeNode in="SourceGraphic"/></feMerge>'
            )
        else:
            parts.append('<feMerge><feMergeNode in="ring"/><feMergeNode in="SourceGraphic"/></feMerge>')
        parts.append("</filter>")
        self.defs.append("".join(parts))
        return f"url(#{fid})"

    def drop_shadow(self, dy: float = 4.0, std: float = 3.0, opacity: float = 0.3) -> str:
        fid = self.uid("sh")
        self.defs.append(
            f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="160%" color-interpolation-filters="sRGB">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{fmt(std)}"/><feOffset dy="{fmt(dy)}" result="o"/>'
            f'<feFlood flood-color="#1b1b3a" flood-opacity="{fmt(opacity)}"/><feComposite in2="o" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
        )
        return f"url(#{fid})"

    def svg(self) -> str:
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{self.width}" height="{self.height}" viewBox="0 0 {self.width} {self.height}">'
            f"<defs>{''.join(self.defs)}</defs>{''.join(self.body)}</svg>"
        )


def _stop(offset, colour) -> str:
    if isinstance(colour, tuple):
        c, a = colour
        return f'<stop offset="{fmt(offset)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>'
    return f'<stop offset="{fmt(offset)}" stop-color="{colour}"/>'


# --- shapes ---------------------------------------------------------------


def rect(x, y, w, h, rx=0.0, **kw) -> str:
    return f"<rect {attrs(x=float(x), y=float(y), width=float(w), height=float(h), rx=float(rx) if rx else None, **kw)}/>"


def circle(cx, cy, r, **kw) -> str:
    return f"<circle {attrs(cx=float(cx), cy=float(cy), r=float(r), **kw)}/>"


def ellipse(cx, cy, rx, ry, **kw) -> str:
    return f"<ellipse {attrs(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), **kw)}/>"


def path(d: str, **kw) -> str:
    return f"<path {attrs(d=d, **kw)}/>"


def polygon(points, **kw) -> str:
    pts = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)
    return f"<polygon {attrs(points=pts, **kw)}/>"


def group(*children: str, **kw) -> str:
    a = attrs(**kw)
    return f"<g{' ' + a if a else ''}>{''.join(children)}</g>"


def translate(x, y, *children: str, scale=None, rotate=None, **kw) -> str:
    t = f"translate({fmt(x)} {fmt(y)})"
    if rotate is not None:
        t += f" rotate({fmt(rotate)})"
    if scale is not None:
        if isinstance(scale, tuple):
            t += f" scale({fmt(scale[0])} {fmt(scale[1])})"
        else:
            t += f" scale({fmt(scale)})"
    return group(*children, transform=t, **kw)


def star_points(cx, cy, r_out, r_in, n=5, start=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star(cx, cy, r_out, r_in, n=5, roundness=0.35, start=-90.0) -> str:
    """A star with softened tips, as a path (quadratic corners)."""
    pts = star_points(cx, cy, r_out, r_in, n, start)
    m = len(pts)
    d = []
    for i in range(m):
        p0 = pts[i - 1]
        p1 = pts[i]
        p2 = pts[(i + 1) % m]
        a = _lerp(p1, p0, roundness if i % 2 == 0 else 0.15)
        b = _lerp(p1, p2, roundness if i % 2 == 0 else 0.15)
        d.append(("M" if i == 0 else "L") + f"{fmt(a[0])},{fmt(a[1])}")
        d.append(f"Q{fmt(p1[0])},{fmt(p1[1])} {fmt(b[0])},{fmt(b[1])}")
    return "".join(d) + "Z"


def _lerp(p, q, t):
    return (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t)


def heart_path(cx, cy, size) -> str:
    """A plump heart centred on (cx, cy), `size` wide."""
    s = size / 2.0
    return (
        f"M{fmt(cx)},{fmt(cy + s * 0.9)}"
        f"C{fmt(cx - s * 0.2)},{fmt(cy + s * 0.7)} {fmt(cx - s)},{fmt(cy + s * 0.15)} {fmt(cx - s)},{fmt(cy - s * 0.3)}"
        f"C{fmt(cx - s)},{fmt(cy - s * 0.75)} {fmt(cx - s * 0.55)},{fmt(cy - s * 0.95)} {fmt(cx - s * 0.45)},{fmt(cy - s * 0.95)}"
        f"C{fmt(cx - s * 0.2)},{fmt(cy - s * 0.95)} {fmt(cx)},{fmt(cy - s * 0.75)} {fmt(cx)},{fmt(cy - s * 0.5)}"
        f"C{fmt(cx)},{fmt(cy - s * 0.75)} {fmt(cx + s * 0.2)},{fmt(cy - s * 0.95)} {fmt(cx + s * 0.45)},{fmt(cy - s * 0.95)}"
        f"C{fmt(cx + s * 0.55)},{fmt(cy - s * 0.95)} {fmt(cx + s)},{fmt(cy - s * 0.75)} {fmt(cx + s)},{fmt(cy - s * 0.3)}"
        f"C{fmt(cx + s)},{fmt(cy + s * 0.15)} {fmt(cx + s * 0.2)},{fmt(cy + s * 0.7)} {fmt(cx)},{fmt(cy + s * 0.9)}Z"
    )


def text(x, y, s: str, size: float, fill: str, stroke: str | None = None, stroke_width: float = 0.0,
         anchor: str = "middle", weight: str = "bold", spacing: float = 0.0, **kw) -> str:
    """Text with an optional outline painted under the fill (chunky cartoon lettering)."""
    a = attrs(
        x=float(x), y=float(y), font_family=FONT, font_weight=weight, font_size=float(size),
        text_anchor=anchor, fill=fill, stroke=stroke, stroke_width=float(stroke_width) if stroke else None,
        stroke_linejoin="round" if stroke else None, paint_order="stroke" if stroke else None,
        letter_spacing=float(spacing) if spacing else None, **kw,
    )
    return f"<text {a}>{_esc(s)}</text>"


def _esc(s: str) -> str:
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# --- icons ------------------------------------------------------------------


@lru_cache(maxsize=1)
def _icons() -> dict:
    with open(ICON_SET, encoding="utf-8") as f:
        data = json.load(f)
    icons = dict(data["icons"])
    # Plain aliases only: one that flips or turns its parent would need that
    # transform too, and no picture uses such a name.
    for name, alias in data.get("aliases", {}).items():
        if set(alias) == {"parent"} and alias["parent"] in icons and name not in icons:
            icons[name] = icons[alias["parent"]]
    return {"icons": icons, "size": data.get("width", 32)}


_ICON_COUNTER = [0]

_ID_RE = re.compile(r'id="([^"]+)"')


def icon(doc: Doc, name: str, cx: float, cy: float, size: float, rotate: float = 0.0,
         flip: bool = False, **kw) -> str:
    """An icon of the emoji set, centred on (cx, cy), `size` pixels square.

    Ids inside the icon are renamed per use, so one picture can hold the same
    icon several times without its gradients clashing.
    """
    data = _icons()
    entry = data["icons"][name]
    base = entry.get("width", data["size"])
    body = entry["body"]
    prefix = doc.uid("ic") + "_"
    for old in sorted(set(_ID_RE.findall(body)), key=len, reverse=True):
        body = body.replace(f'id="{old}"', f'id="{prefix}{old}"')
        body = body.replace(f"url(#{old})", f"url(#{prefix}{old})")
        body = body.replace(f'href="#{old}"', f'href="#{prefix}{old}"')
    s = size / base
    sx = -s if flip else s
    t = f"translate({fmt(cx)} {fmt(cy)})"
    if rotate:
        t += f" rotate({fmt(rotate)})"
    t += f" scale({fmt(sx)} {fmt(s)}) translate({fmt(-base / 2)} {fmt(-base / 2)})"
    return group(body, transform=t, **kw)


def icon_names() -> list[str]:
    return sorted(_icons()["icons"])
