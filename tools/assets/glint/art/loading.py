"""The loading screen: six backdrops, the empty bar and six bar fills.

The back bar is centred at (480, 131.31) and is 440 wide; the fill is
anchored at its left edge at x = 274.14, so a 412-wide fill starts 14 px
inside the back bar and, at full scale, ends 14 px before its right end.
"""

from __future__ import annotations

import math

from ..registry import picture, pictures
from ..svg import Doc, circle, fmt, group, heart_path, icon, path, polygon, rect, rounded_star
from . import scenery
from .style import COLOURS, INK, WHITE, bubble, cloud, label, pill, seeded, sparkle

W, H = 960, 640
BACK_W, BACK_H = 440, 56
FILL_W, FILL_H = 412, 32
FILL_INSET = 14  # left edge of the fill inside the back bar


def _scatter(seed, count, draw, keep_clear=(210, 150, 750, 430)):
    """Scatter decorations, keeping clear of the title and the bar."""
    rnd = seeded(seed)
    out = []
    tries = 0
    while len(out) < count and tries < count * 20:
        tries += 1
        x, y = rnd.uniform(10, W - 10), rnd.uniform(10, H - 10)
        x0, y0, x1, y1 = keep_clear
        if x0 < x < x1 and y0 < y < y1:
            continue
        if 230 < x < 730 and 470 < y < 610:
            continue
        out.append(draw(rnd, x, y))
    return group(*out)


def _corner_tools(d: Doc, names) -> str:
    spots = ((80, 560, -12), (880, 560, 12), (80, 90, 10), (880, 90, -10))
    return group(*(group(icon(d, n, x, y, 96, rotate=r), filter=d.outline(4, WHITE, shadow=3)) for n, (x, y, r) in zip(names, spots)))


def _loading_label() -> str:
    return label(480, 600, "Loading...", 34, WHITE, INK, 7)


def bubbles_bg(d: Doc) -> str:
    return group(
        rect(0, 0, W, H, fill=d.linear([(0, "#3fb4ff"), (1, "#a8e6ff")])),
        _scatter("loading bubbles", 34, lambda r, x, y: bubble(x, y, r.uniform(10, 40))),
        _corner_tools(d, ("bucket", "sponge", "bubbles", "soap")),
    )


def hearts_bg(d: Doc) -> str:
    cols = ["#ffffff", "#ffd0e6", "#ff9fcb"]
    return group(
        rect(0, 0, W, H, fill=d.linear([(0, "#ff7fb8"), (1, "#ffc2dd")])),
        _scatter("loading hearts", 30, lambda r, x, y: path(heart_path(x, y, r.uniform(18, 44)), fill=r.choice(cols),
                                                             fill_opacity=fmt(r.uniform(0.5, 0.9)))),
        _corner_tools(d, ("broom", "sparkling-heart", "teddy-bear", "ribbon")),
    )


def stars_bg(d: Doc) -> str:
    cols = ["#ffffff", "#fff59a", "#c9fff6"]
    return group(
        rect(0, 0, W, H, fill=d.linear([(0, "#20c9b4"), (1, "#9ff2e4")])),
        _scatter("loading stars", 30, lambda r, x, y: path(rounded_star(x, y, r.uniform(12, 28), r.uniform(6, 12)),
                                                            fill=r.choice(cols), fill_opacity=fmt(r.uniform(0.55, 0.95)))),
        _corner_tools(d, ("sponge", "glowing-star", "bucket", "sparkles")),
    )


def sunny_bg(d: Doc) -> str:
    rays = []
    for i in range(20):
        a0, a1 = math.radians(i * 18), math.radians(i * 18 + 9)
        rays.append(polygon([(480, 320), (480 + 900 * math.cos(a0), 320 + 900 * math.sin(a0)),
                             (480 + 900 * math.cos(a1), 320 + 900 * math.sin(a1))]))
    return group(
        rect(0, 0, W, H, fill=d.linear([(0, "#ffc93b"), (1, "#ffe98f")])),
        group(*rays, fill="#ffffff", fill_opacity="0.18"),
        cloud(150, 250, 0.8), cloud(820, 260, 0.7), cloud(800, 420, 0.5), cloud(170, 430, 0.55),
        _corner_tools(d, ("sun", "soap", "broom", "sun-behind-small-cloud")),
    )


