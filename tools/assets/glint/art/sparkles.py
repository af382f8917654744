"""Particle pictures and definitions: the five sparkle bursts and the water jet.

The game makes the sparkle effect from "NatureParticle/cloth_stars<n>.plist"
(n = 1..5, picked at random), places it at the screen centre, sets 400
particles a second for 0.7 s and restarts it for each finished task.  Each
definition gives one look: stars, hearts, bubbles, confetti, glitter.  Every
burst lasts about 1 to 1.5 s in all.

Particle pictures are light grey-scale with a darker rim, so the particle
colours tint them and they still read over bright rooms.
"""

from __future__ import annotations

from ..particles import BLEND_ONE_MINUS_SRC_ALPHA, Colour, Emitter, emitter_plist
from ..registry import data, picture
from ..svg import Doc, circle, group, heart_path, path, rect, rounded_star
from .style import sparkle

TEX = 64
RIM = "#8a8a9a"


def _tex() -> Doc:
    return Doc(TEX, TEX)


@picture("NatureParticle/star.png")
def star_tex() -> Doc:
    d = _tex()
    d.add(path(rounded_star(32, 34, 30, 13), fill="#ffffff", stroke=RIM, stroke_width=3.5, stroke_linejoin="round"))
    d.add(path(rounded_star(30, 30, 12, 5), fill="#ffffff"))
    return d


@picture("NatureParticle/heart.png")
def heart_tex() -> Doc:
    d = _tex()
    d.add(path(heart_path(32, 32, 56), fill="#ffffff", stroke=RIM, stroke_width=3.5))
    d.add(circle(20, 20, 5, fill="#ffffff"))
    return d


