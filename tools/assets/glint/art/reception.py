"""The reception hall: the room, its marks of dirt, the four tools and their pop-ups.

Sizes follow from how the game uses each picture:

- The dirt brush hangs from its anchor (0.55, 1) and its hidden tip sits at
  (35, 17) in the brush's own space, so the bristles are at the lower left.
  When a scrub starts the brush is set 270 points above the patch: at 270
  points tall its bristles then rest on the patch and the tip lies inside it.
- The web brush is centred on the finger; its tip at (30.66, 134) sits in the
  duster's feathers, and at the scrub points of either cobweb the tip lies
  inside that cobweb.
- The spot brush is drawn at scale 2 and the paint brush at 1.5; a mark fades
  while its box meets the tool's box.
- Pop-ups stand at the right edge at height 530, under the top-right corner.
"""

from __future__ import annotations

import math

from ..registry import picture, pictures
from ..svg import Doc, circle, ellipse, fmt, group, icon, path, polygon, rect, translate
from . import grime, scenery
from .reception_items import ITEMS, LETTER_HOME_SIZE, LETTERS_HOME
from .style import COLOURS, INK, WHITE, gloss, rounded, seeded, sparkle

W, H = 960, 640
HORIZON = 240  # design y of the skirting: wall above, floor below

DIRT_SIZE = (130, 80)
SPOT_SIZE = (70, 70)
PAINT_SIZE = (104, 96)
WEB_SIZE = (180, 170)
WEB_CENTRE = (72, 108)  # the web sits low and left in its box, where the duster sweeps
DIRT_BRUSH_SIZE = (130, 270)
WEB_BRUSH_SIZE = (110, 190)
WEB_BRUSH_TIP = (30.66, 134)
SPOT_BRUSH_SIZE = (48, 36)
PAINT_BRUSH_SIZE = (60, 72)
POPUP_SIZE = (210, 112)

DESK = (150, 430, 214, 333)  # x0, x1, bottom, top (design)
STAND = (52, 98, 232, 328)  # the plant's stand under item 10
BOARD = (16, 190, 362, 540)  # the pin board behind the letters
SOFA = (728, 940, 200, 262)  # x0, x1, bottom, seat top


def sy(y: float) -> float:
    """Design y (up) to picture y (down) on the full canvas."""
    return H - y


# --- the room -------------------------------------------------------------------


def _ledges() -> list[tuple[float, float, float]]:
    """One wooden ledge under each shelf item: (x0, x1, top) in design points.

    Items whose bottoms line up share one ledge.
    """
    spans = []
    for tag in range(1, 9):
        it = ITEMS[tag]
        (cx, cy), (w, h) = it.home, it.size
        spans.append([cx - w / 2 - 5, cx + w / 2 + 5, cy - h / 2])
    spans.sort(key=lambda s: (s[2], s[0]))
    merged: list[list[float]] = []
    for s in spans:
        if merged and abs(merged[-1][2] - s[2]) < 0.5 and s[0] <= merged[-1][1] + 12:
            merged[-1][1] = max(merged[-1][1], s[1])
        else:
            merged.append(s)
    return [tuple(m) for m in merged]


def _ledge(doc: Doc, x0, x1, top) -> str:
    t = 9
    return group(
        path(f"M{fmt(x0 + 8)},{fmt(sy(top) + t)}l6,14h-3Z", fill="#9a5a34"),
        path(f"M{fmt(x1 - 8)},{fmt(sy(top) + t)}l-6,14h3Z", fill="#9a5a34"),
        rect(x0 + 5, sy(top) + t - 1, 5, 16, rx=2, fill="#9a5a34", stroke=INK, stroke_width=2),
        rect(x1 - 10, sy(top) + t - 1, 5, 16, rx=2, fill="#9a5a34", stroke=INK, stroke_width=2),
        rect(x0, sy(top), x1 - x0, t, rx=3, fill=doc.linear([(0, "#f0b878"), (1, "#c98a4c")]), stroke=INK,
             stroke_width=2.5),
    )