def confetti_bg(d: Doc) -> str:
    cols = [COLOURS[c][1] for c in ("pink", "yellow", "teal", "orange", "blue", "green")]

    def bit(r, x, y):
        w, h = r.uniform(10, 20), r.uniform(5, 9)
        return rect(x - w / 2, y - h / 2, w, h, rx=2, fill=r.choice(cols),
                    transform=f"rotate({fmt(r.uniform(0, 180))} {fmt(x)} {fmt(y)})")

    return group(
        rect(0, 0, W, H, fill=d.linear([(0, "#9a6bff"), (1, "#d6c2ff")])),
        _scatter("loading confetti", 70, bit),
        _scatter("loading sparkles", 16, lambda r, x, y: sparkle(x, y, r.uniform(8, 16), "#fff6a8")),
        _corner_tools(d, ("party-popper", "balloon", "confetti-ball", "wrapped-gift")),
    )


def rainbow_bg(d: Doc) -> str:
    bands = ["#ff5a4e", "#ffa229", "#ffd33b", "#4fcf4a", "#3fa9ff", "#9a6bff"]
    arcs = []
    for i, c in enumerate(bands):
        r = 560 - i * 28
        arcs.append(path(f"M{480 - r},{700}A{r},{r} 0 0 1 {480 + r},{700}", fill="none", stroke=c, stroke_width=28,
                         stroke_opacity="0.55"))
    return group(
        rect(0, 0, W, H, fill=d.linear([(0, "#6fd0ff"), (1, "#dff6ff")])),
        *arcs,
        scenery.sky_clouds("loading rainbow clouds", W, 90, 200, 4, (0.6, 0.9)),
        cloud(110, 690, 1.6), cloud(850, 690, 1.6),
        _corner_tools(d, ("rainbow", "bucket", "sponge", "droplet")),
    )


BACKGROUNDS = {
    f"loading scene/bg/{i}.png": f
    for i, f in enumerate((bubbles_bg, hearts_bg, stars_bg, sunny_bg, confetti_bg, rainbow_bg), start=1)
}


@pictures(BACKGROUNDS, quantise=True)
def loading_background(draw) -> Doc:
    d = Doc(W, H)
    d.add(draw(d), _loading_label())
    return d


@picture("loading scene/bar/bgBar.png")
def back_bar() -> Doc:
    d = Doc(BACK_W, BACK_H)
    # The white body is centred on the picture's centre, where the fill's
    # anchor row lies; only the shadow hangs lower.
    d.add(path(pill(3, 7, BACK_W - 6, BACK_H - 8), fill=INK))
    d.add(path(pill(3, 4, BACK_W - 6, BACK_H - 8), fill=WHITE, stroke=INK, stroke_width=4))
    track_y = (BACK_H - FILL_H) / 2
    d.add(path(pill(FILL_INSET, track_y, FILL_W, FILL_H), fill=d.linear([(0, "#5a4a7a"), (1, "#8a7aa8")])))
    d.add(path(pill(FILL_INSET + 4, track_y + 2, FILL_W - 8, 8), fill="#000000", fill_opacity="0.18"))
    return d


FILLS = {f"loading scene/bar/{i}.png": c for i, c in enumerate(("green", "pink", "blue", "orange", "purple", "teal"), start=1)}


@pictures(FILLS)
def bar_fill(colour: str) -> Doc:
    d = Doc(FILL_W, FILL_H)
    light, main, dark = COLOURS[colour]
    shape = pill(0, 0, FILL_W, FILL_H)
    clip = d.clip(path(shape))
    stripes = "".join(
        polygon([(x, 0), (x + 14, 0), (x + 14 - FILL_H, FILL_H), (x - FILL_H, FILL_H)]) for x in range(0, FILL_W + FILL_H, 28)
    )
    d.add(group(
        rect(0, 0, FILL_W, FILL_H, fill=d.linear([(0, light), (0.5, main), (1, dark)])),
        group(stripes, fill=WHITE, fill_opacity="0.25"),
        rect(8, 4, FILL_W - 16, 8, rx=4, fill=WHITE, fill_opacity="0.45"),
        clip_path=clip,
    ))
    return d
