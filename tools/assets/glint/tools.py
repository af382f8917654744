"""The programs, plug-ins and files the generator uses, found before work starts.

A missing one is reported as one line that names it and the Debian package
that brings it, instead of a traceback from deep inside a build thread.
"""

from __future__ import annotations

import functools
import os
import shutil
import subprocess

from .svg import ICON_SET

# Program: the Debian package that provides it.
PROGRAMS = {
    "rsvg-convert": "librsvg2-bin",
    "pngquant": "pngquant",
    "optipng": "optipng",
    "sox": "sox",
}
FONT_FILE = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
INSTALL_HINT = "run scripts/install-deps assets"


class MissingTool(Exception):
    """A program or file the generator needs is not there; str() is the whole message."""


def _program(name: str) -> str | None:
    if shutil.which(name):
        return None
    return f"{name} (Debian package {PROGRAMS[name]})"


@functools.lru_cache(maxsize=None)
def _sox_has_mp3() -> bool:
    done = subprocess.run(["sox", "-h"], capture_output=True, text=True, check=False)
    formats = done.stdout.split("AUDIO FILE FORMATS:", 1)[-1].split("\n", 1)[0].split()
    return "mp3" in formats


def missing(programs=tuple(PROGRAMS), mp3: bool = False, font: bool = False, icons: bool = False) -> list[str]:
    """What of the asked-for tools is missing, each named for the user."""
    out = [m for m in (_program(p) for p in programs) if m]
    if mp3 and shutil.which("sox") and not _sox_has_mp3():
        out.append("sox's MP3 format (Debian package libsox-fmt-mp3)")
    if font and not os.path.exists(FONT_FILE):
        out.append("the Comfortaa font (Debian package fonts-comfortaa)")
    if icons and not os.path.exists(ICON_SET):
        out.append("the icon set (tools/assets/build installs it with npm ci)")
    return out


def message(what: list[str]) -> str:
    return "missing " + ", ".join(what) + f"; {INSTALL_HINT}"


def require(*programs: str) -> None:
    """Raises MissingTool naming every one of `programs` that is not on PATH."""
    what = missing(programs)
    if what:
        raise MissingTool(message(what))


def run(args: list[str], **kw) -> subprocess.CompletedProcess:
    """subprocess.run for one of PROGRAMS, with MissingTool when it is not installed."""
    require(args[0])
    try:
        return subprocess.run(args, **kw)
    except FileNotFoundError:  # removed since the check
        raise MissingTool(message([_program(args[0]) or args[0]])) from None
