"""Screen mock-ups: the menu screens composed from the generated pictures at
the design positions the game uses, for checking sizes and overlaps by eye.
"""

from __future__ import annotations

import base64
import math
import os

from .preview import png_size
from .svg import Doc, fmt

W, H = 960, 640


class Screen:
    def __init__(self, root: str):
        self.root = root
        self.doc = Doc(W, H)
        self.items: list[tuple[int, int, str]] = []  # (z, order, svg)

    def size(self, rel: str) -> tuple[int, int]:
        with open(os.path.join(self.root, rel), "rb") as f:
            return png_size(f.read())

    def _image(self, rel: str) -> str:
        with open(os.path.join(self.root, rel), "rb") as f:
            data = f.read()
        w, h = png_size(data)
        uri = base64.b64encode(data).decode("ascii")
        return f'<image width="{w}" height="{h}" xlink:href="data:image/png;base64,{uri}"/>'

    def sprite(self, rel, x, y, z=0, anchor=(0.5, 0.5), scale=(1.0, 1.0), rotation=0.0, parent=None,
               children=()) -> str:
        """Place a picture the way the engine does: design point (x, y) with y up."""
        w, h = self.size(rel)
        ph = parent[1] if parent else H
        kids_below = "".join(s for zz, s in sorted(children, key=lambda c: c[0]) if zz < 0)
        kids_above = "".join(s for zz, s in sorted(children, key=lambda c: c[0]) if zz >= 0)
        inner = (f'<g transform="translate({fmt(-anchor[0] * w)} {fmt(-(1 - anchor[1]) * h)})">'
                 f'<g transform="translate(0 {h}) scale(1 -1)">{kids_below}</g>'
                 f"{self._image(rel)}"
                 f'<g transform="translate(0 {h}) scale(1 -1)">{kids_above}</g></g>')
        t = f"translate({fmt(x)} {fmt(ph - y)}) rotate({fmt(rotation)}) scale({fmt(scale[0])} {fmt(scale[1])})"
        svg = f'<g transform="{t}">{inner}</g>'
        if parent is None:
            self.items.append((z, len(self.items), svg))
        return svg

    def child(self, rel, x, y, parent_size, z=0, anchor=(0.5, 0.5)) -> tuple[int, str]:
        """A child placed in its parent's own space (origin bottom-left, y up)."""
        w, h = self.size(rel)
        t = f"translate({fmt(x - anchor[0] * w)} {fmt(y - anchor[1] * h)})"
        flip = f'<g transform="translate(0 {h}) scale(1 -1)">{self._image(rel)}</g>'
        return z, f'<g transform="{t}">{flip}</g>'

    def render_doc(self) -> Doc:
        for _z, _o, svg in sorted(self.items, key=lambda t: (t[0], t[1])):
            self.doc.add(svg)
        return self.doc


def title_screen(root: str) -> Doc:
    s = Screen(root)
    s.sprite("main page/bg.png", 480, 320, 0)
    s.sprite("main page/title.png", 261, 373, 11)
    s.sprite("main page/buttons/play-button.png", 220, 201, 10)
    s.sprite("main page/buttons/rate-us.png", 224, 50, 10)
    s.sprite("main page/buttons/more-games.png", 102, 50, 10)
    s.sprite("main page/buttons/play-button 1.png", 220, 201, 11)
    cw, ch = s.size("main page/character/character.png")
    kids = [
        s.child("main page/character/eye-lens.png", 131, 358, (cw, ch), -1),
        s.child("main page/character/eye-ball.png", 130, 359, (cw, ch), -2),
        s.child("main page/character/lips.png", 130, 286, (cw, ch), 2),
        s.child("main page/character/arm 2.png", 217, 53, (cw, ch), 2, (0, 0)),
        s.child("main page/character/arm 1.png", 44, 69, (cw, ch), 2, (1, 0)),
    ]
    s.sprite("main page/character/character.png", 664, 289, 1, children=kids)
    return s.render_doc()


def selection_screen(root: str, card: int = 1) -> Doc:
    s = Screen(root)
    s.sprite("selection page/bg.png", 480, 320, 0)
    s.sprite(f"selection page/{card}.png", 480, 263, 0, scale=(0.7, 0.7))
    s.sprite("selection page/next-button.png", 867.80, 277.83, 10)
    s.sprite("selection page/back-button.png", 83.06, 277.83, 10)
    return s.render_doc()


def loading_screen(root: str, bg: int = 1, bar: int = 1, progress: float = 0.6) -> Doc:
    s = Screen(root)
    s.sprite(f"loading scene/bg/{bg}.png", 480, 320, 0)
    s.sprite("main page/title.png", 477.46, 347.95, 0)
    s.sprite("loading scene/bar/bgBar.png", 480, 131.31, 0)
    s.sprite(f"loading scene/bar/{bar}.png", 274.14, 131.31, 0, anchor=(0, 0.5), scale=(progress, 1.0))
    return s.render_doc()


