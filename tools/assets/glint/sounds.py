"""Every sound the game plays, synthesised from the recipes below.

Effects are short, soft-edged and pitched in one happy key (C major), so they
sit well over the music.  The music is a 30 s loop (16 bars at 128 beats a
minute) rendered on a circular bus: every tail that runs past the end wraps
to the start, and the reverb is run over two copies of the loop, keeping the
second; the file therefore joins end to start without a click.  The last
beat of the loop is a short break, so even a player that leaves a small gap
at the join (as MP3 decoders without gapless data do) stays smooth.
"""

from __future__ import annotations

import math
import random

from .registry import sound
from .synth import (RATE, TAU, Bus, cached_tone, envelope, mix, noise, note_hz, pcm16, raw_to_samples,
                    shape, sox_process, sweep, tone, wav_bytes)

BELL = ((1, 1.0), (2, 0.32), (3, 0.1), (4.2, 0.05))
GLASS = ((1, 1.0), (2.76, 0.25), (5.4, 0.08))


def _peak_normalise(samples, peak_db=-3.0):
    p = max(max(map(abs, samples)), 1e-9)
    g = 10.0 ** (peak_db / 20.0) / p
    return [v * g for v in samples]


def _effect(work: str, samples, out: str, reverb: str | None = None, peak_db: float = -3.0) -> bytes:
    """Normalise, optionally add room, and encode as WAV or MP3 by the name."""
    samples = _peak_normalise(samples, peak_db)
    if reverb:
        raw = sox_process(work, pcm16(samples), 1, "rev.raw", ["pad", "0", "0.35", "reverb", *reverb.split()],
                          out_args=("-t", "raw", "-e", "signed", "-b", "16"))
        samples = _trim_tail(_peak_normalise(raw_to_samples(raw), peak_db))
    samples = _fade_edges(samples)
    if out.endswith(".wav"):
        import os

        return wav_bytes(pcm16(samples), 1, os.path.join(work, "out.wav"))
    return sox_process(work, pcm16(samples), 1, "out.mp3", [], out_args=("-C", "96"))


def _trim_tail(samples, floor_db=-60.0):
    floor = 10.0 ** (floor_db / 20.0)
    end = len(samples)
    while end > 1 and abs(samples[end - 1]) < floor:
        end -= 1
    return samples[:end]


