"""The committed assets against what the game expects of them.

Sizes here come from where the game places each picture: touches, tips and
overlaps are tested against picture boxes, so a wrong size is a bug in play.
"""

import math
import os
import plistlib
import shutil
import struct
import subprocess
import unittest
import wave

from helpers import ASSETS, asset, read
from glint.pngread import alpha_at, read_rgba
from glint.preview import png_size

PICTURES = [
    "laundry scene/hand.png", "laundry scene/next.png", "home.png", "reception scene/rect.png",
    "main page/bg.png", "main page/title.png", "main page/buttons/play-button.png",
    "main page/buttons/play-button 1.png", "main page/buttons/rate-us.png", "main page/buttons/more-games.png",
    "main page/character/character.png", "main page/character/eye-lens.png", "main page/character/eye-ball.png",
    "main page/character/lips.png", "main page/character/smile.png", "main page/character/arm 1.png",
    "main page/character/arm 2.png", "selection page/bg.png", "selection page/next-button.png",
    "selection page/back-button.png", "loading scene/bar/bgBar.png",
] + [f"selection page/{i}.png" for i in range(1, 7)] + [f"loading scene/bg/{i}.png" for i in range(1, 7)] + [
    f"loading scene/bar/{i}.png" for i in range(1, 7)]

SOUNDS = ["sounds/btnclick.wav", "sounds/calbtn.mp3", "sounds/grasscutter.wav", "sounds/mainmusic.mp3",
          "sounds/metal_bin_lid_close.mp3", "sounds/shower.wav", "sounds/sparkle.wav", "sounds/tool_back_to_place.mp3",
          "sounds/tools_picked.mp3", "sounds/wahmachine.mp3"]

PARTICLES = [f"NatureParticle/cloth_stars{i}.plist" for i in range(1, 6)] + ["bathroom/showerParticle.plist"]


def size(rel):
    return png_size(read(rel))


def chunks(data):
    pos = 8
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos : pos + 8])
        yield kind
        pos += 12 + n


class PresenceTest(unittest.TestCase):
    def test_every_expected_file_exists(self):
        for rel in PICTURES + SOUNDS + PARTICLES + ["LICENSES.md"]:
            with self.subTest(rel):
                self.assertTrue(os.path.isfile(asset(rel)), rel)

    def test_total_size_stays_small(self):
        total = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(ASSETS) for f in fs)
        self.assertLess(total, 20 * 1024 * 1024)

    def test_pictures_carry_no_metadata(self):
        # Time stamps or text chunks would make rebuilds differ.
        for d, _, fs in os.walk(ASSETS):
            for f in fs:
                if f.endswith(".png"):
                    rel = os.path.relpath(os.path.join(d, f), ASSETS)
                    with self.subTest(rel):
                        kinds = set(chunks(read(rel)))
                        self.assertEqual(kinds & {b"tIME", b"tEXt", b"zTXt", b"iTXt"}, set())


