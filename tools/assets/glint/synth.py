"""A tiny deterministic synthesiser: oscillators, envelopes, a circular mix bus.

Sounds are built as float sample lists at 44.1 kHz and written as plain
16-bit PCM WAV (no metadata chunks).  Effects that are better done by sox
(reverb, MP3 encoding) go through `sox_process` with sox's repeatable mode,
so the same source always gives the same bytes.
"""

from __future__ import annotations

import array
import math
import os
import random
import struct
import wave
from functools import lru_cache

from . import tools

RATE = 44100
TAU = 2.0 * math.pi


def note_hz(name: str) -> float:
    """'C4', 'F#5', 'Bb3' -> frequency, A4 = 440 Hz."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        n += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        n -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((n + 12 * (octave - 4)) / 12.0)


class Bus:
    """A stereo mix buffer.  With `loop` set, sounds that run past the end wrap
    round to the start, so the buffer repeats seamlessly."""

    def __init__(self, seconds: float, loop: bool = False):
        self.n = int(round(seconds * RATE))
        self.left = array.array("d", bytes(8 * self.n))
        self.right = array.array("d", bytes(8 * self.n))
        self.loop = loop

    def add(self, start: float, samples, gain: float = 1.0, pan: float = 0.0) -> None:
        i0 = int(round(start * RATE))
        gl = gain * math.cos((pan + 1.0) * math.pi / 4.0) * math.sqrt(2.0)
        gr = gain * math.sin((pan + 1.0) * math.pi / 4.0) * math.sqrt(2.0)
        left, right, n = self.left, self.right, self.n
        for k, v in enumerate(samples):
            i = i0 + k
            if i >= n:
                if not self.loop:
                    break
                i %= n
            left[i] += v * gl
            right[i] += v * gr

    def peak(self) -> float:
        return max(max(map(abs, self.left)), max(map(abs, self.right)), 1e-9)

    def normalise(self, peak_db: float) -> None:
        g = 10.0 ** (peak_db / 20.0) / self.peak()
        for buf in (self.left, self.right):
            for i in range(self.n):
                buf[i] *= g

    def mono(self) -> list[float]:
        return [(a + b) * 0.5 for a, b in zip(self.left, self.right)]


# --- building blocks ------------------------------------------------------------


def envelope(n: int, attack: float, decay: float, sustain: float = 0.0, release: float = 0.0) -> list[float]:
    """Attack-decay envelope with an exponential decay (time constant `decay`),
    an optional sustain level and a linear release over the last `release` s."""
    a = max(1, int(attack * RATE))
    r = int(release * RATE)
    out = []
    for i in range(n):
        if i < a:
            v = i / a
        else:
            t = (i - a) / RATE
            v = sustain + (1.0 - sustain) * math.exp(-t / max(decay, 1e-4))
        if r and i > n - r:
            v *= (n - i) / r
        out.append(v)
    return out


def tone(freq: float, seconds: float, partials=((1, 1.0),), attack=0.004, decay=0.25, sustain=0.0,
         release=0.02, vibrato=0.0, bend=0.0) -> list[float]:
    """Additive tone.  `bend` glides the pitch by that many semitones over the tone."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay, sustain, release)
    out = []
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq * (2.0 ** (bend * t / seconds / 12.0)) if bend else freq
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
        s = 0.0
        for k, (mult, amp) in enumerate(partials):
            phase[k] += TAU * f * mult / RATE
            s += amp * math.sin(phase[k])
        out.append(s * env[i])
    return out


def sweep(f0: float, f1: float, seconds: float, attack=0.003, decay=0.08, partials=((1, 1.0), (2, 0.25))) -> list[float]:
    """A tone gliding exponentially from f0 to f1 (blips, pops, bloops)."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay, 0.0, min(0.02, seconds / 4))
    out, phase = [], 0.0
    for i in range(n):
        f = f0 * (f1 / f0) ** (i / n)
        phase += TAU * f / RATE
        out.append(env[i] * sum(a * math.sin(m * phase) for m, a in partials))
    return out


def noise(seconds: float, seed: int, lowpass: float = 8000.0, highpass: float = 0.0, poles: int = 1) -> list[float]:
    """Seeded white noise through `poles` one-pole low-passes and a one-pole high-pass.

    More poles roll the top end off more steeply: softer hiss, no harsh edge.
    """
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    a = 1.0 - math.exp(-TAU * lowpass / RATE)
    b = math.exp(-TAU * highpass / RATE) if highpass else 0.0
    stages = [0.0] * max(1, poles)
    hp_prev_in = hp = 0.0
    out = []
    for _ in range(n):
        x = rnd.uniform(-1.0, 1.0)
        for k in range(len(stages)):
            stages[k] += a * (x - stages[k])
            x = stages[k]
        lp = x
        if highpass:
            hp = b * (hp + lp - hp_prev_in)
            hp_prev_in = lp
            out.append(hp)
        else:
            out.append(lp)
    return out


def shape(samples: list[float], env: list[float]) -> list[float]:
    return [s * e for s, e in zip(samples, env)]


def mix(*parts: tuple[float, list[float]]) -> list[float]:
    """Sum (gain, samples) pairs of possibly different lengths."""
    n = max(len(p) for _, p in parts)
    out = [0.0] * n
    for g, p in parts:
        for i, v in enumerate(p):
            out[i] += g * v
    return out


@lru_cache(maxsize=None)
def cached_tone(freq: float, seconds: float, partials: tuple, attack: float, decay: float, sustain: float,
                release: float, vibrato: float = 0.0) -> tuple:
    return tuple(tone(freq, seconds, partials, attack, decay, sustain, release, vibrato))


# --- files ------------------------------------------------------------------------


def pcm16(samples_l, samples_r=None) -> bytes:
    def q(v):
        return max(-32767, min(32767, int(round(v * 32767.0))))

    if samples_r is None:
        return struct.pack(f"<{len(samples_l)}h", *(q(v) for v in samples_l))
    inter = []
    for a, b in zip(samples_l, samples_r):
        inter.append(q(a))
        inter.append(q(b))
    return struct.pack(f"<{len(inter)}h", *inter)


def wav_bytes(pcm: bytes, channels: int, path: str) -> bytes:
    """A plain PCM WAV: RIFF header, fmt and data chunks, nothing else."""
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm)
    with open(path, "rb") as f:
        return f.read()


def sox_process(work: str, pcm: bytes, channels: int, out_name: str, effects: list[str], out_args=()) -> bytes:
    """Run raw 16-bit PCM through sox effects; returns the output file's bytes.

    `-R` makes sox repeatable (fixed seeds, no time stamps); dithering is off
    so nothing random is added.
    """
    src = os.path.join(work, "in.raw")
    dst = os.path.join(work, out_name)
    with open(src, "wb") as f:
        f.write(pcm)
    tools.run(
        ["sox", "-R", "-D", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", str(channels), src,
         *out_args, dst, *effects],
        check=True,
    )
    with open(dst, "rb") as f:
        return f.read()


def raw_to_samples(raw: bytes) -> list[float]:
    n = len(raw) // 2
    return [v / 32768.0 for v in struct.unpack(f"<{n}h", raw[: 2 * n])]