def _ghost(doc: Doc, name: str, cx, cy, size) -> str:
    """A faint silhouette of what belongs here, so the empty place asks for it."""
    fid = doc.uid("gh")
    doc.defs.append(f'<filter id="{fid}"><feFlood flood-color="{INK}" flood-opacity="0.16"/>'
                    f'<feComposite in2="SourceAlpha" operator="in"/></filter>')
    return group(icon(doc, name, cx, cy, size), filter=f"url(#{fid})")


def _shelf_ghosts(doc: Doc) -> list[str]:
    out = []
    for tag in range(1, 9):
        it = ITEMS[tag]
        (cx, cy), (w, h) = it.home, it.size
        s = min(w, h) - 4
        out.append(_ghost(doc, it.icon, cx, sy(cy - h / 2) - (s + 4) / 2, s))
    return out


def _desk(doc: Doc) -> str:
    x0, x1, bottom, top = DESK
    front = doc.linear([(0, COLOURS["teal"][0]), (0.6, COLOURS["teal"][1])])
    return group(
        scenery.shadow_under((x0 + x1) / 2, sy(bottom) - 2, (x1 - x0) * 0.55, 10),
        rect(x0, sy(top), x1 - x0, top - bottom, rx=10, fill=front, stroke=INK, stroke_width=4),
        rect(x0 + 18, sy(top) + 24, x1 - x0 - 36, top - bottom - 44, rx=8, fill="none", stroke=COLOURS["teal"][2],
             stroke_width=4),
        group(icon(doc, "bellhop-bell", (x0 + x1) / 2, sy((top + bottom) / 2) + 4, 46), filter=doc.outline(2.5, WHITE)),
        rect(x0 - 10, sy(top) - 12, x1 - x0 + 20, 16, rx=7, fill=doc.linear([(0, "#ffd27a"), (1, "#e3a050")]),
             stroke=INK, stroke_width=4),
    )


def _stand(doc: Doc) -> str:
    x0, x1, bottom, top = STAND
    legs = group(*(rect(x, sy(top) + 6, 7, top - bottom - 6, rx=3) for x in (x0 + 5, x1 - 12)), fill="#9a5a34",
                 stroke=INK, stroke_width=2.5)
    return group(
        scenery.shadow_under((x0 + x1) / 2, sy(bottom) - 2, 30, 5),
        legs,
        rect(x0 + 8, sy((top + bottom) / 2), x1 - x0 - 16, 6, rx=2, fill="#c98a4c", stroke=INK, stroke_width=2),
        rect(x0 - 4, sy(top) - 2, x1 - x0 + 8, 10, rx=4, fill="#f0b878", stroke=INK, stroke_width=2.5),
        _ghost(doc, ITEMS[10].icon, (x0 + x1) / 2, sy(top) - 24, 46),
    )


def _pin_board(doc: Doc) -> str:
    x0, x1, y0, y1 = BOARD
    cork = doc.linear([(0, "#e8b77a"), (1, "#d39a5a")])
    rnd = seeded("reception cork")
    specks = [circle(rnd.uniform(x0 + 10, x1 - 10), rnd.uniform(sy(y1) + 10, sy(y0) - 10), rnd.uniform(1, 2.2),
                     fill="#b57a3c", fill_opacity="0.7") for _ in range(60)]
    w, h = LETTER_HOME_SIZE
    slots = []
    for x, y in LETTERS_HOME:
        slots.append(rect(x - w / 2, sy(y) - h / 2 + 2, w, h - 2, rx=4, fill=INK, fill_opacity="0.13"))
        slots.append(circle(x, sy(y) - h / 2 + 6, 2, fill=INK, fill_opacity="0.35"))
    return group(
        rect(x0 - 8, sy(y1) - 8, x1 - x0 + 16, y1 - y0 + 16, rx=10, fill="#b0703f", stroke=INK, stroke_width=4),
        rect(x0, sy(y1), x1 - x0, y1 - y0, rx=4, fill=cork, stroke="#8a5530", stroke_width=2),
        *specks, *slots,
    )


