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


class InstallDepsNodeTest(unittest.TestCase):
    """npm is installed from Debian only beside Debian's own node."""

    def run_install_deps(self, node_version: str):
        with tempfile.TemporaryDirectory() as tmp:
            bin_dir = os.path.join(tmp, "bin")
            os.mkdir(bin_dir)
            path_without("npm", bin_dir)
            calls = os.path.join(tmp, "apt-get calls")
            fakes = {
                # Every package is installed; nodejs at `node_version`.
                "dpkg-query": f"""case "$*" in *Version*) echo '{node_version}' ;;
                                 *) echo 'install ok installed' ;; esac""",
                "apt-cache": "echo '    nodejs | 18.20.4+dfsg-1~deb12u2 | http://deb.debian.org/debian bookworm/main'",
                "apt-get": f'echo "$*" >> "{calls}"',
                "id": "echo 0",
            }
            for name, body in fakes.items():
                fake = os.path.join(bin_dir, name)
                if os.path.lexists(fake):
                    os.remove(fake)
                with open(fake, "w") as f:
                    f.write("#!/bin/sh\n" + body + "\n")
                os.chmod(fake, 0o755)
            done = subprocess.run([os.path.join(REPO, "scripts", "install-deps")], env={"PATH": bin_dir},
                                  capture_output=True, text=True, timeout=60)
            asked = ""
            if os.path.exists(calls):
                with open(calls) as f:
                    asked = f.read()
            return done, asked

    def test_a_node_from_elsewhere_is_left_alone(self):
        done, asked = self.run_install_deps("20.20.2-1nodesource1")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(asked, "", "apt-get is not asked for anything")
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertIn("npm is missing", done.stderr)

    def test_beside_debians_node_npm_is_installed(self):
        done, asked = self.run_install_deps("18.20.4+dfsg-1~deb12u2")
        self.assertIn("install", asked)
        self.assertIn(" npm", asked)
        # The fake apt-get installs nothing, which is said in one line.
        self.assertEqual(done.returncode, 1)
        self.assertIn("still missing after apt-get: npm", done.stderr)