def room_corner(root: str) -> Doc:
    """The shared room pieces as a room shows them: next button, hint hand on a target."""
    s = Screen(root)
    s.sprite("loading scene/bg/2.png", 480, 320, 0)
    nw, _ = s.size("laundry scene/next.png")
    s.sprite("laundry scene/next.png", 960 - nw / 2, 540, 22)
    s.sprite("laundry scene/hand.png", 300, 300, 2, anchor=(0, 0), scale=(0.7, 0.7))
    s.sprite("reception scene/rect.png", 300, 300, 3)
    s.sprite("laundry scene/hand.png", 939.09, 327, 22, rotation=135)
    hw, _ = s.size("home.png")
    s.sprite("home.png", 960 - hw / 2, 420, 22)
    return s.render_doc()


def simulate(emitter, t_snap: float, seed: int = 1, dt: float = 1.0 / 60.0, rate=None, duration=None):
    """Run a gravity-mode emitter to `t_snap` seconds; returns the live particles as
    (x, y, size, rotation, (r, g, b, a)) in the emitter's space (y up)."""
    import random

    rnd = random.Random(seed)
    rate = emitter.emission_rate if rate is None else rate
    duration = emitter.duration if duration is None else duration

    def var(v):
        return v * rnd.uniform(-1.0, 1.0)

    def col(c, cv):
        return [min(1.0, max(0.0, a + var(b))) for a, b in ((c.r, cv.r), (c.g, cv.g), (c.b, cv.b), (c.a, cv.a))]

    live = []
    emitted = 0.0
    t = 0.0
    sx, sy = emitter.source
    while t < t_snap:
        if duration < 0 or t < duration:
            emitted += rate * dt
            while emitted >= 1.0 and len(live) < emitter.max_particles:
                emitted -= 1.0
                life = max(0.05, emitter.lifespan + var(emitter.lifespan_var))
                a = math.radians(emitter.angle + var(emitter.angle_var))
                sp = emitter.speed + var(emitter.speed_var)
                s0 = max(0.0, emitter.start_size + var(emitter.start_size_var))
                s1 = max(0.0, emitter.finish_size + var(emitter.finish_size_var))
                r0 = emitter.rotation_start + var(emitter.rotation_start_var)
                r1 = emitter.rotation_end + var(emitter.rotation_end_var)
                live.append({
                    "x": sx + var(emitter.source_var[0]), "y": sy + var(emitter.source_var[1]),
                    "vx": math.cos(a) * sp, "vy": math.sin(a) * sp, "age": 0.0, "life": life,
                    "c0": col(emitter.start_colour, emitter.start_colour_var),
                    "c1": col(emitter.finish_colour, emitter.finish_colour_var),
                    "s0": s0, "s1": s1, "r0": r0, "r1": r1,
                    "ra": emitter.radial_accel + var(emitter.radial_accel_var),
                    "ta": emitter.tangential_accel + var(emitter.tangential_accel_var),
                })
        for p in live:
            dx, dy = p["x"] - sx, p["y"] - sy
            d = math.hypot(dx, dy) or 1.0
            nx, ny = dx / d, dy / d
            ax = emitter.gravity[0] + nx * p["ra"] - ny * p["ta"]
            ay = emitter.gravity[1] + ny * p["ra"] + nx * p["ta"]
            p["vx"] += ax * dt
            p["vy"] += ay * dt
            p["x"] += p["vx"] * dt
            p["y"] += p["vy"] * dt
            p["age"] += dt
        live = [p for p in live if p["age"] < p["life"]]
        t += dt
    out = []
    for p in live:
        k = p["age"] / p["life"]
        c = tuple(a + (b - a) * k for a, b in zip(p["c0"], p["c1"]))
        out.append((p["x"], p["y"], p["s0"] + (p["s1"] - p["s0"]) * k, p["r0"] + (p["r1"] - p["r0"]) * k, c))
    return out


def _tint(doc: Doc, cache: dict, c) -> str:
    key = tuple(round(v * 4) / 4 for v in c[:3])
    if key not in cache:
        fid = doc.uid("tint")
        doc.defs.append(
            f'<filter id="{fid}" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
            f'values="{key[0]} 0 0 0 0 0 {key[1]} 0 0 0 0 0 {key[2]} 0 0 0 0 0 1 0"/></filter>'
        )
        cache[key] = f"url(#{fid})"
    return cache[key]