def _sofa(doc: Doc) -> str:
    x0, x1, bottom, seat = SOFA
    light, main, dark = COLOURS["purple"]
    back_top = 352
    arm_w = 30
    return group(
        scenery.shadow_under((x0 + x1) / 2, sy(bottom) + 6, (x1 - x0) * 0.52, 10),
        rect(x0 + 16, sy(back_top), x1 - x0 - 32, back_top - seat + 30, rx=26, fill=main, stroke=INK, stroke_width=4),
        *(rect(x, sy(back_top) + 18, (x1 - x0 - 80) / 2 - 6, back_top - seat - 10, rx=18, fill=light, stroke=INK,
               stroke_width=3) for x in (x0 + 40, (x0 + x1) / 2 + 6)),
        rect(x0 + 10, sy(seat), x1 - x0 - 20, seat - bottom - 12, rx=14, fill=doc.linear([(0, light), (1, main)]),
             stroke=INK, stroke_width=4),
        rect(x0, sy(seat + 44), arm_w, seat + 44 - bottom - 12, rx=14, fill=main, stroke=INK, stroke_width=4),
        rect(x1 - arm_w, sy(seat + 44), arm_w, seat + 44 - bottom - 12, rx=14, fill=main, stroke=INK, stroke_width=4),
        *(rect(x, sy(bottom) - 14, 12, 16, rx=3, fill=dark, stroke=INK, stroke_width=2.5) for x in (x0 + 22, x1 - 34)),
    )


@picture("reception scene/bg.png", quantise=True)
def background() -> Doc:
    d = Doc(W, H)
    wall_h = sy(HORIZON)
    d.add(scenery.wallpaper(d, 0, 0, W, wall_h, "#e8fbf6", "#bdf0e4", "diamonds"))
    d.add(rect(0, 0, W, 18, fill="#ffffff", stroke=INK, stroke_width=3))
    d.add(scenery.floor(d, 0, wall_h, W, H - wall_h, "wood"))
    d.add(scenery.skirting(0, wall_h, W))
    d.add(scenery.rug(560, sy(100), 190, 58, COLOURS["teal"][1], "#c9fff6"))
    # Wall things first, then the furniture that stands in front of the wall.
    d.add(scenery.window_curtains(d, 700, sy(560), 160, 140, COLOURS["pink"][1]))
    d.add(scenery.frame_picture(d, 262, sy(520), 96, 80, "house-with-garden"))
    d.add(_pin_board(d))
    d.add(*_shelf_ghosts(d))
    d.add(*(_ledge(d, *s) for s in _ledges()))
    d.add(_stand(d))
    d.add(_desk(d))
    d.add(_sofa(d))
    return d


# --- marks of dirt ------------------------------------------------------------------


@picture("reception scene/dirt/dirt.png")
def dirt_patch() -> Doc:
    w, h = DIRT_SIZE
    d = Doc(w, h)
    d.add(grime.mud(d, w / 2, h / 2, w * 0.8, h * 0.72, "reception mud"))
    return d


@pictures({f"reception scene/spots/{i}.png": i for i in (1, 2, 3)})
def spot(i: int) -> Doc:
    w, h = SPOT_SIZE
    d = Doc(w, h)
    d.add(grime.mould(d, w / 2, h / 2, w * 0.36, f"reception mould {i}"))
    return d


PAINT_COLOURS = {1: "#ff4fa3", 2: "#3f8cff", 3: "#ffa51f"}


@pictures({f"reception scene/paint/{i}.png": i for i in (1, 2, 3)})
def paint_mark(i: int) -> Doc:
    w, h = PAINT_SIZE
    d = Doc(w, h)
    d.add(grime.paint(d, w / 2, h * 0.42, w * 0.3, PAINT_COLOURS[i], f"reception paint {i}"))
    return d


