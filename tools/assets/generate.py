#!/usr/bin/env python3
"""Build every packaged asset from the sources in this folder.

    python3 generate.py [--out DIR] [--only SUBSTRING ...] [--preview PNG] [--fast]

Writes only files whose bytes change, and reports files under the output
folder that no source makes any more.  Run through ./build, which first
installs the renderer, the encoders and the icon set.
"""

from __future__ import annotations

import argparse
import os
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from glint import registry  # noqa: E402
from glint import art  # noqa: E402,F401  (imports every picture family)
from glint import sounds  # noqa: E402,F401
from glint.render import Output, render_svg, write_if_changed  # noqa: E402
from glint.sheet import compose_svg, pack, sheet_plist  # noqa: E402
from glint import tools  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))


def build_picture(out: Output, pic: registry.Picture, optimise: bool) -> None:
    doc = pic.make()
    out.write(pic.path, render_svg(doc.svg(), doc.width, doc.height, optimise, pic.quantise, pic.opaque_over))


def build_sheet(out: Output, sh: registry.Sheet, optimise: bool) -> None:
    docs = {name: make() for name, make in sorted(sh.frames.items())}
    pngs = {name: render_svg(d.svg(), d.width, d.height, optimise=False) for name, d in docs.items()}
    w, h, placed = pack({name: (d.width, d.height) for name, d in docs.items()})
    texture = sh.plist[: -len(".plist")] + ".png"
    out.write(sh.plist, sheet_plist(os.path.basename(texture), w, h, placed))
    out.write(texture, render_svg(compose_svg(w, h, placed, pngs), w, h, optimise, sh.quantise))


def build_sound(out: Output, snd: registry.Sound) -> None:
    with tempfile.TemporaryDirectory(prefix="glint-snd-") as work:
        out.write(snd.path, snd.make(work))


def write_preview(out: Output, path: str, data: bytes) -> None:
    """Previews live outside assets/ and are written only when they change."""
    if write_if_changed(path, data):
        out.changed.append(os.path.relpath(path, out.root))


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(REPO, "assets"))
    ap.add_argument("--only", nargs="*", default=None, help="build only assets whose path contains one of these")
    ap.add_argument("--preview", default=None, help="also write a contact sheet of all pictures here")
    ap.add_argument("--screens", default=None, help="also write screen mock-ups (title, selection, loading...) here")
    ap.add_argument("--fast", action="store_true", help="skip the slow PNG optimisation (for trying out art)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()

    what = tools.missing(mp3=True, font=True, icons=True)
    if what:
        print(f"generate.py: {tools.message(what)}", file=sys.stderr)
        return 1
    try:
        return build(args)
    except tools.MissingTool as e:
        print(f"generate.py: {e}", file=sys.stderr)
        return 1


def build(args: argparse.Namespace) -> int:
    out = Output(args.out)
    optimise = not args.fast

    def wanted(path: str) -> bool:
        return args.only is None or any(s in path for s in args.only)

    tasks = []
    for path in sorted(registry.PICTURES):
        if wanted(path):
            tasks.append((build_picture, (out, registry.PICTURES[path], optimise)))
    for path in sorted(registry.SHEETS):
        if wanted(path):
            tasks.append((build_sheet, (out, registry.SHEETS[path], optimise)))
    for path in sorted(registry.SOUNDS):
        if wanted(path):
            tasks.append((build_sound, (out, registry.SOUNDS[path])))
    for path in sorted(registry.DATA):
        if wanted(path):
            d = registry.DATA[path]
            tasks.append((lambda o, e: o.write(e.path, e.make()), (out, d)))

    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for f in [pool.submit(fn, *a) for fn, a in tasks]:
            f.result()

    # Previews are only made from a complete build, so they never show stale art.
    if args.preview and args.only is None:
        from glint.preview import contact_sheet

        pics = sorted(p for p in out.made if p.endswith(".png"))
        doc = contact_sheet(args.out, pics)
        write_preview(out, args.preview, render_svg(doc.svg(), doc.width, doc.height, optimise, quantise=True))
    if args.screens and args.only is None:
        from glint.mockup import SCREENS

        def screen(name, make):
            doc = make(args.out)
            data = render_svg(doc.svg(), doc.width, doc.height, optimise, quantise=True)
            write_preview(out, os.path.join(args.screens, name), data)

        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for f in [pool.submit(screen, n, m) for n, m in sorted(SCREENS.items())]:
                f.result()

    for rel in sorted(out.changed):
        print(f"wrote {rel}")
    total = sum(out.made.values())
    print(f"{len(out.made)} assets, {total / 1024:.0f} KiB, {len(out.changed)} changed")
    if args.only is None:
        for rel in out.stale():
            print(f"warning: {rel} is not made by any source (renamed or removed art?)", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
