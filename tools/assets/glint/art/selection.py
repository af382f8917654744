"""The room selection: backdrop, the six room cards and the two arrows.

Cards are drawn 780 x 600 and shown at scale 0.7 (546 x 420) centred on
(480, 263): they clear the arrows at x 83 and 868 and slide fully out of
view at -w/2 and 960 + w/2.
"""

from __future__ import annotations

import math

from ..registry import picture, pictures
from ..svg import Doc, circle, ellipse, fmt, group, icon, path, polygon, rect, translate
from . import scenery
from .style import (COLOURS, INK, WHITE, bubble, candy_shape, chunky_arrow, gloss, label, rounded, seeded, sky,
                    sparkle, squircle)

W, H = 960, 640
CARD_W, CARD_H = 780, 600
ROOM_X, ROOM_Y, ROOM_W, ROOM_H = 22, 22, 736, 452


@picture("selection page/bg.png", quantise=True)
def background() -> Doc:
    d = Doc(W, H)
    d.add(rect(0, 0, W, H, fill=d.linear([(0, "#7c5cff"), (1, "#c79bff")])))
    # Soft sunburst behind the card.
    rays = []
    for i in range(18):
        a0 = math.radians(i * 20)
        a1 = math.radians(i * 20 + 10)
        cx, cy, r = 480, 377, 900
        rays.append(polygon([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)), (cx + r * math.cos(a1), cy + r * math.sin(a1))]))
    d.add(group(*rays, fill="#ffffff", fill_opacity="0.08"))
    d.add(circle(480, 377, 360, fill=d.radial([(0, ("#ffffff", 0.35)), (1, ("#ffffff", 0.0))])))
    rnd = seeded("selection bubbles")
    for _ in range(16):
        d.add(bubble(rnd.uniform(20, 940), rnd.uniform(120, 620), rnd.uniform(10, 30)))
    for _ in range(14):
        d.add(sparkle(rnd.uniform(20, 940), rnd.uniform(20, 620), rnd.uniform(6, 13), "#fff6a8", 0.9))
    # Header ribbon.
    d.add(path(rounded(250, 18, 460, 78, 39), fill=COLOURS["pink"][2], transform="translate(0 7)"))
    d.add(path(rounded(250, 18, 460, 78, 39), fill=d.linear([(0, "#ff9fcb"), (1, COLOURS["pink"][1])]), stroke=INK,
               stroke_width=5))
    d.add(label(480, 72, "Pick a Room!", 44, WHITE, INK, 9))
    return d


def _card(colour: str, name: str, icon_name: str, room) -> Doc:
    d = Doc(CARD_W, CARD_H)
    light, main, dark = COLOURS[colour]
    outer = rounded(6, 6, CARD_W - 12, CARD_H - 20, 46)
    d.add(path(outer, fill=dark, stroke=INK, stroke_width=5, transform="translate(0 10)"))
    d.add(path(outer, fill=d.linear([(0, light), (0.35, main), (1, main)]), stroke=INK, stroke_width=5))
    inner = rounded(ROOM_X, ROOM_Y, ROOM_W, ROOM_H, 30)
    clip = d.clip(path(inner))
    d.add(group(translate(ROOM_X, ROOM_Y, room(d)), clip_path=clip))
    d.add(path(inner, fill="none", stroke=WHITE, stroke_width=8))
    d.add(path(inner, fill="none", stroke=INK, stroke_width=3))
    # Name plate with the room's icon.
    d.add(group(icon(d, icon_name, 110, 530, 76), filter=d.outline(3.5, WHITE, shadow=2)))
    d.add(label(CARD_W / 2 + 20, 552, name, 62, WHITE, INK, 11))
    d.add(sparkle(700, 520, 22, "#fff6a8"), sparkle(738, 556, 12, "#ffffff"))
    return d


def _wall_and_floor(d: Doc, wall, accent, kind, floor_kind="wood", floor_colour=("#e3a868", "#c98a4c"), horizon=320):
    return group(
        scenery.wallpaper(d, 0, 0, ROOM_W, horizon, wall, accent, kind),
        scenery.floor(d, 0, horizon, ROOM_W, ROOM_H - horizon, floor_kind, floor_colour),
        scenery.skirting(0, horizon, ROOM_W),
    )


