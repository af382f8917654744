"""Turning sources into committed files: rendering, optimising, writing.

Every output goes through `Output.write`, which writes only when the bytes
differ from what is on disk.  A second run over an unchanged source tree
therefore touches nothing, and `git status` stays clean.
"""

from __future__ import annotations

import os
import shutil
import struct
import subprocess
import tempfile
import threading
import zlib

from . import pngread, tools


def write_if_changed(full: str, data: bytes) -> bool:
    """Write `data` to `full` unless the file already holds exactly those bytes.

    Returns whether the file was written.  The write goes through a temporary
    file, so an interrupted build never leaves half a picture behind.
    """
    try:
        with open(full, "rb") as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(full)), exist_ok=True)
    tmp = full + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, full)
    return True


class Output:
    """The assets folder being generated, with a record of every file made."""

    def __init__(self, root: str, optimise: bool = True):
        self.root = root
        self.optimise = optimise
        self.made: dict[str, int] = {}
        self.changed: list[str] = []
        self._lock = threading.Lock()

    def path(self, rel: str) -> str:
        return os.path.join(self.root, rel)

    def write(self, rel: str, data: bytes) -> None:
        full = self.path(rel)
        with self._lock:
            if rel in self.made:
                raise ValueError(f"asset made twice: {rel}")
            self.made[rel] = len(data)
        if write_if_changed(full, data):
            with self._lock:
                self.changed.append(rel)

    def stale(self) -> list[str]:
        """Files under the root that no generator made (left over from renamed art)."""
        keep = set(self.made) | {"LICENSES.md"}
        out = []
        for dirpath, _dirs, files in os.walk(self.root):
            for name in files:
                rel = os.path.relpath(os.path.join(dirpath, name), self.root)
                if rel not in keep:
                    out.append(rel)
        return sorted(out)


def _chunk(kind: bytes, body: bytes) -> bytes:
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def make_opaque(data: bytes, base: str) -> bytes:
    """The PNG laid over the colour `base` ("#rrggbb"): every pixel opaque.

    A palette picture keeps its palette and every pixel's index, so only the
    pixels that were not opaque change (each palette entry with transparency
    becomes its colour over `base`); any other picture is laid over it pixel
    by pixel and written as RGB.
    """
    back = tuple(int(base[i : i + 2], 16) for i in (1, 3, 5))

    def over(rgb, alpha):
        return bytes(round((c * alpha + b * (255 - alpha)) / 255) for c, b in zip(rgb, back))

    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        chunks.append((kind, data[pos + 8 : pos + 8 + length]))
        pos += 12 + length
    ihdr = dict(chunks)[b"IHDR"]
    if ihdr[9] == 3:  # palette
        palette, trns = dict(chunks)[b"PLTE"], dict(chunks).get(b"tRNS", b"")
        opaque = b"".join(
            over(palette[3 * i : 3 * i + 3], trns[i] if i < len(trns) else 255)
            for i in range(len(palette) // 3)
        )
        body = b"".join(
            _chunk(kind, opaque if kind == b"PLTE" else chunk) for kind, chunk in chunks if kind != b"tRNS"
        )
        return data[:8] + body
    width, height, rows = pngread.read_rgba(data)
    raw = b"".join(
        b"\0" + b"".join(over(row[4 * x : 4 * x + 3], row[4 * x + 3]) for x in range(width)) for row in rows
    )
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return data[:8] + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")


def render_svg(
    svg: str, width: int, height: int, optimise: bool = True, quantise: bool = False, opaque_over: str | None = None
) -> bytes:
    """Render SVG text to PNG bytes with no metadata (no time, no software name).

    With `opaque_over` the picture is laid over that colour after quantising
    (make_opaque), so it has no pixel that is not opaque."""
    with tempfile.TemporaryDirectory(prefix="glint-") as tmp:
        src = os.path.join(tmp, "in.svg")
        png = os.path.join(tmp, "out.png")
        with open(src, "w", encoding="utf-8") as f:
            f.write(svg)
        tools.run(
            ["rsvg-convert", "--format=png", f"--width={width}", f"--height={height}", "-o", png, src],
            check=True,
        )
        if quantise:
            # Lossy palette reduction for big pictures; fixed settings give fixed output.
            # When a picture cannot keep that quality in 256 colours pngquant
            # says so (exit 99) and the full-colour picture is kept.
            q = os.path.join(tmp, "q.png")
            done = tools.run(
                ["pngquant", "--quality=85-98", "--speed=1", "--strip", "--force", "--output", q, png],
                check=False,
            )
            if done.returncode == 0:
                shutil.move(q, png)
            elif done.returncode != 99:
                raise subprocess.CalledProcessError(done.returncode, done.args)
        if opaque_over:
            with open(png, "rb") as f:
                flat = make_opaque(f.read(), opaque_over)
            with open(png, "wb") as f:
                f.write(flat)
        if optimise:
            tools.run(["optipng", "-quiet", "-o2", "-strip", "all", png], check=True)
        else:
            tools.run(["optipng", "-quiet", "-o0", "-strip", "all", png], check=True)
        with open(png, "rb") as f:
            return f.read()
