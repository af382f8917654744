"""Bedroom pictures that the bathroom and the pool area use too: the tool tray
and its five buttons, four tools, the shower with its water, the cobwebs and
the crack pop-up.

Sizes follow from where the three rooms place and test each picture:

- The tray waits at x 1021.97 and slides in to 921.97, centred at height 300.
  At 76 wide its right edge then meets the canvas edge, and while it waits it
  lies wholly off the canvas.  Its buttons sit at x 37..41 and y 60..379 in
  the tray's own space; at 64 points square they keep 9 points apart and
  inside the tray's 440 points of height.
- The dirt brush hangs from its anchor (0.55, 1) with its tip at (54.37, 27),
  straight under the anchor on a 100 wide brush.  A scrub sets the brush 270
  points above the dirt, so at 270 tall the bristles rest on the dirt and the
  tip lies 27 points above its centre.
- The web brush is centred on the finger, and its tip (94.51, 117) lies under
  the finger on the stick, so a scrub begins where the child puts a finger on
  a cobweb.  During the scrub the brush is centred on the cobweb's point A,
  which the three rooms put about (35, 100) below and left of the cobweb:
  the feathers sit there, at the stick's upper end, and sweep the web.
- The cobwebs are 150 x 110 around the drawn web, so the web itself is what
  answers the finger, and the box of a web by the top edge stays on the canvas.
- The shower is drawn at scale 1.5 and a spray sets it 50 points left and 20
  below the crack: its head points up and right, at the crack, and the
  spraying picture has exactly the size of the resting one.  The water is
  drawn at scale 0.4 on the crack, 96 x 80 on the canvas, over any crack.
- The spot brush is drawn at scale 2 and the paint brush at 1.5 in every room;
  a mark fades while its box meets the tool's.
- The crack pop-up stands at the right edge in the bedroom and the bathroom
  but centred on x 65.83 by the pool's left edge, so it is 130 wide.
"""

from __future__ import annotations

import math

from ..registry import picture, pictures
from ..svg import Doc, circle, ellipse, fmt, group, path, polygon, rect, translate
from . import grime
from .reception import hanging_web
from .style import COLOURS, INK, WHITE, bubble, candy_shape, gloss, rounded, seeded, sparkle, squircle

TRAY_SIZE = (76, 440)
BUTTON_SIZE = (64, 64)
DIRT_BRUSH_SIZE = (100, 270)
WEB_BRUSH_SIZE = (190, 250)
WEB_BRUSH_TIP = (94.51, 117)  # in the brush's own space, y up
SPOT_BRUSH_SIZE = (46, 38)
PAINT_BRUSH_SIZE = (56, 72)
SHOWER_SIZE = (80, 64)
WATER_SIZE = (240, 200)
WEB_SIZE = (150, 110)
CRACK_POPUP_SIZE = (130, 112)


# --- tools ---------------------------------------------------------------------------


def draw_dirt_brush(d: Doc) -> str:
    """A tall deck scrubber: a straight stick with a wide green head at the bottom."""
    w, h = DIRT_BRUSH_SIZE
    x = w * 0.55
    head_top = h - 70
    stick = f"M{fmt(x)},12V{head_top + 4}"
    bristles = "".join(f"M{fmt(bx)},{h - 36}V{h - 4}" for bx in range(10, w - 6, 6))
    head = d.linear([(0, COLOURS["green"][0]), (1, COLOURS["green"][2])])
    return group(
        path(stick, stroke=INK, stroke_width=15, stroke_linecap="round"),
        path(stick, stroke="#f0b878", stroke_width=9, stroke_linecap="round"),
        path(f"M{fmt(x - 3)},{head_top - 30}V{head_top - 60}", stroke=WHITE, stroke_width=2.5, stroke_opacity="0.6",
             stroke_linecap="round"),
        rect(x - 10, 6, 20, 40, rx=9, fill=COLOURS["orange"][1], stroke=INK, stroke_width=3),
        path(bristles, stroke=INK, stroke_width=5.5, stroke_linecap="round"),
        path(bristles, stroke="#fff3a0", stroke_width=3, stroke_linecap="round"),
        path(rounded(4, head_top, w - 8, 36, 13), fill=head, stroke=INK, stroke_width=3.5),
        gloss(14, head_top + 4, w - 28, 8, 0.5),
    )


