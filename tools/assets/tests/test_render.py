"""Writing outputs: only changed bytes touch the disk."""

import os
import struct
import tempfile
import unittest
import zlib

from helpers import TOOL  # noqa: F401
from glint.pngread import read_rgba
from glint.render import Output, make_opaque


def _png(ctype: int, rows: list[bytes], width: int, palette: bytes = b"", trns: bytes = b"") -> bytes:
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, ctype, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", palette)
    if trns:
        out += chunk(b"tRNS", trns)
    return out + chunk(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows))) + chunk(b"IEND", b"")


class OutputTest(unittest.TestCase):
    def test_unchanged_bytes_are_not_rewritten(self):
        with tempfile.TemporaryDirectory() as root:
            Output(root).write("a b/c.png", b"one")
            path = os.path.join(root, "a b", "c.png")
            os.utime(path, (1, 1))
            again = Output(root)
            again.write("a b/c.png", b"one")
            self.assertEqual(again.changed, [])
            self.assertEqual(os.stat(path).st_mtime, 1)
            third = Output(root)
            third.write("a b/c.png", b"two")
            self.assertEqual(third.changed, ["a b/c.png"])

    def test_an_asset_is_made_once(self):
        with tempfile.TemporaryDirectory() as root:
            out = Output(root)
            out.write("x.png", b"1")
            with self.assertRaises(ValueError):
                out.write("x.png", b"2")

    def test_files_no_source_makes_are_reported(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "old"))
            with open(os.path.join(root, "old", "gone.png"), "wb") as f:
                f.write(b"x")
            out = Output(root)
            out.write("new.png", b"y")
            self.assertEqual(out.stale(), ["old/gone.png"])


if __name__ == "__main__":
    unittest.main()


class OpaqueTest(unittest.TestCase):
    # Over #204060: a pixel at alpha a becomes (colour * a + back * (255 - a)) / 255.
    CASES = {
        "palette": _png(3, [bytes([0, 1, 2])], 3, palette=bytes([200, 10, 0, 0, 0, 0, 9, 9, 9]), trns=bytes([255, 0, 51])),
        "rgba": _png(6, [bytes([200, 10, 0, 255, 0, 0, 0, 0, 9, 9, 9, 51])], 3),
    }

    def test_translucent_pixels_are_laid_over_the_colour_and_opaque_ones_kept(self):
        for name, png in self.CASES.items():
            with self.subTest(name):
                width, height, rows = read_rgba(make_opaque(png, "#204060"))
                self.assertEqual((width, height), (3, 1))
                self.assertEqual(
                    list(rows[0]), [200, 10, 0, 255, 0x20, 0x40, 0x60, 255, 27, 53, 79, 255]
                )
