"""The pool area: sky and poolside, the empty pool and its water, the marks of
dirt, the tool tray, the dirt brush and the grass machine, the water motor,
and the room's pop-ups.

Sizes follow from how the game uses each picture:

- The empty pool is drawn into the background at (493, 152), 477 x 175; its
  water pictures are 900 x 330 and shown at scale 0.53, so they fill it. The
  dirt overlay stands at (537.46, 210) and its mud lies on the pool floor,
  around the four hidden scrub spots.
- The tray waits at x -57.75 and stands open at x 42.25: at 80 points wide
  it is fully off the canvas when out and against the left edge when in.
  Its 66-point buttons sit at the heights the game gives them, 73 to 84
  points apart, so none touches its neighbour.
- The dirt brush hangs from its anchor (0.55, 1); its tip is at (54.37, 27)
  in its own space. At 100 x 290 the tip lies 263 points under the anchor
  and on the handle's line, so when a scrub sets the brush 270 points above a
  spot the tip rests 7 points above the spot's centre, inside it.
- Pop-ups stand at (65.83, 530): 130 points wide they touch the left edge.
- The valve (40 x 44) is a touch target for small fingers at the motor's top.
"""

from __future__ import annotations

import math

from ..registry import picture, pictures
from ..svg import Doc, circle, ellipse, fmt, group, icon, path, polygon, rect, translate
from . import grime, scenery
from .reception import hanging_web
from .style import COLOURS, INK, WHITE, gloss, rounded, seeded, sparkle

W, H = 960, 640
WALL_BOTTOM = 390  # design y where the glass wall meets the deck
SKY_SIZE = (960, 270)

POOL_AT = (493, 152)
POOL_SIZE = (477, 175)  # as shown: the water pictures at scale 0.53
WATER_SIZE = (900, 330)
POOL_RX = 34  # corner radius, as shown

OVERLAY_AT = (537.46, 210)
OVERLAY_SIZE = (560, 300)
SCRUB_SPOTS = ((338.03, 197), (529.01, 202), (572.11, 113), (699.72, 153))

PIPE_AT = (210.42, 166)
PIPE_SIZE = (44, 70)  # its mouth on the right edge, at the jet's height
MOTOR_AT = (921.97, 348)
MOTOR_SIZE = (76, 110)
VALVE_SIZE = (40, 44)

TRAY_SIZE = (80, 430)
BUTTON_SIZE = (66, 66)
BUTTONS_Y = (379, 306, 222, 142, 60)  # in the tray, from the top: cracks, fungus, dirt, web, grass

DIRT_BRUSH_SIZE = (100, 290)
DIRT_BRUSH_TIP = (54.37, 27)
MACHINE_SIZE = (120, 96)
GRASS_SIZE = (40, 36)
FUNGUS_SIZE = (60, 60)
CRACK_SIZE = (80, 72)
WEB_SIZE = (180, 170)
WEB_CENTRE = (72, 108)
POPUP_SIZE = (130, 104)

PLANT_SIZE = (100, 150)
LOUNGER_SIZE = (170, 90)
BUOY_SIZE = (70, 70)

MULLIONS = (120, 340, 590, 800)  # the glass wall's uprights (design x)


def sy(y: float) -> float:
    """Design y (up) to picture y (down) on the full canvas."""
    return H - y


# --- the sky and the poolside ------------------------------------------------------


@picture("pool cleaning scene/bg/sky.png", quantise=True)
def sky() -> Doc:
    w, h = SKY_SIZE
    d = Doc(w, h)
    d.add(rect(0, 0, w, h, fill=d.linear([(0, "#4fc0ff"), (1, "#c6f0ff")])))
    d.add(scenery.sun(d, 860, 70, 34))
    d.add(scenery.sky_clouds("pool sky", w, 40, 150, 4, (0.45, 0.8)))
    d.add(scenery.hills(d, w, h - 34, ("#c4f2a0", "#9ce47a")))
    for x, s in ((70, 1.0), (520, 0.8), (690, 1.1)):
        d.add(icon(d, "palm-tree", x, h - 70 * s, 110 * s))
    return d