def hanging_web(cx, cy, r, top, seed: str) -> str:
    """A round cobweb hanging from a thread from `top`, a little torn and dusty, with its spider."""
    rnd = seeded(seed)
    spokes = 9
    angles = [2 * math.pi * i / spokes + rnd.uniform(-0.12, 0.12) for i in range(spokes)]
    rays = "".join(f"M{fmt(cx)},{fmt(cy)}L{fmt(cx + r * math.cos(a))},{fmt(cy + r * math.sin(a))}" for a in angles)
    rings = ""
    for k in (0.22, 0.42, 0.62, 0.82, 1.0):
        for i in range(spokes):
            if k > 0.6 and rnd.random() < 0.18:
                continue  # torn threads
            a0, a1 = angles[i], angles[(i + 1) % spokes]
            if a1 < a0:
                a1 += 2 * math.pi
            p0 = (cx + r * k * math.cos(a0), cy + r * k * math.sin(a0))
            p1 = (cx + r * k * math.cos(a1), cy + r * k * math.sin(a1))
            am = (a0 + a1) / 2
            c = (cx + r * k * 0.8 * math.cos(am), cy + r * k * 0.8 * math.sin(am))
            rings += f"M{fmt(p0[0])},{fmt(p0[1])}Q{fmt(c[0])},{fmt(c[1])} {fmt(p1[0])},{fmt(p1[1])}"
    threads = path(rays + rings + f"M{fmt(cx)},{fmt(top)}V{fmt(cy - r)}", fill="none")
    dust = group(*(circle(cx + rnd.uniform(-r, r) * 0.8, cy + rnd.uniform(-r, r) * 0.8, rnd.uniform(1.5, 3.5),
                          fill="#8a8a9a", fill_opacity="0.7") for _ in range(10)))
    bx, by = cx + r * 0.4, cy - r * 0.3
    k = r / 58
    legs = "".join(f"M{fmt(bx)},{fmt(by)}q{fmt(s * 8 * k)},{fmt((j * 5 - 4) * k)} {fmt(s * 13 * k)},{fmt((j * 6 + 2) * k)}"
                   for s in (-1, 1) for j in (-1, 0, 1, 2))
    spider = group(
        path(f"M{fmt(bx)},{fmt(cy - r * 0.75)}V{fmt(by)}", stroke="#f4f4fa", stroke_width=1.5),
        path(legs, fill="none", stroke="#2a2030", stroke_width=fmt(2.5 * k), stroke_linecap="round"),
        circle(bx, by, 7 * k, fill="#2a2030"),
        circle(bx, by - 8 * k, 5 * k, fill="#2a2030"),
        circle(bx - 2 * k, by - 9 * k, 1.6 * k, fill=WHITE),
        circle(bx + 2 * k, by - 9 * k, 1.6 * k, fill=WHITE),
    )
    return group(
        group(threads, stroke="#4a4a5a", stroke_width=3.4, stroke_opacity="0.45"),
        group(threads, stroke="#f4f4fa", stroke_width=1.6),
        dust, spider,
    )


@picture("reception scene/web/1.png")
def cobweb() -> Doc:
    w, h = WEB_SIZE
    d = Doc(w, h)
    d.add(hanging_web(*WEB_CENTRE, 58, 0, "reception web"))
    return d


# --- tools ------------------------------------------------------------------------------
# Each tool is drawn by a function over a Doc (for its gradients), so the
# pop-ups can show the very same tool.