class LayoutSizesTest(unittest.TestCase):
    def test_fixed_sizes(self):
        for rel, expect in {
            "laundry scene/next.png": (150, 90),
            "home.png": (150, 90),
            "reception scene/rect.png": (20, 20),
            "laundry scene/hand.png": (120, 120),
            "loading scene/bar/bgBar.png": (440, 56),
            "main page/bg.png": (960, 640),
            "selection page/bg.png": (960, 640),
            **{f"loading scene/bg/{i}.png": (960, 640) for i in range(1, 7)},
            **{f"loading scene/bar/{i}.png": (412, 32) for i in range(1, 7)},
        }.items():
            with self.subTest(rel):
                self.assertEqual(size(rel), expect)

    def test_play_label_lies_within_the_pulsing_button(self):
        bw, bh = size("main page/buttons/play-button.png")
        lw, lh = size("main page/buttons/play-button 1.png")
        self.assertLessEqual(lw, bw * 0.9)
        self.assertLessEqual(lh, bh * 0.9)

    def test_small_buttons_do_not_overlap(self):
        # rate at (224, 50) and more games at (102, 50), pulsing up to scale 1.
        w1, h1 = size("main page/buttons/rate-us.png")
        w2, h2 = size("main page/buttons/more-games.png")
        self.assertLessEqual(w1 / 2 + w2 / 2, 224 - 102)
        self.assertLessEqual(max(h1, h2) / 2, 50 + 8)  # no more than a sliver below the screen edge

    def test_character_fits_the_canvas(self):
        w, h = size("main page/character/character.png")
        self.assertLessEqual(664 + w / 2, 960)
        self.assertGreaterEqual(289 - h / 2, 0)
        self.assertLessEqual(289 + h / 2, 640)
        # Its parts are placed inside it.
        for x, y in ((131, 358), (130, 359), (130, 286), (217, 53), (44, 69)):
            self.assertTrue(0 <= x <= w and 0 <= y <= h)

    def test_cards_fit_between_the_arrows_and_slide_out_of_view(self):
        aw, _ = size("selection page/next-button.png")
        for i in range(1, 7):
            with self.subTest(card=i):
                w, h = size(f"selection page/{i}.png")
                half = 0.7 * w / 2
                self.assertLess(83.06 + aw / 2, 480 - half)
                self.assertGreater(867.80 - aw / 2, 480 + half)
                self.assertLessEqual(263 + 0.7 * h / 2, 640)
                self.assertGreaterEqual(263 - 0.7 * h / 2, 0)
                # At -w/2 and 960 + w/2 the scaled card is fully off screen.
                self.assertLessEqual(-w / 2 + half, 0)
                self.assertGreaterEqual(960 + w / 2 - half, 960)

    def test_bar_fill_sits_inside_the_back_bar(self):
        bw, _ = size("loading scene/bar/bgBar.png")
        fw, fh = size("loading scene/bar/1.png")
        left = 480 - bw / 2
        self.assertGreater(274.14, left)
        self.assertLess(274.14 + fw, 480 + bw / 2)
        # The fill lies on the back bar's dark track, not on its white rim.
        _, _, rows = read_rgba(read("loading scene/bar/bgBar.png"))
        y = len(rows) // 2
        for x in (int(274.14 - left) + 2, int(274.14 - left + fw) - 2):
            r, g, b, a = rows[y][4 * x : 4 * x + 4]
            self.assertLess(r + g + b, 3 * 200, f"column {x} is not on the track")


class CharacterTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.w, cls.h, cls.body = read_rgba(read("main page/character/character.png"))
        cls.lw, cls.lh, cls.lens = read_rgba(read("main page/character/eye-lens.png"))
        cls.bw, cls.bh, cls.ball = read_rgba(read("main page/character/eye-ball.png"))

    def test_eyes_show_through_holes(self):
        # The eye parts are drawn behind the character; the character must be
        # see-through exactly where the eyes are, and solid around them.
        for cx in (100, 160):
            with self.subTest(eye=cx):
                self.assertEqual(alpha_at(self.body, cx, 359), 0)
                self.assertEqual(alpha_at(self.body, cx, 359 + 32), 255)
                self.assertEqual(alpha_at(self.body, cx, 359 - 32), 255)

    def test_eye_white_covers_the_holes(self):
        # eye-ball centred at (130, 359): every see-through pixel of each hole is white behind.
        ox, oy = 130 - self.bw / 2, 359 - self.bh / 2
        for cx in (100, 160):
            for dx in range(-18, 19, 3):
                for dy in range(-22, 23, 3):
                    x, y = cx + dx, 359 + dy
                    if alpha_at(self.body, x, y) == 0:
                        self.assertEqual(alpha_at(self.ball, int(x - ox), int(y - oy)), 255, (x, y))

    def test_pupils_stay_visible_through_the_glance(self):
        # eye-lens starts at (131, 358) and moves to x - 3 and x + 3.
        for shift in (-3, 0, 3):
            ox, oy = 131 + shift - self.lw / 2, 358 - self.lh / 2
            for cx in (100, 160):
                px = cx + shift + 1
                with self.subTest(shift=shift, eye=cx):
                    self.assertEqual(alpha_at(self.body, px, 358), 0)
                    self.assertEqual(alpha_at(self.lens, int(px - ox), int(358 - oy)), 255)


