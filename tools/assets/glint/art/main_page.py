"""The title screen: background, title, buttons and the waving cleaner.

Sizes follow the title screen's layout (positions are its design points):
the play button and its label share (220, 201); rate and more games sit at
(224, 50) and (102, 50); the character is centred at (664, 289) and its
parts are placed in the character picture's own space (origin bottom-left).
"""

from __future__ import annotations

from ..registry import picture
from ..svg import Doc, circle, ellipse, fmt, group, icon, path, rect, text, translate
from . import scenery
from .style import COLOURS, INK, WHITE, bubble, candy_shape, gloss, label, pill, seeded, sky, sparkle, squircle

W, H = 960, 640


@picture("main page/bg.png", quantise=True)
def background() -> Doc:
    d = Doc(W, H)
    d.add(sky(d, W, H, "#52c2ff", "#d2f4ff"))
    d.add(scenery.sun(d, 872, 78, 46))
    d.add(scenery.sky_clouds("main clouds", W - 160, 60, 180, 4, (0.55, 0.85)))
    d.add(scenery.hills(d, W, 420))
    d.add(scenery.tree(d, 470, 452, 0.9))
    d.add(scenery.house(d, 740, 452, 196, 150))
    d.add(scenery.lawn(d, W, H, 440))
    # A winding path from the house door to the front.
    d.add(path("M838,452C830,500 760,520 700,560S600,640 560,640H690C720,600 800,560 850,520S868,470 862,452Z",
               fill="#ffe2a8", stroke="#e9b96a", stroke_width=3))
    d.add(scenery.bush(60, 470, 0.8), scenery.bush(930, 560, 0.9), scenery.bush(400, 470, 0.6))
    d.add(scenery.flowers("main flowers", 20, 940, 480, 630, 26))
    # Soft shadow where the character (centred at (664, 289), 480 tall) stands.
    d.add(scenery.shadow_under(664, H - (289 - CH / 2) - 4, 96, 16))
    rnd = seeded("main bubbles")
    for _ in range(9):
        d.add(bubble(rnd.uniform(40, 920), rnd.uniform(60, 380), rnd.uniform(10, 26)))
    return d


TITLE_W, TITLE_H = 480, 230


@picture("main page/title.png")
def title() -> Doc:
    """The game's name in bouncy multicoloured letters over a ribbon."""
    d = Doc(TITLE_W, TITLE_H)
    name = "Glintwick"
    colours = ["#ffd33b", "#4fcf4a", "#3fa9ff", "#ff6fae", "#ffa229", "#9a6bff", "#2fd3c0", "#ff5a4e", "#4fcf4a"]
    bounce = [0, -6, 6, -5, 5, -6, 6, -5, 5]

    def letters(fill_each: bool, **kw) -> str:
        spans = []
        prev = 0
        for ch, c, b in zip(name, colours, bounce):
            fill = f' fill="{c}"' if fill_each else ""
            spans.append(f'<tspan dy="{b - prev}"{fill}>{ch}</tspan>')
            prev = b
        a = " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in kw.items())
        return (f'<text x="{TITLE_W / 2}" y="116" font-family="Comfortaa" font-weight="bold" font-size="88" '
                f'text-anchor="middle" letter-spacing="-2" {a}>{"".join(spans)}</text>')

    shadow = d.drop_shadow(6, 4, 0.35)
    d.add(group(
        letters(False, fill=WHITE, stroke=WHITE, stroke_width=30, stroke_linejoin="round"),
        letters(False, fill=INK, stroke=INK, stroke_width=14, stroke_linejoin="round"),
        filter=shadow,
    ))
    d.add(letters(True))
    # Shine on the letters: a soft white band over their tops.
    # Ribbon with the subtitle.
    rib_y = 150
    m = TITLE_W / 2
    ribbon = f"M{m - 170},{rib_y}H{m + 170}L{m + 155},{rib_y + 26}L{m + 170},{rib_y + 52}H{m - 170}L{m - 155},{rib_y + 26}Z"
    tails = group(
        *(path(f"M{m + k * 190},{rib_y + 12}H{m + k * 138}V{rib_y + 64}H{m + k * 190}L{m + k * 175},{rib_y + 38}Z",
               fill=COLOURS["pink"][2], stroke=INK, stroke_width=4, stroke_linejoin="round") for k in (-1, 1))
    )
    d.add(tails, path(ribbon, fill=d.linear([(0, "#ff8dc0"), (1, COLOURS["pink"][1])]), stroke=INK, stroke_width=4,
                      stroke_linejoin="round"))
    d.add(label(TITLE_W / 2, rib_y + 37, "Clean-up Time!", 28, WHITE, INK, 6))
    for x, y, r in ((30, 40, 16), (452, 30, 20), (462, 118, 11), (18, 120, 10), (246, 12, 9)):
        d.add(sparkle(x, y, r + 3, INK), sparkle(x, y, r, "#fff59a"))
    return d