def draw_web_brush(d: Doc) -> str:
    """A feather duster on a long stick that leans to the right; the finger holds
    it halfway up the stick and the feathers reach up to the cobweb."""
    w, h = WEB_BRUSH_SIZE
    tip = (WEB_BRUSH_TIP[0], h - WEB_BRUSH_TIP[1])
    low = (60, h - 15)
    top = (131, h - 225)
    stick = f"M{fmt(low[0])},{fmt(low[1])}L{fmt(top[0])},{fmt(top[1])}"
    rnd = seeded("bedroom duster")
    colours = [COLOURS["blue"][1], COLOURS["teal"][0], COLOURS["yellow"][1], COLOURS["blue"][0]]
    feathers = []
    for i in range(16):
        a = math.radians(-215 + i * (250 / 15) + rnd.uniform(-6, 6))
        length = rnd.uniform(30, 40)
        fx, fy = top[0] + math.cos(a) * length * 0.7, top[1] + 4 + math.sin(a) * length * 0.6
        feathers.append(ellipse(fx, fy, length * 0.5, 9, fill=colours[i % len(colours)], stroke=INK, stroke_width=2,
                                transform=f"rotate({fmt(math.degrees(a))} {fmt(fx)} {fmt(fy)})"))
    return group(
        path(stick, stroke=INK, stroke_width=12, stroke_linecap="round"),
        path(stick, stroke="#b57a3c", stroke_width=7, stroke_linecap="round"),
        # The grip band where the finger holds it.
        translate(tip[0], tip[1], rect(-10, -5, 20, 10, rx=4, fill=COLOURS["red"][1], stroke=INK, stroke_width=2.5),
                  rotate=math.degrees(math.atan2(top[1] - low[1], top[0] - low[0])) + 90),
        circle(low[0], low[1], 7, fill=COLOURS["orange"][1], stroke=INK, stroke_width=2.5),
        group(*feathers),
        circle(top[0], top[1] + 8, 11, fill=COLOURS["blue"][2], stroke=INK, stroke_width=2.5),
    )


def draw_spot_brush(d: Doc) -> str:
    """A blue cleaning sponge with a cap of foam."""
    w, h = SPOT_BRUSH_SIZE
    rnd = seeded("bedroom sponge")
    pores = [circle(rnd.uniform(8, w - 8), rnd.uniform(17, h - 6), rnd.uniform(1, 2), fill=COLOURS["blue"][2])
             for _ in range(10)]
    return group(
        path(rounded(3, 10, w - 6, h - 13, 7), fill=COLOURS["blue"][1], stroke=INK, stroke_width=2.5),
        *pores,
        gloss(8, 13, w - 16, 4, 0.45),
        *(circle(x, y, r, fill=WHITE, stroke="#9fd6ff", stroke_width=1.5) for x, y, r in
          ((10, 9, 7), (20, 6, 6), (31, 8, 7), (39, 11, 5))),
    )


def draw_paint_brush(d: Doc) -> str:
    """A flat brush with a red handle and stiff bristles, wet with soap."""
    w, h = PAINT_BRUSH_SIZE
    bristles = "".join(f"M{x},{h - 28}V{h - 5}" for x in range(11, w - 9, 4))
    return group(
        path(rounded(w / 2 - 7, 3, 14, 32, 7), fill=COLOURS["red"][1], stroke=INK, stroke_width=2.5),
        gloss(w / 2 - 4, 7, 4, 20, 0.5),
        path(bristles, stroke=INK, stroke_width=4, stroke_linecap="round"),
        path(bristles, stroke="#fff6dc", stroke_width=2, stroke_linecap="round"),
        path(rounded(7, 32, w - 14, 14, 4), fill="#c8ccd8", stroke=INK, stroke_width=2.5),
        rect(10, 35, w - 20, 3, fill=WHITE, fill_opacity="0.6"),
        bubble(9, h - 8, 6), bubble(w - 8, h - 14, 5), bubble(w - 14, h - 4, 3.5),
    )


SHOWER_FACE = (58, 22)  # centre of the head's face, picture space (y down)


