"""Pictures that several rooms share: hands, the next and home buttons, the tool tip."""

from __future__ import annotations

from ..registry import picture
from ..svg import Doc, group, icon, path, rect, translate
from .style import INK, candy_shape, chunky_arrow, gloss, pill

# The hint hand is drawn with anchor (0, 0) at its target, so the fingertip
# sits near the bottom-left corner: at about (24, 26) from it.
HAND_SIZE = 120
HAND_TIP = (24, 26)


@picture("laundry scene/hand.png")
def hand() -> Doc:
    d = Doc(HAND_SIZE, HAND_SIZE)
    ring = d.outline(5, "#ffffff", shadow=2.5)
    # The left-pointing hand turned 45 degrees so the finger points down-left.
    d.add(group(icon(d, "backhand-index-pointing-left", 58, 66, 100, rotate=-45), filter=ring))
    return d


def _wide_button(d: Doc, colour: str) -> str:
    w, h = d.width, d.height
    shape = pill(5, 4, w - 10, h - 16)
    return group(candy_shape(d, shape, colour, lip=6, outline=4), gloss(20, 10, w - 40, (h - 16) * 0.36, 0.4))


@picture("laundry scene/next.png")
def next_button() -> Doc:
    # Touched by small fingers at the top-right corner of every room.
    d = Doc(150, 90)
    d.add(_wide_button(d, "green"))
    arrow = chunky_arrow(76, 41, 90, 1)
    d.add(path(arrow, fill="#ffffff", stroke=INK, stroke_width=4, stroke_linejoin="round"))
    return d


@picture("home.png")
def home_button() -> Doc:
    # Same size and place as the next button; leads back towards the title.
    d = Doc(150, 90)
    d.add(_wide_button(d, "orange"))
    d.add(group(icon(d, "house", 75, 40, 64), filter=d.outline(3, INK)))
    return d


@picture("reception scene/rect.png")
def tool_tip() -> Doc:
    # Hidden contact point of scrub tools; only its 20x20 size matters.
    d = Doc(20, 20)
    d.add(rect(0, 0, 20, 20, fill="#ff4f8b", fill_opacity="0.6"))
    return d
