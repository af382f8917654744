"""Where picture families, particle definitions and sounds declare their files.

Each asset is one entry: its path under assets/ and a function that makes
it.  Families register with the decorators below when their module is
imported; `generate.py` imports them all and builds every entry.
"""

from __future__ import annotations

from dataclasses import dataclass
from typing import Callable


@dataclass(frozen=True)
class Picture:
    path: str
    make: Callable  # () -> svg.Doc
    quantise: bool = False
    opaque_over: str | None = None  # laid over this colour: no pixel left translucent


@dataclass(frozen=True)
class Sheet:
    plist: str  # the sheet's .plist path; the picture sits beside it as .png
    frames: dict  # frame name -> () -> svg.Doc
    quantise: bool = False


@dataclass(frozen=True)
class Data:
    path: str
    make: Callable  # () -> bytes


@dataclass(frozen=True)
class Sound:
    path: str
    make: Callable  # (workdir) -> bytes


PICTURES: dict[str, Picture] = {}
SHEETS: dict[str, Sheet] = {}
DATA: dict[str, Data] = {}
SOUNDS: dict[str, Sound] = {}


def _claim(table: dict, path: str, entry) -> None:
    for other in (PICTURES, SHEETS, DATA, SOUNDS):
        if path in other:
            raise ValueError(f"{path} is declared twice")
    table[path] = entry


def picture(path: str, quantise: bool = False, opaque_over: str | None = None):
    """Declare the picture at `path`; the function returns the SVG document."""

    def wrap(fn):
        _claim(PICTURES, path, Picture(path, fn, quantise, opaque_over))
        return fn

    return wrap


def pictures(paths_and_args: dict, quantise: bool = False):
    """Declare a family of pictures drawn by one function: {path: argument}."""

    def wrap(fn):
        for path, arg in paths_and_args.items():
            _claim(PICTURES, path, Picture(path, (lambda a=arg: fn(a)), quantise))
        return fn

    return wrap


def sheet(plist_path: str, frames: dict, quantise: bool = False) -> None:
    """Declare a sprite sheet: frame name -> function returning the frame's SVG document."""
    if not plist_path.endswith(".plist"):
        raise ValueError("a sheet is named by its .plist file")
    _claim(SHEETS, plist_path, Sheet(plist_path, dict(frames), quantise))


def data(path: str):
    def wrap(fn):
        _claim(DATA, path, Data(path, fn))
        return fn

    return wrap


def sound(path: str):
    def wrap(fn):
        _claim(SOUNDS, path, Sound(path, fn))
        return fn

    return wrap