class HandTest(unittest.TestCase):
    def test_fingertip_is_at_the_bottom_left(self):
        w, h, rows = read_rgba(read("laundry scene/hand.png"))
        skin = [(x, y) for y in range(h) for x in range(w)
                if alpha_at(rows, x, y) > 200 and rows[h - 1 - y][4 * x] > 200 and rows[h - 1 - y][4 * x + 2] < 120]
        tip = min(skin, key=lambda p: p[0] + p[1])
        self.assertLess(tip[0], w * 0.3)
        self.assertLess(tip[1], h * 0.3)
        # The hand reaches up and right from there, not back over the target.
        far = max(skin, key=lambda p: p[0] + p[1])
        self.assertGreater(far[0] + far[1], w + h * 0.2)


class ParticleFilesTest(unittest.TestCase):
    def test_definitions_name_pictures_next_to_them(self):
        textures = set()
        for rel in PARTICLES:
            with self.subTest(rel):
                doc = plistlib.loads(read(rel))
                tex = os.path.join(os.path.dirname(rel), doc["textureFileName"])
                self.assertTrue(os.path.isfile(asset(tex)), tex)
                self.assertIn(doc["emitterType"], (0, 1))
                self.assertEqual(doc["blendFuncSource"], 770)
                self.assertIn(doc["blendFuncDestination"], (771, 1))
                if "cloth_stars" in rel:
                    textures.add(doc["textureFileName"])
                    # 400/s for 0.7 s must all be alive at once if need be.
                    self.assertGreaterEqual(doc["maxParticles"], 280)
                    longest = doc["particleLifespan"] + doc["particleLifespanVariance"]
                    self.assertGreaterEqual(0.7 + longest, 1.0)
                    self.assertLessEqual(0.7 + doc["particleLifespan"], 1.6)
                    self.assertLessEqual(0.7 + longest, 2.0)
        self.assertEqual(len(textures), 5, "each sparkle burst has its own picture")