def draw_dirt_brush(d: Doc) -> str:
    """A long-handled scrubbing brush held from the top of its handle; the head
    leans to the lower left, where the game keeps the brush's tip."""
    w, h = DIRT_BRUSH_SIZE
    top_x = w * 0.55
    head_x0, head_x1 = 4, 100
    head_cx = (head_x0 + head_x1) / 2
    stick = f"M{fmt(top_x)},10L{fmt(head_cx + 6)},{h - 56}"
    bristles = "".join(f"M{fmt(x)},{h - 28}V{h - 3}" for x in range(head_x0 + 6, head_x1 - 3, 6))
    head = d.linear([(0, COLOURS["blue"][0]), (1, COLOURS["blue"][1])])
    return group(
        path(stick, stroke=INK, stroke_width=14, stroke_linecap="round"),
        path(stick, stroke="#e3a868", stroke_width=8, stroke_linecap="round"),
        circle(top_x, 10, 9, fill=COLOURS["red"][1], stroke=INK, stroke_width=3),
        path(bristles, stroke=INK, stroke_width=5.5, stroke_linecap="round"),
        path(bristles, stroke="#fff3a0", stroke_width=3, stroke_linecap="round"),
        path(rounded(head_x0, h - 58, head_x1 - head_x0, 32, 12), fill=head, stroke=INK, stroke_width=3.5),
        gloss(head_x0 + 10, h - 54, head_x1 - head_x0 - 20, 8, 0.5),
    )


def draw_web_brush(d: Doc) -> str:
    """A feather duster on a long stick, its feathers at the upper left around the tip."""
    w, h = WEB_BRUSH_SIZE
    tx, ty = WEB_BRUSH_TIP[0], h - WEB_BRUSH_TIP[1]
    stick = f"M{w - 14},{h - 8}L{fmt(tx + 16)},{fmt(ty + 30)}"
    rnd = seeded("reception duster")
    colours = [COLOURS["pink"][1], COLOURS["pink"][0], COLOURS["purple"][0], COLOURS["yellow"][1]]
    feathers = []
    for i in range(14):
        a = math.radians(-200 + i * (220 / 13) + rnd.uniform(-6, 6))
        length = rnd.uniform(30, 44)
        fx, fy = tx + 6 + math.cos(a) * length * 0.55, ty + 10 + math.sin(a) * length * 0.75
        feathers.append(ellipse(fx, fy, length * 0.5, 10, fill=colours[i % len(colours)], stroke=INK, stroke_width=2,
                                transform=f"rotate({fmt(math.degrees(a))} {fmt(fx)} {fmt(fy)})"))
    return group(
        path(stick, stroke=INK, stroke_width=11, stroke_linecap="round"),
        path(stick, stroke="#c98a4c", stroke_width=6, stroke_linecap="round"),
        circle(w - 14, h - 8, 6, fill=COLOURS["orange"][1], stroke=INK, stroke_width=2.5),
        group(*feathers),
        circle(tx + 8, ty + 14, 12, fill=COLOURS["pink"][2], stroke=INK, stroke_width=2.5),
    )


def draw_spot_brush(d: Doc) -> str:
    """A kitchen sponge: yellow foam under a green scouring layer."""
    w, h = SPOT_BRUSH_SIZE
    rnd = seeded("reception sponge")
    pores = [circle(rnd.uniform(8, w - 8), rnd.uniform(18, h - 7), rnd.uniform(1, 2), fill=COLOURS["yellow"][2])
             for _ in range(10)]
    return group(
        path(rounded(3, 13, w - 6, h - 16, 6), fill=COLOURS["yellow"][1], stroke=INK, stroke_width=2.5),
        *pores,
        path(rounded(3, 4, w - 6, 12, 5), fill=COLOURS["green"][1], stroke=INK, stroke_width=2.5),
        gloss(8, 5.5, w - 16, 3.5, 0.5),
    )


