#pragma once

#include <functional>
#include <optional>
#include <span>

#include "engine/core/Math.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteList.h"

// Cleaning tools and the marks they remove. A tool's tag is its hold state
// (kHeld: it follows the finger; kAtRest: put down); its ready flag, a member
// of the room, says whether a touch may pick it. Tools and marks are children
// of the same room layer, so their boxes are compared in one space.
namespace cleaning {

inline constexpr int kAtRest = 0;
inline constexpr int kHeld = 1;
// A cobweb whose scrub has started.
inline constexpr int kScrubbedWeb = 2;

// How far a rubbed mark fades per move event, and the opacity at which it
// counts as clean: from 255, fifty rubs.
inline constexpr std::uint8_t kRubStep = 5;
// A scrubbing dirt brush hangs this far above the patch's centre.
inline constexpr float kScrubLift = 270;

// One tool of a room, by the room's own members.
struct Tool {
    engine::Sprite* sprite;
    engine::Sprite* popup;  // its task pop-up
    bool& ready;
    engine::Sprite* tip = nullptr;  // scrub tools: the hidden contact point, a child
};

// Whether a dirt-brush scrub walk ends at the first patch or goes on over the
// later patches, matched against the tip at the brush's new place.
enum class ScrubWalk { StopAtFirstHit, WalkOn };

// Where the tool's tip is, in the room's space.
engine::Vec2 tipPoint(const Tool& tool);

// Touch began: a ready tool under `p` is picked (pick sound, tag kHeld, its
// pop-up shown, raised to `raiseToZ` if given). A slide-in still under way
// stops, so the tool stays with the finger. Picking a held tool again only
// repeats the sound and the pop-up.
bool pickTool(const Tool& tool, engine::Vec2 p, std::optional<int> raiseToZ = std::nullopt);

// Touch moved: a held tool moves to the finger. Returns whether it is held.
bool followFinger(engine::Sprite* tool, engine::Vec2 p);

// Rub-out: every mark the tool's box meets hides the pop-up and loses
// kRubStep opacity; a mark that is down to kRubStep leaves the list (it stays
// in the scene, nearly clear).
void rubOut(const Tool& tool, engine::SpriteList& marks);

// Wipe-off: the first mark the tool's box meets leaves its list and the scene
// at once. Returns whether a mark went.
bool wipeOff(const Tool& tool, engine::SpriteList& marks);

// Dirt-brush scrub: a patch whose box holds the tip starts a scrub: the
// pop-up hides, the brush is put down (not ready), `onStart` is told the
// patch, the brush hangs kScrubLift above the patch and rocks to 10 and -10
// degrees (0.5 s each), then `done` runs. `onStart` may take the patch off the
// list; the walk then passes over the patch that moved into its slot. Returns
// whether a scrub started.
bool scrubDirt(const Tool& brush, engine::SpriteList& patches, ScrubWalk walk,
               const std::function<void(engine::Sprite*)>& onStart,
               const std::function<void()>& done);

// A cobweb and the two points the web brush sweeps between while scrubbing it.
struct Cobweb {
    engine::Sprite* web;
    engine::Vec2 a, b;
};

// Web-brush scrub: each visible cobweb, in order, whose box holds the tip is
// tagged kScrubbedWeb; the pop-up hides, the brush is put down (not ready) at
// A and sweeps B, A, B, A (0.5 s each), then `done` runs. Returns whether a
// scrub started.
bool scrubWebs(const Tool& brush, std::span<const Cobweb> webs, const std::function<void()>& done);

// End of a web scrub: hides every scrubbed cobweb; true when all are scrubbed.
bool hideScrubbedWebs(std::span<engine::Sprite* const> webs);

// The shower's two looks and the water it shows on a crack. The room names
// the pictures, which come with its own art.
struct ShowerRig {
    engine::Sprite* water;
    const char* restingPicture;
    const char* sprayingPicture;
};

// Spray: at the first crack the shower's box meets (the walk ends there): the
// pop-up hides, the shower sound plays, the shower is put down (not ready) 50
// left of and 20 below the crack with its spraying picture, the water shows
// on the crack, the crack is remembered in `sprayed`, and `done` runs 0.5 s
// later. Returns whether a spray started.
bool sprayCrack(const Tool& shower, const ShowerRig& rig, engine::SpriteList& cracks,
                engine::Sprite*& sprayed, const std::function<void()>& done);
// End of a spray: the shower's resting picture again and the water hidden.
void endSpray(engine::Sprite* shower, const ShowerRig& rig);

// Takes a cleaned mark off its list and out of the scene and clears the
// pointer that remembered it; nothing happens (false) when there is none.
bool removeMark(engine::SpriteList& marks, engine::Sprite*& mark);

// The tool moves in to its place in 1 s.
void slideIn(engine::Sprite* tool, engine::Vec2 to);
// The tool leaves for good: to x 1100 (off the canvas) at its height, in 1 s.
void toolExit(engine::Sprite* tool);
// A task is finished when `done`: the tool is no longer ready and makes its
// exit. Returns `done`.
bool retireWhenDone(const Tool& tool, bool done);
// Touch ended, for rub-out and wipe-off tools: a ready tool is put down where
// it is; returns true when its list is empty (the tool has then retired).
bool putDown(const Tool& tool, const engine::SpriteList& marks);

}  // namespace cleaning