class SoundFilesTest(unittest.TestCase):
    def test_wav_files_are_plain_pcm(self):
        for rel in (s for s in SOUNDS if s.endswith(".wav")):
            with self.subTest(rel):
                data = read(rel)
                self.assertEqual(data[:4] + data[8:12], b"RIFFWAVE")
                with wave.open(asset(rel)) as w:
                    self.assertEqual(w.getframerate(), 44100)
                    self.assertEqual(w.getsampwidth(), 2)
                    seconds = w.getnframes() / w.getframerate()
                self.assertGreaterEqual(seconds, 0.1)
                self.assertLessEqual(seconds, 1.0)

    def test_mp3_files_are_bare_frames(self):
        # No ID3 tag (it could carry dates); the file starts on a frame header.
        for rel in (s for s in SOUNDS if s.endswith(".mp3")):
            with self.subTest(rel):
                data = read(rel)
                self.assertNotEqual(data[:3], b"ID3")
                self.assertEqual(data[0], 0xFF)
                self.assertEqual(data[1] & 0xE0, 0xE0)

    def test_grass_cutter_loops_without_a_jump(self):
        with wave.open(asset("sounds/grasscutter.wav")) as w:
            frames = w.readframes(w.getnframes())
        s = struct.unpack(f"<{len(frames) // 2}h", frames)
        steps = [abs(s[i + 1] - s[i]) for i in range(len(s) - 1)]
        typical = sorted(steps)[int(len(steps) * 0.99)]
        self.assertLessEqual(abs(s[0] - s[-1]), typical)

    @unittest.skipUnless(shutil.which("sox"), "needs sox to decode MP3")
    def test_music_joins_quietly(self):
        # The loop ends in a short break and starts just before the downbeat,
        # so the join is quiet even where the player leaves the MP3 encoder's
        # padding in: no sound is cut off mid-swing.
        raw = subprocess.run(["sox", asset("sounds/mainmusic.mp3"), "-t", "raw", "-e", "signed", "-b", "16", "-c", "1",
                              "-"], check=True, capture_output=True).stdout
        s = struct.unpack(f"<{len(raw) // 2}h", raw)
        lead = next(i for i, v in enumerate(s) if abs(v) > 8)
        tail = next(i for i, v in enumerate(reversed(s)) if abs(v) > 8)
        body = s[lead : len(s) - tail]

        def rms(a):
            return math.sqrt(sum(v * v for v in a) / len(a))

        self.assertLess(rms(body[:88]), 0.05 * rms(body))  # first 2 ms
        self.assertLess(rms(body[-441:]), 0.05 * rms(body))  # last 10 ms

    def test_music_is_a_thirty_second_loop(self):
        # Frame count of the MP3 stream: 1152 samples a frame at 44.1 kHz.
        data = read("sounds/mainmusic.mp3")
        rates = {1: 32, 2: 40, 3: 48, 4: 56, 5: 64, 6: 80, 7: 96, 8: 112, 9: 128, 10: 160, 11: 192, 12: 224, 13: 256}
        pos = frames = 0
        while pos + 4 <= len(data) and data[pos] == 0xFF:
            rate = rates[data[pos + 2] >> 4] * 1000
            pad = (data[pos + 2] >> 1) & 1
            pos += 144 * rate // 44100 + pad
            frames += 1
        self.assertEqual(pos, len(data), "stream is frames only")
        self.assertAlmostEqual(frames * 1152 / 44100, 30.0, delta=0.2)


if __name__ == "__main__":
    unittest.main()


class SharedToolPicturesTest(unittest.TestCase):
    """The tray, tools and shower that the bedroom, the bathroom and the pool area share."""

    BUTTONS = {  # tray-space centres where every room puts them
        "cracks": (38.87, 379), "fungus": (37.18, 306), "dirt": (39.72, 222), "web": (40.56, 142), "paint": (38.87, 60)}

    def test_tray_is_on_the_canvas_when_in_and_off_it_when_out(self):
        w, h = size("bedroom scene/buttons/grid.png")
        self.assertLessEqual(921.97 + w / 2, 960 + 0.5)
        self.assertGreaterEqual(1021.97 - w / 2, 960)
        self.assertTrue(300 - h / 2 >= 0 and 300 + h / 2 <= 640)

    def test_buttons_sit_on_the_tray_apart(self):
        tw, th = size("bedroom scene/buttons/grid.png")
        boxes = []
        for name, (x, y) in self.BUTTONS.items():
            w, h = size(f"bedroom scene/buttons/{name}.png")
            with self.subTest(name):
                self.assertTrue(x - w / 2 >= 0 and x + w / 2 <= tw and y - h / 2 >= 0 and y + h / 2 <= th)
            boxes.append((y - h / 2, y + h / 2))
        boxes.sort()
        for (_, top), (bottom, _) in zip(boxes, boxes[1:]):
            self.assertLess(top, bottom)

    def test_crack_popup_fits_by_the_pool_left_edge(self):
        w, h = size("pool cleaning scene/pop up/crack.png")
        self.assertGreaterEqual(65.83 - w / 2, 0)
        self.assertLessEqual(530 + h / 2, 640)

    def test_tool_tips_lie_inside_their_tools(self):
        for rel, (tx, ty) in {"bedroom scene/dirt/brush.png": (54.37, 27),
                              "bedroom scene/web/brush.png": (94.51, 117)}.items():
            w, h = size(rel)
            with self.subTest(rel):
                self.assertTrue(0 < tx < w and 0 < ty < h)

    def test_dirt_brush_set_over_a_patch_reaches_it(self):
        # A scrub hangs the brush (anchor (0.55, 1)) 270 points above the patch;
        # its bristles must then come down to the patch, not stop above it.
        w, h = size("bedroom scene/dirt/brush.png")
        self.assertGreaterEqual(h, 270 - 10)
        self.assertLessEqual(abs(54.37 - 0.55 * w), 5)  # the tip hangs straight under the hand

    def test_spraying_shower_keeps_its_size(self):
        self.assertEqual(size("bedroom scene/cracks/spray/shower1.png"), size("bedroom scene/cracks/spray/shower2.png"))


