"""Particle definitions in the particle-designer plist key layout.

An `Emitter` names every setting the engine reads; `emitter_plist` writes
them with the key names of that layout.  Colours are 0..1 floats, angles in
degrees (0 = right, counter-clockwise), sizes in points, times in seconds.
"""

from __future__ import annotations

import plistlib
from dataclasses import dataclass, field

GRAVITY = 0
RADIUS = 1

BLEND_SRC_ALPHA = 770
BLEND_ONE_MINUS_SRC_ALPHA = 771
BLEND_ONE = 1


@dataclass(frozen=True)
class Colour:
    r: float
    g: float
    b: float
    a: float = 1.0


@dataclass(frozen=True)
class Emitter:
    texture: str
    max_particles: int
    duration: float  # -1 emits until stopped
    emission_rate: float
    lifespan: float
    lifespan_var: float = 0.0
    angle: float = 90.0
    angle_var: float = 0.0
    speed: float = 0.0
    speed_var: float = 0.0
    gravity: tuple[float, float] = (0.0, 0.0)
    radial_accel: float = 0.0
    radial_accel_var: float = 0.0
    tangential_accel: float = 0.0
    tangential_accel_var: float = 0.0
    start_colour: Colour = Colour(1, 1, 1, 1)
    start_colour_var: Colour = Colour(0, 0, 0, 0)
    finish_colour: Colour = Colour(1, 1, 1, 0)
    finish_colour_var: Colour = Colour(0, 0, 0, 0)
    start_size: float = 32.0
    start_size_var: float = 0.0
    finish_size: float = 16.0
    finish_size_var: float = 0.0
    source: tuple[float, float] = (0.0, 0.0)
    source_var: tuple[float, float] = (0.0, 0.0)
    rotation_start: float = 0.0
    rotation_start_var: float = 0.0
    rotation_end: float = 0.0
    rotation_end_var: float = 0.0
    emitter_type: int = GRAVITY
    max_radius: float = 0.0
    max_radius_var: float = 0.0
    min_radius: float = 0.0
    rotate_per_second: float = 0.0
    rotate_per_second_var: float = 0.0
    blend_source: int = BLEND_SRC_ALPHA
    blend_destination: int = BLEND_ONE_MINUS_SRC_ALPHA
    extra: dict = field(default_factory=dict)

    def check(self) -> None:
        if self.emitter_type not in (GRAVITY, RADIUS):
            raise ValueError("emitterType is 0 (gravity) or 1 (radius)")
        if self.max_particles <= 0 or self.lifespan <= 0:
            raise ValueError("an emitter needs particles and a lifespan")
        if self.blend_source != BLEND_SRC_ALPHA or self.blend_destination not in (BLEND_ONE_MINUS_SRC_ALPHA, BLEND_ONE):
            raise ValueError("blending is source alpha over one-minus-source-alpha or one")
        for c in (self.start_colour, self.finish_colour):
            for v in (c.r, c.g, c.b, c.a):
                if not 0.0 <= v <= 1.0:
                    raise ValueError("colours run from 0 to 1")
        if "/" in self.texture or "\\" in self.texture or self.texture.startswith("."):
            raise ValueError("the particle picture lies next to its definition")


def _colour(prefix: str, c: Colour) -> dict:
    return {f"{prefix}Red": float(c.r), f"{prefix}Green": float(c.g), f"{prefix}Blue": float(c.b), f"{prefix}Alpha": float(c.a)}


def emitter_dict(e: Emitter) -> dict:
    e.check()
    d = {
        "configName": e.texture.rsplit(".", 1)[0],
        "maxParticles": e.max_particles,
        "duration": float(e.duration),
        "emissionRate": float(e.emission_rate),
        "particleLifespan": float(e.lifespan),
        "particleLifespanVariance": float(e.lifespan_var),
        "angle": float(e.angle),
        "angleVariance": float(e.angle_var),
        "speed": float(e.speed),
        "speedVariance": float(e.speed_var),
        "gravityx": float(e.gravity[0]),
        "gravityy": float(e.gravity[1]),
        "radialAcceleration": float(e.radial_accel),
        "radialAccelVariance": float(e.radial_accel_var),
        "tangentialAcceleration": float(e.tangential_accel),
        "tangentialAccelVariance": float(e.tangential_accel_var),
        "startParticleSize": float(e.start_size),
        "startParticleSizeVariance": float(e.start_size_var),
        "finishParticleSize": float(e.finish_size),
        "finishParticleSizeVariance": float(e.finish_size_var),
        "sourcePositionx": float(e.source[0]),
        "sourcePositiony": float(e.source[1]),
        "sourcePositionVariancex": float(e.source_var[0]),
        "sourcePositionVariancey": float(e.source_var[1]),
        "rotationStart": float(e.rotation_start),
        "rotationStartVariance": float(e.rotation_start_var),
        "rotationEnd": float(e.rotation_end),
        "rotationEndVariance": float(e.rotation_end_var),
        "emitterType": e.emitter_type,
        "maxRadius": float(e.max_radius),
        "maxRadiusVariance": float(e.max_radius_var),
        "minRadius": float(e.min_radius),
        "rotatePerSecond": float(e.rotate_per_second),
        "rotatePerSecondVariance": float(e.rotate_per_second_var),
        "blendFuncSource": e.blend_source,
        "blendFuncDestination": e.blend_destination,
        "textureFileName": e.texture,
    }
    d.update(_colour("startColor", e.start_colour))
    d.update(_colour("startColorVariance", e.start_colour_var))
    d.update(_colour("finishColor", e.finish_colour))
    d.update(_colour("finishColorVariance", e.finish_colour_var))
    d.update(e.extra)
    return d


def emitter_plist(e: Emitter) -> bytes:
    return plistlib.dumps(emitter_dict(e), fmt=plistlib.FMT_XML, sort_keys=True)