def dressup_room(d: Doc) -> str:
    p = scenery.placed_icon
    rail = group(
        rect(70, 70, 16, 240, rx=6, fill="#c98a4c", stroke=INK, stroke_width=3),
        rect(366, 70, 16, 240, rx=6, fill="#c98a4c", stroke=INK, stroke_width=3),
        rect(60, 64, 332, 16, rx=8, fill="#ffb23f", stroke=INK, stroke_width=3),
    )
    hangers = []
    for i, name in enumerate(("dress", "t-shirt", "dress", "coat")):
        x = 130 + i * 68
        hangers.append(path(f"M{x},80L{x},96M{x - 26},118L{x},96L{x + 26},118", fill="none", stroke=INK, stroke_width=3,
                            stroke_linecap="round"))
        hangers.append(icon(d, name, x, 170, 98))
    return group(
        _wall_and_floor(d, "#ffe3f1", "#ffc9e3", "stripes", floor_colour=("#f2c08a", "#d99c5e")),
        scenery.rug(240, 400, 200, 38, COLOURS["pink"][1], "#ffd0e6"),
        rail, *hangers,
        p(d, "mirror", 560, 330, 230),
        p(d, "womans-hat", 300, 360, 90),
        p(d, "high-heeled-shoe", 420, 380, 70),
        p(d, "crown", 660, 420, 70),
        p(d, "ribbon", 180, 420, 64),
    )


def reception_room(d: Doc) -> str:
    p = scenery.placed_icon
    desk = group(
        rect(300, 236, 300, 120, rx=10, fill="#c98a4c", stroke=INK, stroke_width=4),
        rect(288, 222, 324, 24, rx=8, fill="#ffb23f", stroke=INK, stroke_width=4),
        rect(330, 262, 240, 70, rx=8, fill="#e3a868", stroke=INK, stroke_width=3),
        path("M420,282h60", stroke=INK, stroke_width=3),
    )
    return group(
        _wall_and_floor(d, "#e8fbf6", "#bdf0e4", "diamonds", horizon=300),
        scenery.frame_picture(d, 340, 54, 110, 90, "sun"),
        scenery.frame_picture(d, 470, 70, 90, 80, "house-with-garden"),
        icon(d, "mantelpiece-clock", 640, 110, 80),
        desk,
        p(d, "bellhop-bell", 390, 232, 64),
        p(d, "potted-plant", 560, 232, 70),
        p(d, "couch-and-lamp", 150, 380, 230),
        p(d, "potted-plant", 660, 420, 150),
        scenery.rug(470, 410, 150, 30, COLOURS["teal"][1], "#c9fff6"),
    )


def bedroom_room(d: Doc) -> str:
    p = scenery.placed_icon
    return group(
        _wall_and_floor(d, "#e2f0ff", "#c5e1ff", "dots", horizon=300),
        scenery.window_curtains(d, 80, 60, 190, 150, COLOURS["purple"][1]),
        scenery.frame_picture(d, 560, 60, 100, 90, "teddy-bear"),
        scenery.rug(380, 400, 220, 40, COLOURS["purple"][1], "#e6d9ff"),
        p(d, "bed", 420, 400, 330),
        p(d, "teddy-bear", 150, 420, 110),
        p(d, "alarm-clock", 660, 330, 70),
        p(d, "books", 640, 420, 80),
    )


def laundry_room(d: Doc) -> str:
    p = scenery.placed_icon
    line = path("M20,60Q368,110 716,60", fill="none", stroke="#ffffff", stroke_width=4)
    pegs = []
    for x, name in ((140, "socks"), (300, "t-shirt"), (460, "shorts"), (600, "socks")):
        y = 60 + 50 * (1 - ((x - 368) / 348.0) ** 2) * 1.0
        pegs.append(icon(d, name, x, y + 40, 86))
        pegs.append(rect(x - 5, y - 12, 10, 22, rx=3, fill=COLOURS["orange"][1], stroke=INK, stroke_width=2))
    return group(
        _wall_and_floor(d, "#e9fff2", "#bff3d6", "tiles", "tiles", ("#d6e4ff", "#b3c8f5"), horizon=310),
        line, *pegs,
        scenery.shadow_under(220, 420, 120),
        scenery.washing_machine(110, 190, 220, 230),
        scenery.shadow_under(490, 420, 120),
        scenery.washing_machine(380, 190, 220, 230),
        p(d, "basket", 660, 430, 120),
        bubble(250, 200, 16), bubble(520, 170, 22), bubble(560, 220, 12),
    )


