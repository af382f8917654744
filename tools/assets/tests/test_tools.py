"""A machine that lacks a program hears about it in one line, from every entry point."""

import os
import subprocess
import sys
import tempfile
import unittest

from helpers import REPO, TOOL


def path_without(hidden: str, folder: str) -> str:
    """A PATH of links to every program in /usr/bin but `hidden`."""
    for name in os.listdir("/usr/bin"):
        if name != hidden:
            os.symlink(os.path.join("/usr/bin", name), os.path.join(folder, name))
    for name in ("python3", "python"):
        link = os.path.join(folder, name)
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(sys.executable, link)
    return folder


class MissingProgramTest(unittest.TestCase):
    CASES = [
        # (entry point, hidden program, extra environment)
        ([sys.executable, os.path.join(TOOL, "generate.py"), "--out", "{tmp}/out"], "optipng", {}),
        ([sys.executable, os.path.join(TOOL, "generate.py"), "--out", "{tmp}/out"], "rsvg-convert", {}),
        ([sys.executable, "-m", "tests"], "pngquant", {}),
        ([sys.executable, "-m", "tests"], "sox", {}),
        ([os.path.join(TOOL, "build")], "optipng", {"GLINTWICK_NO_INSTALL": "1"}),
        ([os.path.join(REPO, "scripts", "install-deps"), "--check"], "pngquant", {}),
        ([os.path.join(REPO, "scripts", "install-deps"), "--check", "assets"], "rsvg-convert", {}),
    ]

    def test_one_line_names_the_missing_program(self):
        for args, hidden, extra in self.CASES:
            with self.subTest(entry=os.path.basename(args[-1] if args[0] != sys.executable else args[1]),
                              hidden=hidden), tempfile.TemporaryDirectory() as tmp:
                bin_dir = os.path.join(tmp, "bin")
                os.mkdir(bin_dir)
                env = {"PATH": path_without(hidden, bin_dir), "HOME": tmp, **extra}
                done = subprocess.run([a.format(tmp=tmp) for a in args], cwd=TOOL, env=env,
                                      capture_output=True, text=True, timeout=120)
                self.assertNotEqual(done.returncode, 0, done.stdout)
                self.assertNotIn("Traceback", done.stderr)
                lines = done.stderr.splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                self.assertIn(hidden, lines[0])
                self.assertFalse(os.path.exists(os.path.join(tmp, "out")), "nothing is built")


if __name__ == "__main__":
    unittest.main()