def _glass_wall(d: Doc) -> str:
    """White-framed glass panes from the deck to the top: the sky shows through."""
    top = sy(640)
    bottom = sy(WALL_BOTTOM)
    pane = d.linear([(0, ("#e8fbff", 0.18)), (1, ("#bfefff", 0.42))])
    parts = [rect(0, top, W, bottom - top, fill=pane)]
    rnd = seeded("pool glass")
    edges = (0,) + MULLIONS + (W,)
    for x0, x1 in zip(edges, edges[1:]):
        for k in (0.25, 0.62):  # diagonal shines across each pane
            x = x0 + (x1 - x0) * k + rnd.uniform(-12, 12)
            parts.append(path(f"M{fmt(x)},{fmt(top + 40)}l-60,110", stroke=WHITE, stroke_width=14,
                              stroke_opacity="0.35", stroke_linecap="round"))
            parts.append(path(f"M{fmt(x + 26)},{fmt(top + 44)}l-36,66", stroke=WHITE, stroke_width=5,
                              stroke_opacity="0.45", stroke_linecap="round"))
    frame = "#f7fbff"
    for x in MULLIONS:
        parts.append(rect(x - 8, top, 16, bottom - top, fill=frame, stroke=INK, stroke_width=3))
    parts.append(rect(-4, top - 4, W + 8, 18, fill=frame, stroke=INK, stroke_width=3))
    parts.append(rect(-4, bottom - 22, W + 8, 24, fill=frame, stroke=INK, stroke_width=3))
    return group(*parts)


def _deck(d: Doc) -> str:
    pid = d.uid("deck")
    tile = ('<rect width="48" height="48" fill="#fff1d2"/>'
            '<rect x="1.5" y="1.5" width="45" height="45" rx="5" fill="#ffe6b5"/>'
            '<rect x="6" y="6" width="14" height="5" rx="2" fill="#ffffff" fill-opacity="0.6"/>')
    d.defs.append(f'<pattern id="{pid}" width="48" height="48" patternUnits="userSpaceOnUse">{tile}</pattern>')
    top = sy(WALL_BOTTOM)
    shade = d.linear([(0, ("#000000", 0.16)), (0.2, ("#000000", 0.0))])
    return group(rect(0, top, W, H - top, fill=f"url(#{pid})"), rect(0, top, W, H - top, fill=shade))


def _pool_box() -> tuple[float, float, float, float]:
    """The pool's inside in picture coordinates of the full canvas: x, y, w, h."""
    (cx, cy), (w, h) = POOL_AT, POOL_SIZE
    return cx - w / 2, sy(cy + h / 2), w, h