def draw_shower(d: Doc, spraying: bool) -> str:
    """A hand shower whose head faces up and right; spraying, jets leave it."""
    w, h = SHOWER_SIZE
    fx, fy = SHOWER_FACE
    hose = f"M6,{h - 4}Q16,{h - 30} 38,{fmt(fy + 20)}"
    body = d.linear([(0, "#f4f6fb"), (1, "#a9b1c6")])
    parts = [
        path(hose, fill="none", stroke=INK, stroke_width=11, stroke_linecap="round"),
        path(hose, fill="none", stroke="#d5dae8", stroke_width=6, stroke_linecap="round"),
        translate(fx, fy, group(
            rect(-26, 9, 16, 10, rx=4, fill=body, stroke=INK, stroke_width=2.5),
            ellipse(0, 0, 8, 17, fill=body, stroke=INK, stroke_width=3),
            ellipse(4, 0, 3.5, 13, fill=COLOURS["blue"][1], stroke=INK, stroke_width=1.5),
        ), rotate=-35),
    ]
    if spraying:
        jets = []
        for i, a in enumerate((-60, -45, -30, -15)):
            r = math.radians(a)
            x0, y0 = fx + 8 * math.cos(r), fy + 8 * math.sin(r) + 4
            x1, y1 = x0 + 26 * math.cos(r), y0 + 26 * math.sin(r)
            jets.append(path(f"M{fmt(x0)},{fmt(y0)}L{fmt(x1)},{fmt(y1)}", stroke=COLOURS["blue"][1], stroke_width=3,
                             stroke_linecap="round", stroke_dasharray="5 4", stroke_dashoffset=fmt(i * 2)))
        parts.append(group(*jets))
        parts.extend(circle(x, y, 2, fill=COLOURS["blue"][0]) for x, y in ((76, 4), (70, 10), (77, 16)))
    return group(*parts)


TOOLS = {
    "bedroom scene/dirt/brush.png": (draw_dirt_brush, DIRT_BRUSH_SIZE),
    "bedroom scene/web/brush.png": (draw_web_brush, WEB_BRUSH_SIZE),
    "bedroom scene/spots/brush.png": (draw_spot_brush, SPOT_BRUSH_SIZE),
    "bedroom scene/paint splash/brush.png": (draw_paint_brush, PAINT_BRUSH_SIZE),
}


@pictures({rel: rel for rel in TOOLS})
def tool(rel: str) -> Doc:
    draw, size = TOOLS[rel]
    d = Doc(*size)
    d.add(draw(d))
    return d


@pictures({"bedroom scene/cracks/spray/shower1.png": False, "bedroom scene/cracks/spray/shower2.png": True})
def shower(spraying: bool) -> Doc:
    d = Doc(*SHOWER_SIZE)
    d.add(draw_shower(d, spraying))
    return d


@picture("bedroom scene/cracks/spray/water.png")
def water() -> Doc:
    """A splash of clean water, drawn large: the room shows it at 0.4."""
    w, h = WATER_SIZE
    d = Doc(w, h)
    rnd = seeded("bedroom water")
    pts = []
    for i in range(14):
        a = 2 * math.pi * i / 14
        k = 1 + rnd.uniform(-0.12, 0.22) * (1 if i % 2 else -0.5)
        pts.append((w / 2 + 0.4 * w * k * math.cos(a), h / 2 + 0.38 * h * k * math.sin(a)))
    splash = "M" + "L".join(f"{fmt(x)},{fmt(y)}" for x, y in pts) + "Z"
    d.add(path(splash, fill=d.radial([(0, ("#e6f6ff", 0.9)), (0.7, ("#7fc8ff", 0.75)), (1, ("#3fa9ff", 0.6))]),
               stroke="#1a6fd0", stroke_width=5, stroke_opacity="0.6", stroke_linejoin="round"))
    for _ in range(9):
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(0.44, 0.5)
        d.add(circle(w / 2 + math.cos(a) * w * r, h / 2 + math.sin(a) * h * r, rnd.uniform(6, 11), fill="#7fc8ff",
                     fill_opacity="0.8", stroke="#1a6fd0", stroke_width=3, stroke_opacity="0.5"))
    for x, y, r in ((80, 80, 22), (150, 110, 16), (115, 60, 12), (160, 70, 9)):
        d.add(bubble(x, y, r))
    d.add(sparkle(95, 125, 16))
    return d


