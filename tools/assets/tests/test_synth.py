"""Synthesiser pieces that the loops and the files depend on."""

import os
import tempfile
import unittest
import wave

from helpers import TOOL  # noqa: F401
from glint.synth import RATE, Bus, note_hz, pcm16, wav_bytes


class SynthTest(unittest.TestCase):
    def test_note_names(self):
        for name, hz in {"A4": 440.0, "A5": 880.0, "C4": 261.626, "F#5": 739.989, "Bb3": 233.082}.items():
            with self.subTest(name):
                self.assertAlmostEqual(note_hz(name), hz, places=2)

    def test_loop_bus_wraps_tails_to_the_start(self):
        bus = Bus(0.01, loop=True)  # 441 samples
        bus.add(0.009, [1.0] * 100)
        total = sum(bus.left)
        self.assertAlmostEqual(total, 100.0, places=6)
        self.assertGreater(bus.left[0], 0.0)

    def test_one_shot_bus_drops_what_runs_past_the_end(self):
        bus = Bus(0.01)
        bus.add(0.009, [1.0] * 100)
        self.assertEqual(bus.left[0], 0.0)
        self.assertLess(sum(bus.left), 100.0)

    def test_wav_is_plain_pcm_and_clips(self):
        with tempfile.TemporaryDirectory() as d:
            data = wav_bytes(pcm16([0.0, 2.0, -2.0]), 1, os.path.join(d, "x.wav"))
            self.assertEqual(data[:4], b"RIFF")
            with wave.open(os.path.join(d, "x.wav")) as w:
                self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate()), (1, 2, RATE))
                self.assertEqual(w.readframes(3), pcm16([0.0, 1.0, -1.0]))


if __name__ == "__main__":
    unittest.main()
