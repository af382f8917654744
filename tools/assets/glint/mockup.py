"""Screen mock-ups: the menu screens composed from the generated pictures at
the design positions the game uses, for checking sizes and overlaps by eye.
"""

from __future__ import annotations

import base64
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
