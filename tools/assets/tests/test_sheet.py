"""Sprite-sheet packing and the frame list layout."""

import plistlib
import re
import unittest

from helpers import TOOL  # noqa: F401  (puts the generator on the path)
from glint.sheet import PackError, compose_svg, pack, sheet_plist

RECT = re.compile(r"^\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}$")


def overlaps(a, b, pad):
    return not (a.x + a.w + pad <= b.x or b.x + b.w + pad <= a.x or a.y + a.h + pad <= b.y or b.y + b.h + pad <= a.y)


class PackTest(unittest.TestCase):
    CASES = {
        "one frame": {"a.png": (100, 60)},
        "equal squares": {f"s{i}.png": (64, 64) for i in range(9)},
        "mixed": {"wide.png": (300, 40), "tall.png": (30, 280), "mid.png": (120, 120), "dot.png": (4, 4),
                  "m2.png": (120, 118), "m3.png": (90, 150)},
        "many small": {f"p{i:02}.png": (10 + (i * 7) % 50, 8 + (i * 11) % 40) for i in range(40)},
        "exactly a power of two": {"full.png": (256, 256)},
    }

    def test_frames_fit_without_touching(self):
        for name, sizes in self.CASES.items():
            with self.subTest(name):
                w, h, placed = pack(sizes, pad=2)
                self.assertEqual(sorted(p.name for p in placed), sorted(sizes))
                self.assertEqual(w & (w - 1), 0)
                self.assertEqual(h & (h - 1), 0)
                for p in placed:
                    self.assertEqual((p.w, p.h), sizes[p.name])
                    self.assertGreaterEqual(p.x, 0)
                    self.assertGreaterEqual(p.y, 0)
                    self.assertLessEqual(p.x + p.w, w)
                    self.assertLessEqual(p.y + p.h, h)
                for i, a in enumerate(placed):
                    for b in placed[i + 1 :]:
                        self.assertFalse(overlaps(a, b, 2), f"{a.name} and {b.name} touch")

    def test_same_frames_pack_the_same_in_any_order(self):
        sizes = self.CASES["mixed"]
        reordered = dict(reversed(list(sizes.items())))
        self.assertEqual(pack(sizes), pack(reordered))

    def test_sheet_is_not_wasteful(self):
        w, h, _ = pack(self.CASES["equal squares"], pad=2)
        self.assertLessEqual(w * h, 256 * 256)

    def test_bad_inputs(self):
        for name, sizes in {
            "no frames": {},
            "no area": {"a.png": (0, 10)},
            "too large": {"a.png": (5000, 10)},
        }.items():
            with self.subTest(name), self.assertRaises(PackError):
                pack(sizes)


class PlistTest(unittest.TestCase):
    def test_format_two_layout(self):
        sizes = {"powder1.png": (80, 60), "powder2.png": (80, 64)}
        w, h, placed = pack(sizes)
        doc = plistlib.loads(sheet_plist("powder.png", w, h, placed))
        self.assertEqual(set(doc), {"frames", "metadata"})
        self.assertEqual(doc["metadata"], {"format": 2, "size": f"{{{w},{h}}}", "textureFileName": "powder.png"})
        for p in placed:
            f = doc["frames"][p.name]
            self.assertEqual(set(f), {"frame", "offset", "rotated", "sourceColorRect", "sourceSize"})
            self.assertEqual(tuple(map(int, RECT.match(f["frame"]).groups())), (p.x, p.y, p.w, p.h))
            self.assertEqual(f["offset"], "{0,0}")
            self.assertIs(f["rotated"], False)
            self.assertEqual(f["sourceColorRect"], f"{{{{0,0}},{{{p.w},{p.h}}}}}")
            self.assertEqual(f["sourceSize"], f"{{{p.w},{p.h}}}")

    def test_composed_sheet_places_each_frame_unscaled(self):
        w, h, placed = pack({"a.png": (10, 20), "b.png": (30, 5)})
        svg = compose_svg(w, h, placed, {"a.png": b"A", "b.png": b"B"})
        for p in placed:
            self.assertIn(f'x="{p.x}" y="{p.y}" width="{p.w}" height="{p.h}"', svg)


if __name__ == "__main__":
    unittest.main()


class SheetBuildTest(unittest.TestCase):
    """A sheet built end to end: frames rendered, packed, composed and read back."""

    def test_frames_land_where_the_plist_says(self):
        import tempfile

        from glint import registry
        from glint.pngread import read_rgba
        from glint.render import Output
        from glint.svg import Doc, rect

        import generate

        colours = {"red.png": ((30, 20), "#ff0000", (255, 0, 0)), "blue.png": ((12, 40), "#0000ff", (0, 0, 255))}

        def frame(entry):
            (w, h), fill, _ = entry
            d = Doc(w, h)
            d.add(rect(0, 0, w, h, fill=fill))
            return d

        sh = registry.Sheet("test/sheet.plist", {n: (lambda s=s: frame(s)) for n, s in colours.items()})
        with tempfile.TemporaryDirectory() as root:
            out = Output(root)
            generate.build_sheet(out, sh, optimise=False)
            doc = plistlib.loads(open(f"{root}/test/sheet.plist", "rb").read())
            self.assertEqual(doc["metadata"]["textureFileName"], "sheet.png")
            w, h, rows = read_rgba(open(f"{root}/test/sheet.png", "rb").read())
            self.assertEqual(doc["metadata"]["size"], f"{{{w},{h}}}")
            for name, (_size, _fill, rgb) in colours.items():
                x, y, fw, fh = map(int, RECT.match(doc["frames"][name]["frame"]).groups())
                # Frame rects are in the picture's own rows (top-left origin).
                for px, py in ((x, y), (x + fw - 1, y + fh - 1), (x + fw // 2, y + fh // 2)):
                    self.assertEqual(tuple(rows[py][4 * px : 4 * px + 4]), (*rgb, 255), (name, px, py))