def sparkle_bursts(root: str) -> Doc:
    """The five sparkle bursts at 0.6 s, as the rooms show them (rate 400/s, 0.7 s)."""
    from .art.sparkles import SPARKLES

    s = Screen(root)
    cell_w, cell_h = 480, 320
    doc = Doc(cell_w * 3, cell_h * 2)
    tints: dict = {}
    for i, n in enumerate(sorted(SPARKLES)):
        e = SPARKLES[n]
        x0, y0 = (i % 3) * cell_w, (i // 3) * cell_h
        with open(os.path.join(root, "selection page", f"{n + 1}.png"), "rb") as f:
            bg = base64.b64encode(f.read()).decode("ascii")
        doc.add(f'<image x="{x0}" y="{y0}" width="{cell_w}" height="{cell_h}" preserveAspectRatio="xMidYMid slice" '
                f'xlink:href="data:image/png;base64,{bg}"/>')
        tex = os.path.join(root, "NatureParticle", e.texture)
        with open(tex, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        tid = doc.uid("tex")
        doc.defs.append(f'<image id="{tid}" width="64" height="64" xlink:href="data:image/png;base64,{data}"/>')
        parts = []
        for px, py, size, rot, c in simulate(e, 0.6, seed=n, rate=400.0, duration=0.7):
            # Emitter space (960 x 640, y up) scaled to the half-size cell.
            cx, cy = x0 + px * 0.5, y0 + (H - py) * 0.5
            sc = size * 0.5 / 64.0
            parts.append(
                f'<use href="#{tid}" xlink:href="#{tid}" opacity="{fmt(c[3])}" filter="{_tint(doc, tints, c)}" '
                f'transform="translate({fmt(cx)} {fmt(cy)}) rotate({fmt(rot)}) scale({fmt(sc)}) translate(-32 -32)"/>'
            )
        doc.add(f'<g>{"".join(parts)}</g>')
        doc.add(f'<text x="{x0 + 12}" y="{y0 + 28}" font-family="Comfortaa" font-weight="bold" font-size="20" '
                f'fill="#ffffff" stroke="#3b2a5a" stroke-width="5" paint-order="stroke">cloth_stars{n}</text>')
    _ = s
    # Sixth cell: the pool's water jet, turned 270 degrees as the pool does.
    from .art.sparkles import SHOWER

    x0, y0 = 2 * cell_w, cell_h
    doc.add(f'<rect x="{x0}" y="{y0}" width="{cell_w}" height="{cell_h}" fill="#bfe9ff"/>')
    with open(os.path.join(root, "bathroom", SHOWER.texture), "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")
    tid = doc.uid("tex")
    doc.defs.append(f'<image id="{tid}" width="32" height="32" xlink:href="data:image/png;base64,{data}"/>')
    parts = []
    for px, py, size, rot, c in simulate(SHOWER, 2.0, seed=9):
        # Local space rotated 270 degrees clockwise (y up), x scaled 0.8.
        lx, ly = px * 0.8, py
        a = math.radians(-270.0)
        wx = lx * math.cos(a) - ly * math.sin(a)
        wy = lx * math.sin(a) + ly * math.cos(a)
        cx, cy = x0 + 60 + wx, y0 + 160 - wy
        sc = size / 32.0
        parts.append(f'<use href="#{tid}" xlink:href="#{tid}" opacity="{fmt(c[3])}" filter="{_tint(doc, tints, c)}" '
                     f'transform="translate({fmt(cx)} {fmt(cy)}) scale({fmt(sc)}) translate(-16 -16)"/>')
    doc.add(f'<g>{"".join(parts)}</g>')
    doc.add(f'<text x="{x0 + 12}" y="{y0 + 28}" font-family="Comfortaa" font-weight="bold" font-size="20" '
            f'fill="#ffffff" stroke="#3b2a5a" stroke-width="5" paint-order="stroke">showerParticle</text>')
    return doc


SCREENS = {
    "assets-title-screen.png": title_screen,
    "assets-room-selection.png": selection_screen,
    "assets-loading-screen.png": loading_screen,
    "assets-room-pieces.png": room_corner,
    "assets-sparkles.png": sparkle_bursts,
}


def style_guide(root: str) -> Doc:
    """The shared look in one picture: palette, candy buttons, scenery and marks of dirt."""
    from .art import grime, scenery
    from .art.style import COLOURS, INK, candy_shape, gloss, label, pill
    from .svg import group, rect, translate

    d = Doc(W, H)
    d.add(scenery.wallpaper(d, 0, 0, W, 400, "#fff4e0", "#ffe7c2", "stripes"))
    d.add(scenery.floor(d, 0, 400, W, 240))
    d.add(scenery.skirting(0, 400, W))
    d.add(label(480, 46, "Shared style: colours, buttons, marks of dirt", 26, "#ffffff", INK, 6))
    for i, name in enumerate(sorted(COLOURS)):
        x = 40 + i * 112
        d.add(translate(x, 70, candy_shape(d, pill(0, 0, 96, 48), name, lip=6, outline=4), gloss(12, 6, 72, 14, 0.4)))
        d.add(label(x + 48, 148, name, 15, "#ffffff", INK, 4))
    d.add(grime.mud(d, 130, 520, 170, 90, "guide mud"))
    d.add(grime.mould(d, 330, 260, 60, "guide mould"))
    d.add(grime.paint(d, 560, 270, 48, "#39b54a", "guide paint"))
    d.add(grime.cobweb(860, 270, 190, "top-right"))
    d.add(grime.cobweb(110, 270, 150, "top-left", spider=False))
    d.add(rect(640, 180, 120, 150, rx=8, fill="#cfefff", stroke=INK, stroke_width=4))
    d.add(grime.crack(660, 200, 110, 50, "guide crack"))
    d.add(grime.dust(d, 420, 540, 110, 50, "guide dust"))
    d.add(grime.mud(d, 700, 560, 120, 60, "guide mud 2"))
    _ = group
    return d


SCREENS["assets-style-guide.png"] = style_guide