class PoolPicturesTest(unittest.TestCase):
    """The pool area's own pictures against where the room places them."""

    def test_every_pool_picture_exists(self):
        rels = ["pool cleaning scene/bg/sky.png", "pool cleaning scene/bg/bg.png", "pool cleaning scene/dirt/dirt.png",
                "pool cleaning scene/pool water/1.png", "pool cleaning scene/pool water/2.png",
                "pool cleaning scene/pool water/waterpipe.png", "pool cleaning scene/water moter/motor.png",
                "pool cleaning scene/water moter/walve.png", "pool cleaning scene/web/1.png",
                "pool cleaning scene/dirt/brush.png", "pool cleaning scene/grass machine/machine.png",
                "pool cleaning scene/grass machine/grass.png", "pool cleaning scene/buttons/grid.png"]
        rels += [f"pool cleaning scene/bg/{i}.png" for i in (1, 2, 3)]
        rels += [f"pool cleaning scene/buttons/{n}.png" for n in ("cracks", "fungus", "dirt", "web", "grass-machine")]
        rels += [f"pool cleaning scene/pop up/{n}.png" for n in ("dirt", "grass", "fungus", "crack")]
        rels += [f"pool cleaning scene/fungus/{i}.png" for i in range(1, 10)]
        rels += [f"pool cleaning scene/mirror cracks/{i}.png" for i in range(1, 5)]
        for rel in rels:
            with self.subTest(rel):
                self.assertTrue(os.path.isfile(asset(rel)))

    def test_tray_is_against_the_left_edge_when_in_and_off_the_canvas_when_out(self):
        w, h = size("pool cleaning scene/buttons/grid.png")
        self.assertGreaterEqual(42.25 - w / 2, 0)
        self.assertLessEqual(42.25 - w / 2, 5)
        self.assertLessEqual(-57.75 + w / 2, 0)
        self.assertTrue(300 - h / 2 >= 0 and 300 + h / 2 <= 640)

    def test_buttons_sit_on_the_tray_apart(self):
        tw, th = size("pool cleaning scene/buttons/grid.png")
        spans = []
        for name, (x, y) in {"cracks": (38.87, 379), "fungus": (37.18, 306), "dirt": (39.72, 222),
                             "web": (40.56, 142), "grass-machine": (38.87, 60)}.items():
            w, h = size(f"pool cleaning scene/buttons/{name}.png")
            with self.subTest(name):
                self.assertTrue(x - w / 2 >= 0 and x + w / 2 <= tw and y - h / 2 >= 0 and y + h / 2 <= th)
                self.assertGreaterEqual(min(w, h), 60, "big enough for a small finger")
            spans.append((y - h / 2, y + h / 2))
        spans.sort()
        for (_, top), (bottom, _) in zip(spans, spans[1:]):
            self.assertLess(top, bottom)

    def test_popups_stand_inside_the_top_left_corner(self):
        for name in ("dirt", "grass", "fungus"):
            w, h = size(f"pool cleaning scene/pop up/{name}.png")
            with self.subTest(name):
                self.assertGreaterEqual(65.83 - w / 2, 0)
                self.assertLessEqual(530 + h / 2, 640)

    def test_water_at_scale_053_covers_the_pool_and_both_layers_match(self):
        w, h = size("pool cleaning scene/pool water/1.png")
        self.assertEqual(size("pool cleaning scene/pool water/2.png"), (w, h))
        self.assertAlmostEqual(w * 0.53, 477, delta=1)
        self.assertAlmostEqual(h * 0.53, 175, delta=1)

    def test_scrubbing_dirt_brush_holds_its_tip_on_the_spot(self):
        # Anchor (0.55, 1), tip (54.37, 27), set 270 above a spot that is 40 x 20.
        w, h = size("pool cleaning scene/dirt/brush.png")
        dx, dy = 54.37 - 0.55 * w, 270 - h + 27
        self.assertTrue(abs(dx) < 20 and abs(dy) < 10, (dx, dy))

    def test_the_pipes_mouth_is_where_the_jet_starts(self):
        w, h = size("pool cleaning scene/pool water/waterpipe.png")
        self.assertAlmostEqual(210.42 + w / 2, 230.42, delta=3)

    def test_the_valve_stands_on_the_canvas(self):
        w, h = size("pool cleaning scene/water moter/walve.png")
        self.assertLessEqual(939.72 + w / 2, 960)
        self.assertGreaterEqual(min(w, h), 40)