PLAY_W, PLAY_H = 230, 120
LABEL_W, LABEL_H = 176, 76


@picture("main page/buttons/play-button.png")
def play_button() -> Doc:
    d = Doc(PLAY_W, PLAY_H)
    shape = pill(6, 6, PLAY_W - 12, PLAY_H - 22)
    d.add(candy_shape(d, shape, "green", lip=9, outline=5))
    d.add(gloss(26, 14, PLAY_W - 52, 30, 0.45))
    return d


@picture("main page/buttons/play-button 1.png")
def play_label() -> Doc:
    # Drawn over the play button at the same centre; smaller than the button
    # (even at the button's 0.9 pulse) so a touch on it lands on the button.
    d = Doc(LABEL_W, LABEL_H)
    tri = "M18,16L58,38L18,60Z"
    d.add(path(tri, fill=WHITE, stroke=INK, stroke_width=5, stroke_linejoin="round"))
    d.add(label(118, 54, "PLAY", 40, WHITE, INK, 9))
    return d


def _round_button(colour: str, icon_name: str, word: str) -> Doc:
    d = Doc(112, 104)
    shape = squircle(56, 48, 44)
    d.add(candy_shape(d, shape, colour, lip=7, outline=4))
    d.add(gloss(28, 10, 56, 18, 0.4))
    d.add(group(icon(d, icon_name, 56, 42, 52), filter=d.outline(2.5, INK)))
    d.add(label(56, 84, word, 17, WHITE, INK, 5))
    return d


@picture("main page/buttons/rate-us.png")
def rate_button() -> Doc:
    return _round_button("orange", "star", "RATE")


@picture("main page/buttons/more-games.png")
def more_games_button() -> Doc:
    return _round_button("blue", "video-game", "GAMES")


# --- the character ------------------------------------------------------------
# Character space: origin at the picture's bottom-left, y up.  SVG space has
# y down, so y_svg = CH - y_up.

CW, CH = 260, 480
EYE_Y = 359  # eye-ball centre (y up); the lens sits at 358
EYE_X = 130
EYE_GAP = 30  # each eye is this far left and right of the centre
HOLE_RX, HOLE_RY = 19, 23
MOUTH = (130, 286)
ARM1_CORNER = (44, 69)  # bottom-right corner of arm 1
ARM2_CORNER = (217, 53)  # bottom-left corner of arm 2

SKIN = "#ffd9b8"
SKIN_SHADE = "#f5b894"
HAIR = "#8a4b2a"
HAIR_DARK = "#6a3520"
SHIRT = COLOURS["yellow"]
OVERALL = COLOURS["blue"]
SCARF = COLOURS["red"]


def sy(y_up: float) -> float:
    return CH - y_up


