/*
 * Moves cleaning tools with the finger and removes the marks they touch. pickTool tags a ready
 * tool as held and followFinger moves it; the rub, wipe, scrub and spray functions then look for
 * marks at its new place. None of those tests the tag, so the caller must know the tool is held.
 * Scrubs and sprays clear the ready flag and finish through the caller's callback, which has to
 * set it again for another pick, while rubbing and wiping end in putDown.
 */
#include "scenes/cleaning/Tools.h"

#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runner/Director.h"
#include "scenes/cleaning/Cues.h"

using namespace engine;

namespace cleaning {

namespace {

constexpr float kScrubSwing = 10;
constexpr float kScrubHalf = 0.5f;
constexpr float kSprayTime = 0.5f;
constexpr Vec2 kSprayOffset{-50, -20};
constexpr float kExitX = 1100;
constexpr float kSlideTime = 1;

void hidePopup(const Tool& tool) {
    if (tool.popup) tool.popup->setVisible(false);
}

// The tool stops being held and cannot be picked until its callback has run.
void setDown(const Tool& tool) {
    hidePopup(tool);
    tool.sprite->setTag(kAtRest);
    // With the tag at rest followFinger ignores drags, and with ready false pickTool refuses
    // touches, so neither disturbs the actions about to run.
    tool.ready = false;
}

bool meets(const Sprite* a, const Sprite* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

}  // namespace

// The tip's position is in the tool's own space, so the conversion takes in the tool's place and
// rotation. The result is in world space but is compared with boxes in the room layer's space, so
// the two must coincide.
Vec2 tipPoint(const Tool& tool) {
    return tool.sprite->convertToWorldSpace(tool.tip->getPosition());
}

bool pickTool(const Tool& tool, Vec2 p, std::optional<int> raiseToZ) {
    if (!tool.ready || !tool.sprite->getBoundingBox().containsPoint(p)) return false;
    pickSound();
    tool.sprite->stopAllActions();
    tool.sprite->setTag(kHeld);
    if (raiseToZ) tool.sprite->setLocalZOrder(*raiseToZ);
    if (tool.popup) tool.popup->setVisible(true);
    return true;
}

bool followFinger(Sprite* tool, Vec2 p) {
    if (tool->getTag() != kHeld) return false;
    tool->setPosition(p);
    return true;
}

void rubOut(const Tool& tool, SpriteList& marks) {
    // The index moves on only when the mark stays; after an erase the next mark has slid into the
    // same slot.
    for (std::size_t i = 0; i < marks.size();) {
        Sprite* mark = marks[i];
        if (!meets(mark, tool.sprite)) {
            ++i;
            continue;
        }
        hidePopup(tool);
        const std::uint8_t o = mark->getOpacity();
        // A mark that does not start on a multiple of the step still ends at 0, not wrapped round.
        if (o != 0) mark->setOpacity(o > kRubStep ? static_cast<std::uint8_t>(o - kRubStep) : 0);
        // The test uses the opacity after fading: a mark at 12 goes to 7 and stays, then to 2 and
        // leaves the list.
        if (mark->getOpacity() <= kRubStep)
            marks.eraseObject(mark);
        else
            ++i;
    }
}

bool wipeOff(const Tool& tool, SpriteList& marks) {
    for (Sprite* mark : marks) {
        if (!meets(mark, tool.sprite)) continue;
        hidePopup(tool);
        Sprite* gone = mark;
        removeMark(marks, gone);
        // Returning here matters, as the erase has changed the list this loop is walking.
        return true;
    }
    return false;
}

bool scrubDirt(const Tool& brush, SpriteList& patches, ScrubWalk walk,
               const std::function<void(Sprite*)>& onStart, const std::function<void()>& done) {
    bool started = false;
    for (std::size_t i = 0; i < patches.size(); ++i) {
        // Holds the patch, because onStart may remove it and its position is still read
        // afterwards.
        const Ref<Sprite> patch(patches[i]);
        if (!patch->getBoundingBox().containsPoint(tipPoint(brush))) continue;
        started = true;
        setDown(brush);
        onStart(patch);
        // A patch at (300, 100) puts the brush at (300, 370), which brings the tip below it down
        // to the dirt.
        brush.sprite->setPosition(patch->getPosition() + Vec2{0, kScrubLift});
        brush.sprite->runAction(Sequence::create({
            RotateTo::create(kScrubHalf, kScrubSwing),
            RotateTo::create(kScrubHalf, -kScrubSwing),
            CallFunc::create(done),
        }));
        if (walk == ScrubWalk::StopAtFirstHit) break;
    }
    return started;
}

bool scrubWebs(const Tool& brush, std::span<const Cobweb> webs, const std::function<void()>& done) {
    bool started = false;
    for (const Cobweb& c : webs) {
        // Hidden cobwebs are already done and must not start another scrub. The tip is worked out
        // anew for each cobweb, since a hit moves the brush.
        if (!c.web->isVisible() || !c.web->getBoundingBox().containsPoint(tipPoint(brush)))
            continue;
        started = true;
        c.web->setTag(kScrubbedWeb);
        setDown(brush);
        brush.sprite->setPosition(c.a);
        brush.sprite->runAction(Sequence::create({
            MoveTo::create(kScrubHalf, c.b),
            MoveTo::create(kScrubHalf, c.a),
            MoveTo::create(kScrubHalf, c.b),
            MoveTo::create(kScrubHalf, c.a),
            CallFunc::create(done),
        }));
    }
    return started;
}

// The scrubbed tag stays on a hidden cobweb, so progress adds up over several scrubs: with two
// cobwebs the first scrub gives false and the second true. An empty span gives true.
bool hideScrubbedWebs(std::span<Sprite* const> webs) {
    bool all = true;
    for (Sprite* web : webs) {
        if (web->getTag() == kScrubbedWeb)
            web->setVisible(false);
        else
            all = false;
    }
    return all;
}

bool sprayCrack(const Tool& shower, const ShowerRig& rig, SpriteList& cracks, Sprite*& sprayed,
                const std::function<void()>& done) {
    for (Sprite* crack : cracks) {
        if (!meets(crack, shower.sprite)) continue;
        Director::current()->audio().playEffect("sounds/shower.wav");
        setDown(shower);
        shower.sprite->setPosition(crack->getPosition() + kSprayOffset);
        shower.sprite->setTexture(rig.sprayingPicture);
        rig.water->setPosition(crack->getPosition());
        rig.water->setVisible(true);
        // The crack stays in its list and in the scene during the spray; this pointer lets the
        // caller pass it to removeMark when the callback runs.
        sprayed = crack;
        shower.sprite->runAction(
            Sequence::create({DelayTime::create(kSprayTime), CallFunc::create(done)}));
        return true;
    }
    return false;
}

// Only the looks are reset here; making the shower ready and removing the crack are left to the
// caller.
void endSpray(Sprite* shower, const ShowerRig& rig) {
    shower->setTexture(rig.restingPicture);
    rig.water->setVisible(false);
}

// The pointer must not be a slot inside the list itself, since the erase shifts the slots before
// the pointer is used again. The local reference keeps the sprite alive until it has left the
// scene.
bool removeMark(SpriteList& marks, Sprite*& mark) {
    if (!mark) return false;
    const Ref<Sprite> keep(mark);
    marks.eraseObject(mark);
    mark->removeFromParent();
    mark = nullptr;
    return true;
}

void slideIn(Sprite* tool, Vec2 to) {
    tool->runAction(MoveTo::create(kSlideTime, to));
}

void toolExit(Sprite* tool) {
    tool->runAction(MoveTo::create(kSlideTime, {kExitX, tool->getPositionY()}));
}

bool retireWhenDone(const Tool& tool, bool done) {
    if (done) {
        // Cleared before the exit starts, so a touch cannot catch the tool as it slides away.
        tool.ready = false;
        toolExit(tool.sprite);
    }
    return done;
}

// A retired tool is no longer ready, so later touches return false and the caller sees the task
// finish once. The tag is not tested, so a ready tool with an empty list retires at any touch end.
bool putDown(const Tool& tool, const SpriteList& marks) {
    if (!tool.ready) return false;
    tool.sprite->setTag(kAtRest);
    return retireWhenDone(tool, marks.empty());
}

}  // namespace cleaning