@picture("NatureParticle/bubble.png")
def bubble_tex() -> Doc:
    d = _tex()
    body = d.radial([(0, ("#ffffff", 0.15)), (0.75, ("#ffffff", 0.35)), (1, ("#ffffff", 0.9))])
    d.add(circle(32, 32, 29, fill=body, stroke="#b8b8c8", stroke_width=2.5))
    d.add(path("M14,30A18,18 0 0 1 30,14", fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round"))
    d.add(circle(44, 44, 3, fill="#ffffff"))
    return d


@picture("NatureParticle/confetti.png")
def confetti_tex() -> Doc:
    # Three bright paper bits in one picture, so every particle is colourful
    # however the particle colour tints it.
    d = _tex()
    d.add(rect(6, 8, 30, 16, rx=3, fill="#ff6fae", stroke="#b03c78", stroke_width=2,
               transform="rotate(-18 21 16)"))
    d.add(rect(30, 30, 28, 15, rx=3, fill="#ffd33b", stroke="#c08a00", stroke_width=2,
               transform="rotate(24 44 37)"))
    d.add(path("M8,48Q16,38 24,48T40,48", fill="none", stroke="#2fd3c0", stroke_width=6, stroke_linecap="round"))
    d.add(circle(50, 12, 6, fill="#3fa9ff", stroke="#1a6fd0", stroke_width=2))
    return d


@picture("NatureParticle/glitter.png")
def glitter_tex() -> Doc:
    d = _tex()
    glow = d.radial([(0, ("#ffffff", 0.9)), (0.4, ("#ffffff", 0.35)), (1, ("#ffffff", 0.0))])
    d.add(circle(32, 32, 30, fill=glow))
    d.add(sparkle(32, 32, 30, RIM))
    d.add(sparkle(32, 32, 26, "#ffffff"))
    return d


@picture("bathroom/drop.png")
def drop_tex() -> Doc:
    d = Doc(32, 32)
    body = d.radial([(0, "#ffffff"), (0.6, "#e8f4ff"), (1, "#b8d8f0")], cx=0.4, cy=0.35)
    d.add(circle(16, 16, 13, fill=body, stroke="#9fc4e0", stroke_width=2))
    d.add(circle(11, 11, 3.5, fill="#ffffff"))
    return d


# --- definitions ----------------------------------------------------------------
# Shared by all bursts: the game overrides rate (400/s) and duration (0.7 s),
# the values here match them so the files look right in any editor too.
CENTRE = (480.0, 320.0)
BURST = dict(max_particles=320, duration=0.7, emission_rate=400.0, source=CENTRE)

SPARKLES = {
    # Golden stars flung out in every direction, spinning, falling a little.
    1: Emitter(
        texture="star.png", lifespan=0.7, lifespan_var=0.25, angle=90, angle_var=180, speed=400, speed_var=150,
        gravity=(0, -260), start_colour=Colour(1.0, 0.86, 0.25, 1.0), start_colour_var=Colour(0.0, 0.14, 0.25, 0.0),
        finish_colour=Colour(1.0, 0.95, 0.55, 0.0), start_size=46, start_size_var=18, finish_size=18, finish_size_var=8,
        source_var=(30, 30), rotation_start=0, rotation_start_var=180, rotation_end=0, rotation_end_var=360, **BURST,
    ),
    # Pink and red hearts that rise like balloons from a wide band.
    2: Emitter(
        texture="heart.png", lifespan=0.8, lifespan_var=0.25, angle=90, angle_var=70, speed=190, speed_var=80,
        gravity=(0, 90), start_colour=Colour(1.0, 0.42, 0.66, 1.0), start_colour_var=Colour(0.0, 0.25, 0.2, 0.0),
        finish_colour=Colour(1.0, 0.7, 0.85, 0.0), start_size=48, start_size_var=16, finish_size=30, finish_size_var=10,
        source_var=(160, 50), rotation_start=0, rotation_start_var=20, rotation_end=0, rotation_end_var=30, **BURST,
    ),
    # Soap bubbles drifting out slowly and growing as they go.
    3: Emitter(
        texture="bubble.png", lifespan=0.8, lifespan_var=0.25, angle=90, angle_var=180, speed=230, speed_var=100,
        gravity=(0, 60), radial_accel=-40, start_colour=Colour(0.8, 0.93, 1.0, 0.95),
        start_colour_var=Colour(0.2, 0.07, 0.0, 0.0), finish_colour=Colour(1.0, 0.85, 1.0, 0.0),
        start_size=30, start_size_var=20, finish_size=64, finish_size_var=20, source_var=(60, 40), **BURST,
    ),
    # Party confetti: a fountain shot upwards that tumbles down.
    4: Emitter(
        texture="confetti.png", lifespan=0.8, lifespan_var=0.25, angle=90, angle_var=55, speed=420, speed_var=120,
        gravity=(0, -520), start_colour=Colour(0.92, 0.92, 0.92, 1.0), start_colour_var=Colour(0.08, 0.08, 0.08, 0.0),
        finish_colour=Colour(1.0, 1.0, 1.0, 0.0), start_size=40, start_size_var=12, finish_size=30, finish_size_var=8, source_var=(40, 10), rotation_start=0, rotation_start_var=180,
        rotation_end=0, rotation_end_var=720, **BURST,
    ),
    # Glitter: small bright twinkles swirling out in a ring.
    5: Emitter(
        texture="glitter.png", lifespan=0.7, lifespan_var=0.25, angle=90, angle_var=180, speed=440, speed_var=90,
        radial_accel=-300, tangential_accel=180, tangential_accel_var=90, start_colour=Colour(0.75, 0.8, 1.0, 1.0),
        start_colour_var=Colour(0.25, 0.2, 0.0, 0.0), finish_colour=Colour(1.0, 0.75, 1.0, 0.0), start_size=38,
        start_size_var=16, finish_size=6, finish_size_var=4, source_var=(20, 20), rotation_start=0,
        rotation_start_var=45, **BURST,
    ),
}

for _n, _e in SPARKLES.items():
    data(f"NatureParticle/cloth_stars{_n}.plist")(lambda e=_e: emitter_plist(e))


# Water jet from the pool pipe.  The game turns the effect by 270 degrees and
# sets its gravity to (0, -200); drops leave a few degrees off the local
# "down" and are pulled along it, so once turned the stream shoots out of the
# spout to the right, dipping a little towards the water, and spreads as it goes.
SHOWER = Emitter(
    texture="drop.png", max_particles=220, duration=-1.0, emission_rate=180.0, lifespan=0.9, lifespan_var=0.2,
    angle=263, angle_var=7, speed=250, speed_var=50, gravity=(0, -200), start_colour=Colour(0.6, 0.85, 1.0, 0.95),
    start_colour_var=Colour(0.1, 0.08, 0.0, 0.05), finish_colour=Colour(0.75, 0.92, 1.0, 0.15), start_size=18,
    start_size_var=6, finish_size=11, finish_size_var=4, source=(0.0, 0.0), source_var=(6, 3),
    blend_destination=BLEND_ONE_MINUS_SRC_ALPHA,
)


@data("bathroom/showerParticle.plist")
def shower_particles() -> bytes:
    return emitter_plist(SHOWER)