@picture("main page/character/character.png")
def character() -> Doc:
    d = Doc(CW, CH)
    eye_y = sy(EYE_Y)
    # Everything is cut away where the eyes are, so the eye pictures behind
    # the character (drawn at negative z) show through.
    holes = "".join(
        ellipse(EYE_X + dx, eye_y, HOLE_RX, HOLE_RY, fill="#000000") for dx in (-EYE_GAP, EYE_GAP)
    )
    cut = d.mask(rect(0, 0, CW, CH, fill="#ffffff") + holes)

    parts = []
    # Legs and shoes.
    for x in (96, 164):
        parts.append(rect(x - 15, sy(60), 30, 40, fill=SKIN, stroke=INK, stroke_width=4))
        parts.append(path(f"M{x - 30},{sy(8)}Q{x - 30},{sy(36)} {x},{sy(36)}Q{x + 32},{sy(36)} {x + 32},{sy(8)}Z",
                          fill=COLOURS["red"][1], stroke=INK, stroke_width=4, stroke_linejoin="round"))
        parts.append(ellipse(x - 8, sy(26), 8, 4, fill="#ffffff", fill_opacity="0.6"))
    # Shirt with puffy sleeves, then the overalls.
    shirt = d.linear([(0, SHIRT[0]), (1, SHIRT[1])])
    parts.append(path(f"M62,{sy(236)}Q130,{sy(256)} 198,{sy(236)}Q214,{sy(150)} 204,{sy(60)}H56Q46,{sy(150)} 62,{sy(236)}Z",
                      fill=shirt, stroke=INK, stroke_width=4))
    for side in (-1, 1):
        parts.append(_sleeve(d, side))
    over = d.linear([(0, OVERALL[0]), (0.4, OVERALL[1]), (1, OVERALL[2])])
    parts.append(path(f"M74,{sy(170)}H186V{sy(60)}Q186,{sy(44)} 170,{sy(44)}H90Q74,{sy(44)} 74,{sy(60)}Z",
                      fill=over, stroke=INK, stroke_width=4, stroke_linejoin="round"))
    parts.append(path(f"M82,{sy(170)}L72,{sy(232)}M178,{sy(170)}L188,{sy(232)}", stroke=OVERALL[2], stroke_width=12,
                      stroke_linecap="round"))
    parts.append(circle(84, sy(170), 6, fill="#ffd33b", stroke=INK, stroke_width=3))
    parts.append(circle(176, sy(170), 6, fill="#ffd33b", stroke=INK, stroke_width=3))
    parts.append(path(f"M104,{sy(140)}H156V{sy(104)}Q130,{sy(92)} 104,{sy(104)}Z", fill=OVERALL[0], stroke=INK, stroke_width=3))
    parts.append(path(scenery_heart(130, sy(120), 22), fill=COLOURS["pink"][1], stroke=INK, stroke_width=2.5))

    # Head: ears, face, hair, headscarf.
    face_cy = sy(330)
    for side in (-1, 1):
        parts.append(ellipse(130 + side * 104, face_cy + 8, 16, 22, fill=SKIN, stroke=INK, stroke_width=4))
    face = d.radial([(0, "#ffe6cf"), (1, SKIN)], cx=0.45, cy=0.4, r=0.6)
    parts.append(ellipse(130, face_cy, 106, 98, fill=face, stroke=INK, stroke_width=4))
    # Fringe and side locks.
    parts.append(path(
        f"M26,{face_cy + 8}C18,{face_cy - 80} 70,{face_cy - 112} 130,{face_cy - 110}C190,{face_cy - 112} 242,{face_cy - 80} 234,{face_cy + 8}"
        f"C226,{face_cy - 30} 210,{face_cy - 46} 196,{face_cy - 52}C182,{face_cy - 30} 150,{face_cy - 40} 136,{face_cy - 58}"
        f"C120,{face_cy - 36} 86,{face_cy - 32} 74,{face_cy - 50}C58,{face_cy - 40} 38,{face_cy - 30} 26,{face_cy + 8}Z",
        fill=d.linear([(0, "#a65d35"), (1, HAIR)]), stroke=INK, stroke_width=4, stroke_linejoin="round"))
    parts.append(path(f"M60,{face_cy - 78}Q90,{face_cy - 96} 120,{face_cy - 96}", stroke="#c47a4c", stroke_width=6,
                      stroke_linecap="round", fill="none"))
    # Polka-dot headscarf tied at the side.
    scarf = d.linear([(0, SCARF[0]), (0.5, SCARF[1]), (1, SCARF[2])])
    parts.append(path(
        f"M30,{face_cy - 56}C40,{face_cy - 140} 220,{face_cy - 140} 230,{face_cy - 56}C180,{face_cy - 88} 80,{face_cy - 88} 30,{face_cy - 56}Z",
        fill=scarf, stroke=INK, stroke_width=4, stroke_linejoin="round"))
    for x, y in ((70, -96), (110, -112), (150, -114), (190, -98), (130, -90), (90, -84), (170, -86)):
        parts.append(circle(x, face_cy + y, 5.5, fill="#ffffff", fill_opacity="0.9"))
    parts.append(path(f"M222,{face_cy - 70}Q262,{face_cy - 92} 254,{face_cy - 52}Q238,{face_cy - 60} 222,{face_cy - 70}Z"
                      f"M222,{face_cy - 70}Q258,{face_cy - 40} 238,{face_cy - 22}Q228,{face_cy - 46} 222,{face_cy - 70}Z",
                      fill=SCARF[1], stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    parts.append(circle(222, face_cy - 70, 9, fill=SCARF[2], stroke=INK, stroke_width=3.5))
    # Eyelids around the holes, lashes, brows, nose and cheeks.
    for dx in (-EYE_GAP, EYE_GAP):
        ex = EYE_X + dx
        parts.append(ellipse(ex, eye_y, HOLE_RX + 1.5, HOLE_RY + 1.5, fill="none", stroke=INK, stroke_width=5))
        lash = 1 if dx > 0 else -1
        parts.append(path(f"M{ex + lash * 14},{eye_y - 18}l{lash * 9},-7", stroke=INK, stroke_width=4, stroke_linecap="round"))
        parts.append(path(f"M{ex - 14},{eye_y - 36}Q{ex},{eye_y - 46} {ex + 14},{eye_y - 36}", fill="none", stroke=HAIR_DARK,
                          stroke_width=5, stroke_linecap="round"))
        parts.append(ellipse(ex + dx * 0.9, eye_y + 40, 17, 10, fill="#ff8fb1", fill_opacity="0.55"))
    parts.append(path(f"M126,{eye_y + 30}Q130,{eye_y + 38} 136,{eye_y + 31}", fill="none", stroke=SKIN_SHADE,
                      stroke_width=4, stroke_linecap="round"))
    d.add(group(*parts, mask=cut))
    return d


def scenery_heart(cx, cy, size) -> str:
    from ..svg import heart_path

    return heart_path(cx, cy, size)


@picture("main page/character/eye-ball.png")
def eye_ball() -> Doc:
    # Both eye whites in one picture, centred on (130, 359) of the character;
    # larger than the holes so their edges stay hidden behind the face.
    d = Doc(120, 64)
    for dx in (-EYE_GAP, EYE_GAP):
        d.add(ellipse(60 + dx, 32, HOLE_RX + 6, HOLE_RY + 6, fill="#ffffff"))
        d.add(ellipse(60 + dx, 38, HOLE_RX + 2, HOLE_RY - 6, fill="#e6ecff"))
    return d


@picture("main page/character/eye-lens.png")
def eye_lens() -> Doc:
    # Both pupils, centred on (131, 358); they glance 3 points left and right
    # and still stay inside the eye holes.
    d = Doc(100, 40)
    for dx in (-EYE_GAP, EYE_GAP):
        cx = 50 + dx
        iris = d.radial([(0, "#7a4a2a"), (0.7, "#4a2a18"), (1, "#2a160c")])
        d.add(circle(cx, 20, 14, fill=iris))
        d.add(circle(cx, 20, 7, fill="#1a0c06"))
        d.add(circle(cx + 5, 14, 4.5, fill="#ffffff"))
        d.add(circle(cx - 5, 25, 2.2, fill="#ffffff", fill_opacity="0.85"))
    return d


@picture("main page/character/lips.png")
def lips() -> Doc:
    d = Doc(56, 30)
    d.add(path("M10,10Q28,28 46,10", fill="none", stroke="#b0403f", stroke_width=6, stroke_linecap="round"))
    d.add(path("M10,10Q28,28 46,10", fill="none", stroke="#e86a6a", stroke_width=2.5, stroke_linecap="round"))
    return d


@picture("main page/character/smile.png")
def smile() -> Doc:
    d = Doc(64, 44)
    mouth = "M8,8Q32,14 56,8Q54,38 32,38Q10,38 8,8Z"
    d.add(path(mouth, fill="#8a1f2e", stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    d.add(path("M12,10Q32,15 52,10L50,16Q32,20 14,16Z", fill="#ffffff"))
    d.add(path("M20,31Q32,22 44,31Q38,36 32,36Q26,36 20,31Z", fill="#ff7f8f"))
    return d


def _sleeve(d: Doc, side: int) -> str:
    """The puffy sleeve on one side (-1 left, 1 right), in character SVG space."""
    cx = 130 + side * 80
    shirt = d.linear([(0, SHIRT[0]), (1, SHIRT[1])])
    return group(
        ellipse(cx, sy(190), 36, 44, fill=shirt, stroke=INK, stroke_width=4),
        ellipse(cx + side * 4, sy(150), 26, 7, fill=SHIRT[2], fill_opacity="0.45"),
    )


def _arm(width: int, height: int, corner: tuple, anchor_right: bool, shoulder: tuple, hand: tuple,
         holding: str) -> Doc:
    """A forearm coming out of the puffy sleeve, with a mitten hand holding a tool.

    The arm is drawn over the character, so its top end is covered by an
    exact copy of the sleeve's part that falls inside the arm picture: the
    arm seems to come out from under the sleeve.
    """
    d = Doc(width, height)
    sx_, sy_ = shoulder
    hx, hy = hand
    flip = anchor_right
    side = -1 if flip else 1
    # Where this picture lies in the character's SVG space.
    left = corner[0] - width if anchor_right else corner[0]
    top = CH - (corner[1] + height)
    # Slight elbow bend so the arm does not read as a stick.
    ex, ey = (sx_ + hx) / 2 - side * 8, (sy_ + hy) / 2
    limb = f"M{sx_},{sy_}Q{ex},{ey} {hx},{hy}"
    d.add(path(limb, fill="none", stroke=INK, stroke_width=32, stroke_linecap="round"))
    d.add(path(limb, fill="none", stroke=SKIN, stroke_width=24, stroke_linecap="round"))
    d.add(path(f"M{sx_ + side * 6},{sy_ + 10}Q{ex + side * 6},{ey} {hx + side * 6},{hy - 14}", fill="none",
               stroke=SKIN_SHADE, stroke_width=5, stroke_linecap="round"))
    d.add(translate(-left, -top, _sleeve(d, side)))
    d.add(group(icon(d, holding, hx + side * 2, hy - 4, 54, rotate=-side * 12, flip=flip), filter=d.outline(2.5, INK)))
    # Mitten fingers wrapped over the tool.
    d.add(path(f"M{hx - 16},{hy - 8}Q{hx},{hy - 22} {hx + 16},{hy - 8}Q{hx + 14},{hy + 10} {hx},{hy + 10}"
               f"Q{hx - 14},{hy + 10} {hx - 16},{hy - 8}Z", fill=SKIN, stroke=INK, stroke_width=4, stroke_linejoin="round"))
    d.add(path(f"M{hx - 6},{hy - 2}V{hy + 6}M{hx + 4},{hy - 2}V{hy + 6}", stroke=SKIN_SHADE, stroke_width=3,
               stroke_linecap="round"))
    return d


@picture("main page/character/arm 1.png")
def arm1() -> Doc:
    # Anchor (1, 0) at (44, 69): the shoulder at the top-right corner tucks
    # into the left sleeve, the hand with a sponge hangs at the bottom-left.
    return _arm(72, 130, ARM1_CORNER, True, (56, 30), (30, 104), "sponge")


@picture("main page/character/arm 2.png")
def arm2() -> Doc:
    # Anchor (0, 0) at (217, 53): shoulder at the top-left, under the right
    # sleeve; the hand holds a soap bar.
    return _arm(72, 150, ARM2_CORNER, False, (14, 30), (44, 124), "soap")