def bathroom_room(d: Doc) -> str:
    p = scenery.placed_icon
    return group(
        _wall_and_floor(d, "#dff4ff", "#a9dcff", "tiles", "tiles", ("#ffffff", "#d6e8f5"), horizon=300),
        icon(d, "shower", 300, 100, 110),
        p(d, "bathtub", 300, 410, 300),
        p(d, "toilet", 600, 400, 150),
        icon(d, "mirror", 600, 120, 120),
        p(d, "soap", 110, 420, 60),
        p(d, "lotion-bottle", 170, 420, 60),
        bubble(200, 230, 24), bubble(260, 200, 14), bubble(420, 220, 20), bubble(360, 180, 12),
    )


def pool_room(d: Doc) -> str:
    p = scenery.placed_icon
    water = d.linear([(0, "#5fd8ff"), (1, "#1aa0e6")])
    pool = group(
        path(rounded(120, 250, 500, 170, 40), fill="#f4f7ff", stroke=INK, stroke_width=4),
        path(rounded(140, 266, 460, 140, 30), fill=water, stroke="#1a7fc0", stroke_width=3),
        path("M170,300q20,-10 40,0t40,0M330,340q20,-10 40,0t40,0M460,300q20,-10 40,0t40,0M230,375q20,-10 40,0t40,0",
             fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round", stroke_opacity="0.8"),
        path("M560,256V220h14V256M600,256V220", fill="none", stroke="#c9d3e8", stroke_width=6),
    )
    return group(
        sky(d, ROOM_W, 260),
        scenery.sun(d, 640, 70, 32),
        scenery.sky_clouds("pool card clouds", 560, 50, 120, 3, (0.45, 0.65)),
        rect(0, 220, ROOM_W, ROOM_H - 220, fill=d.linear([(0, "#ffe7b8"), (1, "#ffd48a")])),
        rect(0, 206, ROOM_W, 20, fill="#8fe35f"),
        pool,
        icon(d, "ring-buoy", 300, 320, 70),
        p(d, "palm-tree", 690, 260, 190),
        p(d, "palm-tree", 60, 250, 160, flip=True),
        p(d, "umbrella-on-ground", 680, 440, 130),
        p(d, "tropical-drink", 60, 440, 70),
    )


CARDS = {
    "selection page/1.png": ("pink", "Dress Up", "dress", dressup_room),
    "selection page/2.png": ("teal", "Reception", "bellhop-bell", reception_room),
    "selection page/3.png": ("purple", "Bedroom", "bed", bedroom_room),
    "selection page/4.png": ("green", "Laundry", "basket", laundry_room),
    "selection page/5.png": ("blue", "Bathroom", "bathtub", bathroom_room),
    "selection page/6.png": ("orange", "Pool", "ring-buoy", pool_room),
}


@pictures(CARDS, quantise=True)
def card(entry) -> Doc:
    colour, name, icon_name, room = entry
    return _card(colour, name, icon_name, room)


def _arrow_button(direction: int) -> Doc:
    d = Doc(112, 112)
    shape = squircle(56, 52, 48)
    d.add(candy_shape(d, shape, "orange", lip=7, outline=4))
    d.add(gloss(30, 12, 52, 18, 0.4))
    d.add(path(chunky_arrow(56 + direction * 2, 52, 74, direction), fill=WHITE, stroke=INK, stroke_width=4,
               stroke_linejoin="round"))
    return d


@picture("selection page/next-button.png")
def next_arrow() -> Doc:
    return _arrow_button(1)


@picture("selection page/back-button.png")
def back_arrow() -> Doc:
    return _arrow_button(-1)
