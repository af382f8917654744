"""Writing outputs: only changed bytes touch the disk."""

import os
import tempfile
import unittest

from helpers import TOOL  # noqa: F401
from glint.render import Output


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