def _empty_pool(d: Doc) -> str:
    x, y, w, h = _pool_box()
    rim = 14
    floor = d.linear([(0, "#9fdcf0"), (1, "#c8f0fa")])
    pid = d.uid("pt")
    d.defs.append(f'<pattern id="{pid}" width="26" height="26" patternUnits="userSpaceOnUse">'
                  '<rect width="26" height="26" fill="none" stroke="#7cc6de" stroke-width="2"/></pattern>')
    inside = rounded(x, y, w, h, POOL_RX)
    back_wall = d.linear([(0, ("#1f6f96", 0.55)), (1, ("#1f6f96", 0.0))])
    ladder_x = x + w - 70
    rungs = "".join(f"M{fmt(ladder_x)},{fmt(y + 14 + i * 16)}h26" for i in range(3))
    return group(
        path(rounded(x - rim, y - rim, w + 2 * rim, h + 2 * rim, POOL_RX + rim), fill="#ffffff", stroke=INK,
             stroke_width=4),
        path(rounded(x - rim + 5, y - rim + 5, w + 2 * rim - 10, h + 2 * rim - 10, POOL_RX + rim - 5), fill="none",
             stroke="#dfe9f2", stroke_width=3),
        path(inside, fill=floor, stroke=INK, stroke_width=3),
        path(inside, fill=f"url(#{pid})", fill_opacity="0.8"),
        path(inside, fill=back_wall),
        rect(x + 12, y, w - 24, 26, fill=back_wall),
        path(f"M{fmt(x + 40)},{fmt(y + h * 0.55)}H{fmt(x + w - 40)}", stroke="#2f7fb0", stroke_width=6,
             stroke_dasharray="18 12", stroke_linecap="round", stroke_opacity="0.5"),
        path(f"M{fmt(ladder_x)},{fmt(y - rim - 10)}V{fmt(y + 50)}M{fmt(ladder_x + 26)},{fmt(y - rim - 10)}V{fmt(y + 50)}",
             stroke=INK, stroke_width=7, stroke_linecap="round", fill="none"),
        path(f"M{fmt(ladder_x)},{fmt(y - rim - 10)}V{fmt(y + 50)}M{fmt(ladder_x + 26)},{fmt(y - rim - 10)}V{fmt(y + 50)}",
             stroke="#e8eef6", stroke_width=3.5, stroke_linecap="round", fill="none"),
        path(rungs, stroke="#e8eef6", stroke_width=4, stroke_linecap="round"),
    )


def _pipe_run(d: Doc) -> str:
    """The pipe from the motor along the back of the deck to the spout at the pool."""
    mx, my = MOTOR_AT
    px, py = PIPE_AT
    y = sy(272)
    run = f"M{fmt(mx - 10)},{fmt(sy(my - MOTOR_SIZE[1] / 2) - 4)}V{fmt(y)}H{fmt(px)}V{fmt(sy(py + 20))}"
    return group(
        path(run, fill="none", stroke=INK, stroke_width=17, stroke_linejoin="round"),
        path(run, fill="none", stroke="#8fa6c4", stroke_width=11, stroke_linejoin="round"),
        path(run, fill="none", stroke="#c8d6ea", stroke_width=3, stroke_linejoin="round", transform="translate(0 -3)"),
    )


@picture("pool cleaning scene/bg/bg.png")
def background() -> Doc:
    d = Doc(W, H)
    d.add(_glass_wall(d))
    d.add(_deck(d))
    d.add(rect(0, sy(WALL_BOTTOM) - 2, W, 10, fill="#ffffff", stroke=INK, stroke_width=3))
    d.add(_empty_pool(d))
    d.add(_pipe_run(d))
    # A towel and flip-flops on the deck, a rubber duck waiting by the pool.
    d.add(scenery.placed_icon(d, "duck", 770, sy(236), 44))
    d.add(scenery.placed_icon(d, "thong-sandal", 860, sy(120), 46))
    return d


@picture("pool cleaning scene/bg/3.png")
def plant() -> Doc:
    w, h = PLANT_SIZE
    d = Doc(w, h)
    d.add(scenery.shadow_under(w / 2, h - 6, 34, 6))
    d.add(group(icon(d, "potted-plant", w / 2, h / 2 + 4, 140), filter=d.outline(2.5, INK)))
    return d