# --- cobwebs ---------------------------------------------------------------------------


@pictures({"bedroom scene/web/1.png": 1, "bedroom scene/web/2.png": 2, "bedroom scene/web/3.png": 3})
def cobweb(i: int) -> Doc:
    w, h = WEB_SIZE
    d = Doc(w, h)
    cx = {1: 78, 2: 72, 3: 75}[i]
    d.add(hanging_web(cx, h / 2 + 4, 49, 0, f"bedroom web {i}"))
    return d


# --- tray and buttons -------------------------------------------------------------


@picture("bedroom scene/buttons/grid.png")
def tray() -> Doc:
    """A tall candy panel that the five tool buttons sit on."""
    w, h = TRAY_SIZE
    d = Doc(w, h)
    d.add(candy_shape(d, rounded(4, 3, w - 8, h - 12, 20), "purple", lip=6, outline=4))
    d.add(path(rounded(11, 11, w - 22, h - 28, 14), fill="none", stroke=COLOURS["purple"][0], stroke_width=3,
               stroke_dasharray="9 6"))
    d.add(gloss(14, 8, w - 28, 10, 0.45))
    return d


BUTTONS = {
    "cracks": ("shower", "blue"),
    "fungus": ("bedroom scene/spots/brush.png", "green"),
    "dirt": ("bedroom scene/dirt/brush.png", "orange"),
    "web": ("bedroom scene/web/brush.png", "pink"),
    "paint": ("bedroom scene/paint splash/brush.png", "yellow"),
}


def _tool_icon(d: Doc, rel: str, cx, cy, box: float) -> str:
    """A tool's own drawing, fitted into a `box`-sized square around (cx, cy)."""
    if rel == "shower":
        draw, (tw, th) = (lambda doc: draw_shower(doc, True)), SHOWER_SIZE
    else:
        draw, (tw, th) = TOOLS[rel]
    tall = th > 1.6 * tw  # long-handled tools lean across the square to show bigger
    k = box * 1.25 / th if tall else box / max(tw, th)
    return translate(cx, cy, translate(-tw * k / 2, -th * k / 2, draw(d), scale=k), rotate=35 if tall else 0)


@pictures({f"bedroom scene/buttons/{name}.png": name for name in BUTTONS})
def tray_button(name: str) -> Doc:
    w, h = BUTTON_SIZE
    d = Doc(w, h)
    rel, colour = BUTTONS[name]
    d.add(candy_shape(d, squircle(w / 2, h / 2 - 3, w / 2 - 4), colour, lip=4, outline=3.5))
    d.add(circle(w / 2, h / 2 - 3, w / 2 - 11, fill=WHITE, fill_opacity="0.85"))
    d.add(_tool_icon(d, rel, w / 2, h / 2 - 3, 38))
    return d


# --- the crack pop-up -------------------------------------------------------------------


@picture("pool cleaning scene/pop up/crack.png")
def popup_crack() -> Doc:
    """The shower and a crack on a small card: it must fit by either edge of the canvas."""
    w, h = CRACK_POPUP_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS["blue"]
    card = rounded(4, 4, w - 8, h - 14, 20)
    mid = (h - 6) / 2
    d.add(path(card, fill=dark, stroke=INK, stroke_width=4, transform="translate(0 6)"))
    d.add(path(card, fill=d.linear([(0, WHITE), (1, light)]), stroke=INK, stroke_width=4))
    d.add(path(rounded(11, 11, w - 22, h - 28, 14), fill="none", stroke=main, stroke_width=3, stroke_dasharray="9 6"))
    d.add(_tool_icon(d, "shower", 36, mid, 44))
    d.add(polygon([(58, mid - 5), (68, mid - 5), (68, mid - 12), (80, mid), (68, mid + 12), (68, mid + 5),
                   (58, mid + 5)], fill=main, stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
    d.add(rect(84, mid - 24, 32, 48, rx=5, fill="#eef2f8", stroke=INK, stroke_width=2.5))
    d.add(grime.crack(88, mid - 18, 44, 60, "bedroom popup crack"))
    d.add(sparkle(w - 18, 20, 7, COLOURS["yellow"][1]))
    return d