def draw_paint_brush(d: Doc) -> str:
    """A scrubbing brush with a grip, white bristles and soap bubbles."""
    w, h = PAINT_BRUSH_SIZE
    bristles = "".join(f"M{x},{h - 22}V{h - 6}" for x in range(10, w - 8, 5))
    body = d.linear([(0, COLOURS["teal"][0]), (1, COLOURS["teal"][1])])
    bubbles = [circle(x, y, r, fill=WHITE, fill_opacity="0.75", stroke="#7fc8ff", stroke_width=1.5)
               for x, y, r in ((8, 60, 5), (52, 58, 6), (46, 68, 3.5))]
    return group(
        path(rounded(w / 2 - 8, 4, 16, 30, 7), fill=COLOURS["orange"][1], stroke=INK, stroke_width=2.5),
        path(bristles, stroke=INK, stroke_width=4, stroke_linecap="round"),
        path(bristles, stroke=WHITE, stroke_width=2, stroke_linecap="round"),
        path(rounded(5, 28, w - 10, 20, 9), fill=body, stroke=INK, stroke_width=2.5),
        gloss(11, 30, w - 22, 5, 0.55),
        *bubbles,
    )


TOOLS = {
    "reception scene/dirt/brush.png": (draw_dirt_brush, DIRT_BRUSH_SIZE),
    "reception scene/web/brush.png": (draw_web_brush, WEB_BRUSH_SIZE),
    "reception scene/spots/brush.png": (draw_spot_brush, SPOT_BRUSH_SIZE),
    "reception scene/paint/brush.png": (draw_paint_brush, PAINT_BRUSH_SIZE),
}


@pictures({rel: rel for rel in TOOLS})
def tool(rel: str) -> Doc:
    draw, size = TOOLS[rel]
    d = Doc(*size)
    d.add(draw(d))
    return d


# --- pop-ups ---------------------------------------------------------------------------


def _popup(tool_rel: str, mark: str, colour: str) -> Doc:
    """A picture card that needs no reading: the tool, an arrow, the mark it cleans."""
    w, h = POPUP_SIZE
    d = Doc(w, h)
    light, main, dark = COLOURS[colour]
    card = rounded(5, 5, w - 10, h - 16, 24)
    mid = (h - 6) / 2
    d.add(path(card, fill=dark, stroke=INK, stroke_width=4, transform="translate(0 6)"))
    d.add(path(card, fill=d.linear([(0, WHITE), (1, light)]), stroke=INK, stroke_width=4))
    d.add(path(rounded(12, 12, w - 24, h - 30, 18), fill="none", stroke=main, stroke_width=4, stroke_dasharray="10 7"))
    draw, (tw, th) = TOOLS[tool_rel]
    tall = th > 1.6 * tw  # long-handled tools lean across the card to show bigger
    k = 100 / th if tall else min(70 / tw, 76 / th)
    d.add(translate(50, mid, translate(-tw * k / 2, -th * k / 2, draw(d), scale=k), rotate=40 if tall else 0))
    d.add(polygon([(92, mid - 8), (110, mid - 8), (110, mid - 18), (128, mid), (110, mid + 18), (110, mid + 8),
                   (92, mid + 8)], fill=main, stroke=INK, stroke_width=3, stroke_linejoin="round"))
    d.add(_mark_icon(d, mark, 166, mid))
    d.add(sparkle(w - 24, 22, 9, COLOURS["yellow"][1]))
    return d


def _mark_icon(d: Doc, kind: str, cx, cy) -> str:
    if kind == "mud":
        return grime.mud(d, cx, cy, 52, 32, "reception mud")
    if kind == "mould":
        return grime.mould(d, cx, cy, 24, "reception mould 1")
    if kind == "paint":
        return grime.paint(d, cx, cy - 4, 18, PAINT_COLOURS[1], "reception paint 1")
    return hanging_web(cx, cy + 6, 26, cy - 36, "reception web")


@picture("reception scene/pop up/dirt.png")
def popup_dirt() -> Doc:
    return _popup("reception scene/dirt/brush.png", "mud", "blue")


@picture("reception scene/pop up/fungus.png")
def popup_fungus() -> Doc:
    return _popup("reception scene/spots/brush.png", "mould", "green")


@picture("reception scene/pop up/paint.png")
def popup_paint() -> Doc:
    return _popup("reception scene/paint/brush.png", "paint", "pink")


@picture("reception scene/pop up/web.png")
def popup_web() -> Doc:
    return _popup("reception scene/web/brush.png", "web", "purple")