def _fade_edges(samples, ms=3.0):
    # A few milliseconds of ramp at both ends: no click on start or stop.
    n = min(len(samples) // 2, int(ms * RATE / 1000))
    out = list(samples)
    for i in range(n):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


# --- effects ----------------------------------------------------------------------


@sound("sounds/btnclick.wav")
def button_click(work: str) -> bytes:
    # A soft bubble "pop": a quick downward blip over a tiny tick.
    pop = sweep(1100, 320, 0.11, attack=0.001, decay=0.03)
    tick = shape(noise(0.012, 11, lowpass=4000, highpass=800, poles=2), envelope(int(0.012 * RATE), 0.0005, 0.003))
    return _effect(work, mix((1.0, pop), (0.25, tick)), "btnclick.wav")


@sound("sounds/sparkle.wav")
def sparkle(work: str) -> bytes:
    # A rising twinkle of glassy bells, C6 E6 G6 C7 E7, with a soft shimmer.
    notes = ["C6", "E6", "G6", "C7", "E7"]
    parts = []
    for i, n in enumerate(notes):
        t = tone(note_hz(n), 0.55, GLASS, attack=0.002, decay=0.16, release=0.05)
        parts.append((0.8 - 0.08 * i, [0.0] * int(i * 0.055 * RATE) + t))
    shimmer = shape(noise(0.6, 5, lowpass=12000, highpass=6000), envelope(int(0.6 * RATE), 0.08, 0.15))
    return _effect(work, mix(*parts, (0.05, shimmer)), "sparkle.wav", reverb="40 50 40 100 10 -2")


@sound("sounds/calbtn.mp3")
def card_pick(work: str) -> bytes:
    # Two bouncy bell notes (G5 up to C6) with a little upward bend: "ta-daa".
    a = tone(note_hz("G5"), 0.18, BELL, attack=0.003, decay=0.08, release=0.03, bend=0.6)
    b = tone(note_hz("C6"), 0.45, BELL, attack=0.003, decay=0.18, release=0.06, vibrato=0.004)
    boing = sweep(180, 360, 0.2, attack=0.005, decay=0.08)
    return _effect(work, mix((0.8, a), (1.0, [0.0] * int(0.1 * RATE) + b), (0.35, boing)), "calbtn.mp3",
                   reverb="30 50 30 100 5 -4")


@sound("sounds/tools_picked.mp3")
def tool_picked(work: str) -> bytes:
    # Picking a tool up: a short, bright upward "bloop".
    up = sweep(420, 980, 0.16, attack=0.004, decay=0.07, partials=((1, 1.0), (2, 0.3), (3, 0.08)))
    return _effect(work, up, "tools_picked.mp3")


@sound("sounds/tool_back_to_place.mp3")
def tool_back(work: str) -> bytes:
    # Something going back to its place: a downward "bloop" and a soft thud.
    down = sweep(760, 300, 0.2, attack=0.004, decay=0.09, partials=((1, 1.0), (2, 0.25)))
    thud = sweep(140, 60, 0.12, attack=0.002, decay=0.04)
    return _effect(work, mix((1.0, down), (0.5, [0.0] * int(0.12 * RATE) + thud)), "tool_back_to_place.mp3")


@sound("sounds/metal_bin_lid_close.mp3")
def bin_lid(work: str) -> bytes:
    # A small metal lid closing: a rounded clang of inharmonic partials over a thump.
    partials = ((1, 1.0), (2.41, 0.5), (3.93, 0.3), (5.4, 0.15))
    clang = tone(520.0, 0.6, partials, attack=0.001, decay=0.12, release=0.08)
    rattle = tone(560.0, 0.3, partials, attack=0.001, decay=0.05, release=0.04)
    thump = sweep(120, 55, 0.15, attack=0.001, decay=0.05)
    tick = shape(noise(0.03, 21, lowpass=6000, highpass=1500), envelope(int(0.03 * RATE), 0.0005, 0.008))
    body = mix((0.7, clang), (0.35, [0.0] * int(0.07 * RATE) + rattle), (0.8, thump), (0.3, tick))
    return _effect(work, body, "metal_bin_lid_close.mp3", reverb="20 70 20 100 0 -6")


@sound("sounds/shower.wav")
def shower(work: str) -> bytes:
    # A gentle spray: soft hiss that swells and fades, with a few droplet plinks.
    n = int(0.9 * RATE)
    hiss = noise(0.9, 31, lowpass=4500, highpass=700, poles=2)
    env = envelope(n, 0.06, 1.0, 0.85, 0.35)
    spray = shape(hiss, env)
    rnd = random.Random(32)
    drops = []
    for _ in range(7):
        start = rnd.uniform(0.05, 0.6)
        f = rnd.uniform(1400, 2600)
        drops.append((0.18, [0.0] * int(start * RATE) + sweep(f, f * 1.6, 0.05, attack=0.001, decay=0.015)))
    return _effect(work, mix((1.0, spray), *drops), "shower.wav", peak_db=-6.0)


@sound("sounds/grasscutter.wav")
def grass_cutter(work: str) -> bytes:
    """A friendly toy mower hum, 1 s, looped by the game while the tool is held.

    Every part completes a whole number of cycles in the second and the noise
    filter runs twice round the buffer, so the end leads into the start.
    """
    import os

    n = RATE  # exactly 1 s
    rnd = random.Random(41)
    white = [rnd.uniform(-1.0, 1.0) for _ in range(n)]
    a = 1.0 - math.exp(-TAU * 2200 / RATE)
    lp1 = lp2 = 0.0
    filt = [0.0] * n
    for lap in range(2):
        for i in range(n):
            lp1 += a * (white[i] - lp1)
            lp2 += a * (lp1 - lp2)
            if lap:
                filt[i] = lp2
    out = []
    for i in range(n):
        t = i / RATE
        # Pitched where a phone speaker can play it: 110 Hz and its overtones.
        motor = (math.sin(TAU * 110 * t) + 0.55 * math.sin(TAU * 220 * t) + 0.3 * math.sin(TAU * 330 * t)
                 + 0.15 * math.sin(TAU * 440 * t))
        chop = 0.55 + 0.45 * math.sin(TAU * 12 * t)  # blades, 12 per second
        wobble = 1.0 + 0.08 * math.sin(TAU * 2 * t)
        out.append(0.5 * motor * wobble + 0.5 * filt[i] * chop)
    out = _peak_normalise(out, -6.0)
    return wav_bytes(pcm16(out), 1, os.path.join(work, "grass.wav"))


@sound("sounds/wahmachine.mp3")
def washing_machine(work: str) -> bytes:
    # About 4 s of drum turning: a low motor hum, water sloshing in waves and
    # the odd bubbly gurgle.  The game stops it after 4 s.
    seconds = 4.3
    n = int(seconds * RATE)
    water = noise(seconds, 51, lowpass=1200, highpass=150)
    rnd = random.Random(52)
    out = []
    for i in range(n):
        t = i / RATE
        hum = 0.25 * math.sin(TAU * 96 * t) + 0.18 * math.sin(TAU * 144 * t) + 0.08 * math.sin(TAU * 192 * t)
        slosh = 0.5 + 0.5 * math.sin(TAU * 1.15 * t - math.pi / 2)
        out.append(hum + 0.9 * water[i] * slosh)
    gurgles = []
    for _ in range(10):
        start = rnd.uniform(0.2, 3.8)
        f = rnd.uniform(250, 500)
        gurgles.append((0.25, [0.0] * int(start * RATE) + sweep(f, f * 1.8, 0.07, attack=0.003, decay=0.025)))
    body = mix((1.0, out), *gurgles)
    body = shape(body, envelope(n, 0.3, 10.0, 1.0, 0.4))
    return _effect(work, body, "wahmachine.mp3", peak_db=-5.0)


# --- music --------------------------------------------------------------------------

BPM = 128
BEAT = 60.0 / BPM
BAR = 4 * BEAT
BARS = 16
LOOP = BARS * BAR  # 30.0 s

CHORDS = {
    "C": ("C", ["C4", "E4", "G4"]),
    "Am": ("A", ["A3", "C4", "E4"]),
    "F": ("F", ["F3", "A3", "C4"]),
    "G": ("G", ["G3", "B3", "D4"]),
    "Em": ("E", ["G3", "B3", "E4"]),
}
PROGRESSION = ["C", "Am", "F", "G"] * 2 + ["F", "G", "Em", "Am", "F", "G", "C", "G"]

# Lead melody per bar: (beat, note, length in beats).  Bars 1-4 have none.
MELODY = {
    5: [(0, "E5", 1), (1, "G5", 1), (2, "C6", 1.5), (3.5, "B5", 0.5)],
    6: [(0, "A5", 1), (1, "G5", 0.5), (1.5, "E5", 0.5), (2, "C5", 1), (3, "E5", 1)],
    7: [(0, "F5", 1), (1, "A5", 1), (2, "C6", 1), (3, "A5", 0.5), (3.5, "F5", 0.5)],
    8: [(0, "G5", 1.5), (1.5, "F5", 0.5), (2, "E5", 0.5), (2.5, "D5", 0.5), (3, "B4", 1)],
    9: [(0, "A5", 0.5), (0.5, "A5", 0.5), (1, "C6", 1), (2, "A5", 1), (3, "F5", 1)],
    10: [(0, "G5", 0.5), (0.5, "G5", 0.5), (1, "B5", 1), (2, "D6", 1), (3, "B5", 1)],
    11: [(0, "G5", 1), (1, "E5", 1), (2, "B5", 1.5), (3.5, "G5", 0.5)],
    12: [(0, "A5", 1), (1, "C6", 1), (2, "E6", 2)],
    13: [(0, "C6", 1), (1, "A5", 0.5), (1.5, "C6", 0.5), (2, "F6", 1), (3, "E6", 1)],
    14: [(0, "D6", 1), (1, "B5", 0.5), (1.5, "D6", 0.5), (2, "G6", 1), (3, "F6", 1)],
    15: [(0, "E6", 1), (1, "D6", 0.5), (1.5, "C6", 0.5), (2, "G5", 1), (3, "E5", 1)],
    16: [(0, "D5", 0.5), (0.5, "E5", 0.5), (1, "F5", 0.5), (1.5, "G5", 0.5), (2, "B5", 1)],
}
BREAK_BEAT = 3.0  # bar 16 rests from here to the loop point

LEAD = ((1, 1.0), (2, 0.35), (3, 0.12), (4.2, 0.04))
BASS = ((1, 1.0), (2, 0.6), (3, 0.3), (4, 0.1))  # overtones carry it on small speakers
STAB = ((1, 1.0), (3, 0.28), (5, 0.1))
ARP = ((1, 1.0), (2, 0.5), (3, 0.18))


def _playing(bar: int, beat: float) -> bool:
    return not (bar == BARS and beat >= BREAK_BEAT)


def _arrange(bus: Bus) -> None:
    kick = tuple(sweep(150, 45, 0.2, attack=0.001, decay=0.07))
    clap = tuple(shape(noise(0.16, 7, lowpass=6000, highpass=900), envelope(int(0.16 * RATE), 0.001, 0.045)))
    shaker = tuple(shape(noise(0.06, 8, lowpass=13000, highpass=6500), envelope(int(0.06 * RATE), 0.004, 0.018)))
    for b in range(1, BARS + 1):
        t0 = (b - 1) * BAR
        root, triad = CHORDS[PROGRESSION[b - 1]]
        intro = b <= 4
        # Bass: root, octave, fifth, octave.
        low = note_hz(root + "2")
        bass_line = [(0, low, 0.9), (1, low * 2, 0.45), (2, low * 1.5, 0.9), (3, low * 2, 0.45)]
        for beat, f, dur in bass_line:
            if _playing(b, beat):
                bus.add(t0 + beat * BEAT, cached_tone(f, dur * BEAT * 1.6, BASS, 0.01, 0.35, 0.2, 0.06),
                        0.42 if not intro else 0.34, 0.0)
        # Off-beat chord stabs, the skip of the groove.
        for beat in (0.5, 1.5, 2.5, 3.5):
            if _playing(b, beat):
                for k, n in enumerate(triad):
                    bus.add(t0 + beat * BEAT, cached_tone(note_hz(n), 0.22, STAB, 0.004, 0.07, 0.0, 0.03),
                            0.075, -0.35 + 0.35 * k)
        # Bell arpeggio: carries the intro, then sits quietly under the lead.
        arp_notes = [triad[0], triad[1], triad[2], triad[1]]
        for step in range(8):
            beat = step * 0.5
            if _playing(b, beat):
                n = arp_notes[step % 4]
                f = note_hz(n) * 2.0
                bus.add(t0 + beat * BEAT, cached_tone(f, 0.35, ARP, 0.003, 0.12, 0.0, 0.05),
                        0.16 if intro else 0.07, 0.45 if step % 2 else -0.45)
        # Drums.
        for beat in range(4):
            if not _playing(b, beat):
                continue
            if beat in (0, 2) and (not intro or beat == 0):
                bus.add(t0 + beat * BEAT, kick, 0.55, 0.0)
            if beat in (1, 3) and not intro:
                bus.add(t0 + beat * BEAT, clap, 0.22, 0.1)
        for step in range(8):
            beat = step * 0.5
            if _playing(b, beat):
                bus.add(t0 + beat * BEAT, shaker, (0.1 if step % 2 else 0.05) * (0.7 if intro else 1.0), 0.3)
        # Lead.
        for beat, n, dur in MELODY.get(b, ()):
            length = max(0.25, dur * BEAT + 0.25)
            bus.add(t0 + beat * BEAT, cached_tone(note_hz(n), length, LEAD, 0.006, 0.22 + 0.12 * dur, 0.08, 0.08, 0.003),
                    0.3, 0.0)


@sound("sounds/mainmusic.mp3")
def main_music(work: str) -> bytes:
    bus = Bus(LOOP, loop=True)
    _arrange(bus)
    bus.normalise(-4.0)
    # Room: reverb over two copies of the loop, keeping the second, so the
    # tail of the loop's end is already in its start.
    double_l = list(bus.left) * 2
    double_r = list(bus.right) * 2
    raw = sox_process(work, pcm16(double_l, double_r), 2, "rev.raw", ["reverb", "25", "60", "50", "80", "12", "-5"],
                      out_args=("-t", "raw", "-e", "signed", "-b", "16"))
    inter = raw_to_samples(raw)
    n = bus.n
    left = inter[0::2][n : 2 * n]
    right = inter[1::2][n : 2 * n]
    # Start the file on an upward zero crossing inside the closing break, so a
    # player that restarts from silence lands on near-zero samples.
    k = _zero_crossing_before(left, right, n)
    left = left[k:] + left[:k]
    right = right[k:] + right[:k]
    peak = max(max(map(abs, left)), max(map(abs, right)), 1e-9)
    g = 10.0 ** (-1.0 / 20.0) / peak
    left = [v * g for v in left]
    right = [v * g for v in right]
    return sox_process(work, pcm16(left, right), 2, "music.mp3", [], out_args=("-C", "128"))


def _zero_crossing_before(left, right, n, window=400) -> int:
    best, best_score = 0, float("inf")
    for back in range(1, window):
        i = n - back
        if left[i - 1] <= 0.0 < left[i]:
            score = abs(left[i]) + abs(right[i])
            if score < best_score:
                best, best_score = i, score
    return best % n