class BathroomPicturesTest(unittest.TestCase):
    """The bathroom's own pictures, sized for where the room places them."""

    PICTURES = ["bathroom/bg.png", "bathroom/dirt/dirt.png", "bathroom/rug.png", "bathroom/waste/bin.png",
                "bathroom/waste/cap.png", "bathroom/water layers/1.png", "bathroom/water-for-sink.png",
                "bathroom/water-for-tub.png", "bathroom/tap.png", "bathroom/tap-2.png", "bathroom/pop up/dirt.png",
                "bathroom/pop up/dust.png", "bathroom/pop up/crack.png", "bathroom/animation.png"] + [
        f"bathroom/{family}/{i}.png" for family, n in (("waste", 9), ("cracks", 3), ("paint", 3), ("dust", 3),
                                                          ("things", 5)) for i in range(1, n + 1)]
    WASTE_AT = [(231, 35), (316, 113), (330, 40), (460, 22), (456, 118), (590, 57), (671, 96), (566, 136), (705, 40)]
    BIN_AT = (481, 188)

    def test_every_picture_and_the_flow_sheet_exist(self):
        for rel in self.PICTURES + ["bathroom/animation.plist"]:
            with self.subTest(rel):
                self.assertTrue(os.path.isfile(asset(rel)), rel)
        frames = plistlib.loads(read("bathroom/animation.plist"))["frames"]
        self.assertEqual(sorted(frames), ["t1.png", "t2.png", "t3.png"])

    def test_room_and_overlay_cover_what_they_should(self):
        self.assertEqual(size("bathroom/bg.png"), (960, 640))
        w, h = size("bathroom/dirt/dirt.png")  # centred at (479.15, 107): the floor below the wall
        self.assertTrue(479.15 - w / 2 >= 0 and 479.15 + w / 2 <= 960 and 107 - h / 2 >= 0)

    def test_no_waste_piece_touches_the_bin_before_it_is_carried(self):
        bw, bh = size("bathroom/waste/bin.png")
        bx0, bx1, by0, by1 = self.BIN_AT[0] - bw / 2, self.BIN_AT[0] + bw / 2, self.BIN_AT[1] - bh / 2, self.BIN_AT[1] + bh / 2
        for i, (x, y) in enumerate(self.WASTE_AT, 1):
            w, h = size(f"bathroom/waste/{i}.png")
            with self.subTest(piece=i):
                apart = x + w / 2 < bx0 or x - w / 2 > bx1 or y + h / 2 < by0 or y - h / 2 > by1
                self.assertTrue(apart)

    def test_the_lid_sits_on_the_bin_at_its_hinge(self):
        bw, bh = size("bathroom/waste/bin.png")
        lw, lh = size("bathroom/waste/cap.png")  # anchor (0, 0.5) at (-0.28, 86) in the bin
        self.assertAlmostEqual(lw, bw, delta=4)
        self.assertTrue(bh - 10 <= 86 <= bh)