@picture("pool cleaning scene/bg/1.png")
def lounger() -> Doc:
    """A striped sun lounger, its back raised on the left."""
    w, h = LOUNGER_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS["teal"]
    legs = "".join(f"M{x},{h - 34}l{dx},28" for x, dx in ((26, -10), (40, 10), (130, -10), (146, 10)))
    stripes = "".join(f"M{x},{h - 46}v14" for x in range(64, 160, 16))
    return d.add(
        scenery.shadow_under(w / 2 + 10, h - 6, 74, 7),
        path(legs, stroke=INK, stroke_width=5, stroke_linecap="round"),
        path(rounded(54, h - 48, 110, 18, 8), fill=main, stroke=INK, stroke_width=3.5),
        path(stripes, stroke=light, stroke_width=7),
        path(rounded(54, h - 48, 110, 18, 8), fill="none", stroke=INK, stroke_width=3.5),
        path(f"M14,8L58,{h - 42}L76,{h - 46}L34,6Z", fill=main, stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
        path(f"M24,8L66,{h - 44}", stroke=light, stroke_width=6),
        ellipse(30, 14, 16, 9, fill=WHITE, stroke=INK, stroke_width=2.5),
        path(f"M44,{h - 30}h110", stroke=dark, stroke_width=4),
    )


@picture("pool cleaning scene/bg/2.png")
def lifebuoy() -> Doc:
    w, h = BUOY_SIZE
    d = Doc(w, h)
    d.add(path(f"M{w / 2},2V10", stroke=INK, stroke_width=3))
    d.add(group(icon(d, "ring-buoy", w / 2, h / 2 + 3, 62), filter=d.outline(2, INK)))
    return d


# --- the pool's water ------------------------------------------------------------


def _water_shape(inset: float = 0) -> str:
    w, h = WATER_SIZE
    k = WATER_SIZE[0] / POOL_SIZE[0]
    return rounded(inset, inset, w - 2 * inset, h - 2 * inset, POOL_RX * k - inset)


@picture("pool cleaning scene/pool water/1.png")
def still_water() -> Doc:
    w, h = WATER_SIZE
    d = Doc(w, h)
    body = d.linear([(0, "#1f8fe0"), (0.5, "#3fb4f5"), (1, "#7fd8ff")])
    d.add(path(_water_shape(), fill=body))
    rnd = seeded("pool caustics")
    lines = ""
    for _ in range(26):
        x, y = rnd.uniform(60, w - 60), rnd.uniform(40, h - 40)
        lines += f"M{fmt(x)},{fmt(y)}q18,-12 36,0t36,0"
    d.add(group(path(lines, fill="none", stroke=WHITE, stroke_width=6, stroke_opacity="0.35",
                     stroke_linecap="round"), clip_path=d.clip(path(_water_shape()))))
    d.add(path(_water_shape(), fill="none", stroke="#1668b0", stroke_width=10, stroke_opacity="0.6"))
    return d


@picture("pool cleaning scene/pool water/2.png")
def ripples() -> Doc:
    """Bright wavelets over the still water; they bob 6 points up and down and
    stay inside the pool's edge while they do."""
    w, h = WATER_SIZE
    d = Doc(w, h)
    inset = 14  # more than 6 / 0.53 picture pixels
    rnd = seeded("pool ripples")
    waves = ""
    for row in range(5):
        y = 60 + row * 52
        x = 70 + rnd.uniform(0, 60)
        while x < w - 150:
            length = rnd.uniform(70, 120)
            waves += f"M{fmt(x)},{fmt(y + rnd.uniform(-8, 8))}q{fmt(length / 4)},-14 {fmt(length / 2)},0t{fmt(length / 2)},0"
            x += length + rnd.uniform(40, 90)
    shine = group(
        path(waves, fill="none", stroke="#e9fbff", stroke_width=9, stroke_linecap="round", stroke_opacity="0.75"),
        *(sparkle(rnd.uniform(80, w - 80), rnd.uniform(50, h - 50), rnd.uniform(10, 18), WHITE, 0.9)
          for _ in range(9)),
    )
    d.add(path(_water_shape(inset), fill="#ffffff", fill_opacity="0.08"))
    d.add(group(shine, clip_path=d.clip(path(_water_shape(inset)))))
    return d


@picture("pool cleaning scene/pool water/waterpipe.png")
def water_pipe() -> Doc:
    """The spout: the pipe comes down from the deck and turns to the pool; its
    mouth is at the right edge, where the jet starts."""
    w, h = PIPE_SIZE
    d = Doc(w, h)
    mouth_y = h / 2  # the picture's centre height, the jet's height
    bend = f"M13,0V{fmt(mouth_y - 6)}Q13,{fmt(mouth_y + 10)} 30,{fmt(mouth_y + 10)}"
    d.add(path(bend, fill="none", stroke=INK, stroke_width=21, stroke_linecap="butt"))
    d.add(path(bend, fill="none", stroke="#8fa6c4", stroke_width=15))
    d.add(path(bend, fill="none", stroke="#c8d6ea", stroke_width=4, transform="translate(-3 0)"))
    d.add(rect(28, mouth_y - 4, 14, 28, rx=4, fill="#6f86a8", stroke=INK, stroke_width=3))
    d.add(ellipse(40, mouth_y + 10, 3, 9, fill="#2a3a5a"))
    return d


# --- the water motor and its valve ---------------------------------------------------


@picture("pool cleaning scene/water moter/motor.png")
def motor() -> Doc:
    w, h = MOTOR_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS["blue"]
    d.add(scenery.shadow_under(w / 2, h - 5, 34, 5))
    d.add(path(rounded(6, 30, w - 12, h - 38, 12), fill=d.linear([(0, light), (1, main)]), stroke=INK,
               stroke_width=4))
    d.add(rect(18, 22, w - 36, 12, rx=4, fill=dark, stroke=INK, stroke_width=3))
    d.add(circle(w / 2, 68, 18, fill=WHITE, stroke=INK, stroke_width=3))
    d.add(path(f"M{w / 2},68l9,-9", stroke=COLOURS["red"][1], stroke_width=4, stroke_linecap="round"))
    d.add(circle(w / 2, 68, 3, fill=INK))
    d.add(path("".join(f"M16,{y}h{w - 32}" for y in (94, 100)), stroke=dark, stroke_width=3))
    d.add(gloss(14, 34, w - 28, 7, 0.5))
    d.add(rect(w / 2 + 9, 0, 8, 26, fill="#8fa6c4", stroke=INK, stroke_width=3))  # the valve's stem
    return d


@picture("pool cleaning scene/water moter/walve.png")
def valve() -> Doc:
    """A red hand wheel, big enough for a small finger."""
    w, h = VALVE_SIZE
    d = Doc(w, h)
    cx, cy, r = w / 2, 20, 16
    spokes = "".join(f"M{fmt(cx)},{fmt(cy)}l{fmt(r * math.cos(math.radians(a)))},{fmt(r * math.sin(math.radians(a)))}"
                     for a in (0, 60, 120, 180, 240, 300))
    d.add(rect(cx - 4, cy, 8, h - cy, fill="#8fa6c4", stroke=INK, stroke_width=2.5))
    d.add(path(spokes, stroke=INK, stroke_width=6, stroke_linecap="round"))
    d.add(path(spokes, stroke=COLOURS["red"][0], stroke_width=2.5, stroke_linecap="round"))
    d.add(circle(cx, cy, r, fill="none", stroke=INK, stroke_width=9))
    d.add(circle(cx, cy, r, fill="none", stroke=COLOURS["red"][1], stroke_width=5))
    d.add(circle(cx, cy, 5, fill=COLOURS["red"][2], stroke=INK, stroke_width=2.5))
    return d


# --- marks of dirt ----------------------------------------------------------------


@picture("pool cleaning scene/dirt/dirt.png")
def dirt_overlay() -> Doc:
    """Mud and green slime over the empty pool's floor, thickest on the scrub spots."""
    w, h = OVERLAY_SIZE
    d = Doc(w, h)
    ox, oy = OVERLAY_AT[0] - w / 2, OVERLAY_AT[1] + h / 2  # design point of the picture's top-left corner
    px, py, pw, ph = _pool_box()
    inside = rounded(px - ox, py - sy(oy), pw, ph, POOL_RX)
    rnd = seeded("pool overlay")
    slime = group(*(path(grime._blob(rnd, rnd.uniform(20, w - 20), rnd.uniform(130, h - 10), rnd.uniform(30, 60),
                                     rnd.uniform(14, 26)), fill="#6f8a3a", fill_opacity="0.45")
                    for _ in range(16)))
    muds = [grime.mud(d, x - ox, oy - y, 118, 62, f"pool mud {i}") for i, (x, y) in enumerate(SCRUB_SPOTS)]
    d.add(group(slime, *muds, clip_path=d.clip(path(inside))))
    return d


@pictures({f"pool cleaning scene/fungus/{i}.png": i for i in range(1, 10)})
def fungus(i: int) -> Doc:
    w, h = FUNGUS_SIZE
    d = Doc(w, h)
    d.add(grime.mould(d, w / 2, h / 2, w * 0.38, f"pool fungus {i}"))
    return d


def draw_tuft(d: Doc, x0, y0, w, h) -> str:
    """A tuft of grass grown up between the tiles, in the box (x0, y0, w, h)."""
    rnd = seeded("pool grass")
    blades = []
    for i in range(9):
        x = x0 + w * (0.15 + i * 0.0875) + rnd.uniform(-1, 1)
        tip_x = x + rnd.uniform(-0.22, 0.22) * w
        tip_y = y0 + rnd.uniform(0.05, 0.33) * h
        base = y0 + h - 3
        blades.append(f"M{fmt(x - 3)},{fmt(base)}Q{fmt((x + tip_x) / 2)},{fmt(y0 + h * 0.5)} {fmt(tip_x)},{fmt(tip_y)}"
                      f"Q{fmt((x + tip_x) / 2 + 2)},{fmt(y0 + h * 0.55)} {fmt(x + 3)},{fmt(base)}Z")
    return group(
        ellipse(x0 + w / 2, y0 + h - 4, w * 0.4, 3.5, fill="#000000", fill_opacity="0.18"),
        path("".join(blades), fill=d.linear([(0, "#9cf07a"), (1, "#2f9e3a")]), stroke="#1f6e2a", stroke_width=1.6,
             stroke_linejoin="round"),
    )


@picture("pool cleaning scene/grass machine/grass.png")
def grass_tuft() -> Doc:
    w, h = GRASS_SIZE
    d = Doc(w, h)
    d.add(draw_tuft(d, 0, 0, w, h))
    return d


@pictures({f"pool cleaning scene/mirror cracks/{i}.png": i for i in range(1, 5)})
def mirror_crack(i: int) -> Doc:
    """A star of cracks round the point where something hit the glass."""
    w, h = CRACK_SIZE
    d = Doc(w, h)
    rnd = seeded(f"pool crack {i}")
    start = rnd.uniform(0, 60)
    rays = [grime.crack(w / 2, h / 2, rnd.uniform(24, 34), start + k * 72 + rnd.uniform(-14, 14), f"pool crack {i} {k}")
            for k in range(5)]
    ring = "".join(f"M{fmt(w / 2 + 9 * math.cos(math.radians(a)))},{fmt(h / 2 + 9 * math.sin(math.radians(a)))}"
                   f"L{fmt(w / 2 + 9 * math.cos(math.radians(a + 50)))},{fmt(h / 2 + 9 * math.sin(math.radians(a + 50)))}"
                   for a in range(0, 360, 72))
    d.add(*rays)
    d.add(path(ring, stroke="#3a3a4a", stroke_width=2.5, stroke_linecap="round"))
    d.add(circle(w / 2, h / 2, 3.5, fill="#3a3a4a"))
    return d


@picture("pool cleaning scene/web/1.png")
def cobweb() -> Doc:
    w, h = WEB_SIZE
    d = Doc(w, h)
    d.add(hanging_web(*WEB_CENTRE, 58, 0, "pool web"))
    return d


# --- tools ----------------------------------------------------------------------


def draw_dirt_brush(d: Doc) -> str:
    """A long deck brush held at the top of its handle; the head is at the
    bottom, centred under the handle, where the game keeps the tip."""
    w, h = DIRT_BRUSH_SIZE
    top_x = w * 0.55
    tip_x = DIRT_BRUSH_TIP[0]
    head_x0, head_x1 = 6, w - 6
    stick = f"M{fmt(top_x)},12L{fmt(tip_x)},{h - 56}"
    bristles = "".join(f"M{x},{h - 26}V{h - 3}" for x in range(head_x0 + 6, head_x1 - 3, 6))
    head = d.linear([(0, COLOURS["orange"][0]), (1, COLOURS["orange"][2])])
    return group(
        path(stick, stroke=INK, stroke_width=14, stroke_linecap="round"),
        path(stick, stroke="#e3a868", stroke_width=8, stroke_linecap="round"),
        circle(top_x, 12, 10, fill=COLOURS["green"][1], stroke=INK, stroke_width=3),
        path(bristles, stroke=INK, stroke_width=5.5, stroke_linecap="round"),
        path(bristles, stroke="#fff3a0", stroke_width=3, stroke_linecap="round"),
        path(rounded(head_x0, h - 58, head_x1 - head_x0, 34, 12), fill=head, stroke=INK, stroke_width=3.5),
        gloss(head_x0 + 10, h - 54, head_x1 - head_x0 - 20, 8, 0.5),
    )


def draw_grass_machine(d: Doc) -> str:
    """A red push mower with its handle up to the right."""
    w, h = MACHINE_SIZE
    light, main, dark = COLOURS["red"]
    return group(
        path(f"M70,{h - 44}L{w - 10},8", stroke=INK, stroke_width=9, stroke_linecap="round"),
        path(f"M70,{h - 44}L{w - 10},8", stroke="#c8d6ea", stroke_width=4, stroke_linecap="round"),
        path(f"M{w - 24},6h22", stroke=INK, stroke_width=9, stroke_linecap="round"),
        path(f"M{w - 24},6h22", stroke=COLOURS["yellow"][1], stroke_width=4, stroke_linecap="round"),
        path(rounded(8, h - 56, 86, 36, 14), fill=d.linear([(0, light), (0.6, main)]), stroke=INK, stroke_width=4),
        rect(26, h - 64, 44, 12, rx=5, fill=dark, stroke=INK, stroke_width=3),
        gloss(18, h - 52, 60, 8, 0.5),
        path("".join(f"M{x},{h - 20}l-4,10" for x in (30, 44, 58, 72)), stroke="#4cb944", stroke_width=3,
             stroke_linecap="round"),
        *(group(circle(x, h - 15, 12, fill="#3b3b4a", stroke=INK, stroke_width=3), circle(x, h - 15, 4, fill="#c8d6ea"))
          for x in (20, 84)),
    )


TOOLS = {
    "pool cleaning scene/dirt/brush.png": (draw_dirt_brush, DIRT_BRUSH_SIZE),
    "pool cleaning scene/grass machine/machine.png": (draw_grass_machine, MACHINE_SIZE),
}


@pictures({rel: rel for rel in TOOLS})
def tool(rel: str) -> Doc:
    draw, size = TOOLS[rel]
    d = Doc(*size)
    d.add(draw(d))
    return d


# --- the tool tray -----------------------------------------------------------------


@picture("pool cleaning scene/buttons/grid.png")
def tray() -> Doc:
    w, h = TRAY_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS["teal"]
    d.add(path(rounded(4, 4, w - 8, h - 8, 20), fill=dark, stroke=INK, stroke_width=4, transform="translate(0 4)"))
    d.add(path(rounded(4, 4, w - 8, h - 14, 20), fill=d.linear([(0, light), (1, main)], x2=1, y2=0), stroke=INK,
               stroke_width=4))
    for y in BUTTONS_Y:  # a soft well under each button
        d.add(circle(w / 2, h - y, 36, fill=WHITE, fill_opacity="0.35"))
    return d


def _button(colour: str, art) -> Doc:
    w, h = BUTTON_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS[colour]
    face = rounded(3, 3, w - 6, h - 10, 16)
    d.add(path(face, fill=dark, stroke=INK, stroke_width=3.5, transform="translate(0 4)"))
    d.add(path(face, fill=d.linear([(0, light), (0.6, main)]), stroke=INK, stroke_width=3.5))
    d.add(gloss(12, 7, w - 24, 9, 0.45))
    d.add(art(d))
    return d


def _scaled_tool(d: Doc, rel: str, cx, cy, box, rotate=0.0) -> str:
    draw, (tw, th) = TOOLS[rel]
    k = min(box / tw, box / th)
    return translate(cx, cy, translate(-tw * k / 2, -th * k / 2, draw(d), scale=k), rotate=rotate)


@picture("pool cleaning scene/buttons/cracks.png")
def button_cracks() -> Doc:
    return _button("blue", lambda d: group(icon(d, "shower", 33, 29, 44), filter=d.outline(2, WHITE)))


@picture("pool cleaning scene/buttons/fungus.png")
def button_fungus() -> Doc:
    return _button("green", lambda d: group(icon(d, "sponge", 33, 29, 42), filter=d.outline(2, WHITE)))


@picture("pool cleaning scene/buttons/dirt.png")
def button_dirt() -> Doc:
    return _button("orange", lambda d: _scaled_tool(d, "pool cleaning scene/dirt/brush.png", 33, 29, 62, 35))


@picture("pool cleaning scene/buttons/web.png")
def button_web() -> Doc:
    return _button("purple", lambda d: group(icon(d, "spider-web", 33, 29, 44), filter=d.outline(2, WHITE)))


@picture("pool cleaning scene/buttons/grass-machine.png")
def button_grass() -> Doc:
    return _button("yellow", lambda d: _scaled_tool(d, "pool cleaning scene/grass machine/machine.png", 33, 30, 46))


# --- pop-ups --------------------------------------------------------------------


def _popup(draw_tool, draw_mark, colour: str) -> Doc:
    """A small picture card at the top left: the tool, an arrow, the mark it cleans."""
    w, h = POPUP_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS[colour]
    card = rounded(4, 4, w - 8, h - 14, 20)
    mid = (h - 6) / 2
    d.add(path(card, fill=dark, stroke=INK, stroke_width=4, transform="translate(0 5)"))
    d.add(path(card, fill=d.linear([(0, WHITE), (1, light)]), stroke=INK, stroke_width=4))
    d.add(path(rounded(10, 10, w - 20, h - 26, 14), fill="none", stroke=main, stroke_width=3, stroke_dasharray="8 6"))
    d.add(draw_tool(d, 34, mid))
    d.add(polygon([(58, mid - 5), (68, mid - 5), (68, mid - 12), (80, mid), (68, mid + 12), (68, mid + 5),
                   (58, mid + 5)], fill=main, stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
    d.add(draw_mark(d, 101, mid))
    d.add(sparkle(w - 16, 17, 6, COLOURS["yellow"][1]))
    return d


@picture("pool cleaning scene/pop up/dirt.png")
def popup_dirt() -> Doc:
    return _popup(lambda d, x, y: _scaled_tool(d, "pool cleaning scene/dirt/brush.png", x, y, 76, 35),
                  lambda d, x, y: grime.mud(d, x, y, 40, 26, "pool mud 0"), "orange")


@picture("pool cleaning scene/pop up/grass.png")
def popup_grass() -> Doc:
    def tuft(d: Doc, x, y) -> str:
        return group(*(draw_tuft(d, x + dx - 12, y - 14, 24, 26) for dx in (-8, 8)))

    return _popup(lambda d, x, y: _scaled_tool(d, "pool cleaning scene/grass machine/machine.png", x, y, 48),
                  tuft, "yellow")


@picture("pool cleaning scene/pop up/fungus.png")
def popup_fungus() -> Doc:
    return _popup(lambda d, x, y: group(icon(d, "sponge", x, y, 40), filter=d.outline(2, WHITE)),
                  lambda d, x, y: grime.mould(d, x, y, 18, "pool fungus 1"), "green")
