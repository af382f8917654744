"""Particle definition files: key layout and validation."""

import plistlib
import unittest
from dataclasses import replace

from helpers import TOOL  # noqa: F401
from glint.particles import Colour, Emitter, emitter_dict, emitter_plist

REQUIRED = """maxParticles angle angleVariance duration blendFuncSource blendFuncDestination
startColorRed startColorGreen startColorBlue startColorAlpha
startColorVarianceRed startColorVarianceGreen startColorVarianceBlue startColorVarianceAlpha
finishColorRed finishColorGreen finishColorBlue finishColorAlpha
finishColorVarianceRed finishColorVarianceGreen finishColorVarianceBlue finishColorVarianceAlpha
startParticleSize startParticleSizeVariance finishParticleSize finishParticleSizeVariance
sourcePositionx sourcePositiony sourcePositionVariancex sourcePositionVariancey
rotationStart rotationStartVariance rotationEnd rotationEndVariance emitterType gravityx gravityy
speed speedVariance radialAcceleration radialAccelVariance tangentialAcceleration tangentialAccelVariance
maxRadius maxRadiusVariance minRadius rotatePerSecond rotatePerSecondVariance
particleLifespan particleLifespanVariance emissionRate textureFileName""".split()

BASE = Emitter(texture="star.png", max_particles=100, duration=0.5, emission_rate=200.0, lifespan=1.0,
               start_colour=Colour(1, 0.5, 0, 1))


class EmitterTest(unittest.TestCase):
    def test_every_key_is_written_with_its_type(self):
        doc = plistlib.loads(emitter_plist(BASE))
        self.assertEqual(set(REQUIRED) - set(doc), set())
        for key in ("maxParticles", "blendFuncSource", "blendFuncDestination", "emitterType"):
            self.assertIsInstance(doc[key], int, key)
        for key in REQUIRED:
            if key not in ("maxParticles", "blendFuncSource", "blendFuncDestination", "emitterType", "textureFileName"):
                self.assertIsInstance(doc[key], float, key)
        self.assertEqual((doc["blendFuncSource"], doc["blendFuncDestination"]), (770, 771))
        self.assertEqual(doc["startColorGreen"], 0.5)

    def test_invalid_emitters_are_refused(self):
        for name, bad in {
            "unknown emitter type": replace(BASE, emitter_type=2),
            "no particles": replace(BASE, max_particles=0),
            "no lifespan": replace(BASE, lifespan=0.0),
            "colour out of range": replace(BASE, start_colour=Colour(1.5, 0, 0, 1)),
            "texture outside the folder": replace(BASE, texture="../x.png"),
            "texture in a sub-folder": replace(BASE, texture="a/x.png"),
            "odd blending": replace(BASE, blend_destination=0),
        }.items():
            with self.subTest(name), self.assertRaises(ValueError):
                emitter_dict(bad)

    def test_output_is_stable(self):
        self.assertEqual(emitter_plist(BASE), emitter_plist(replace(BASE)))


if __name__ == "__main__":
    unittest.main()
