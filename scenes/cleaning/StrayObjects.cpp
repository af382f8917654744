/*
 * Carries misplaced sprites to their home places over the three phases of a touch. pickStray sets
 * the held pointer and the carrying flag, carryStray acts only while both are set, and
 * releaseStray ends the carry or lets it go on. The group is passed const, but its references
 * write straight to the caller's lists, pointers and flag.
 */
#include "scenes/cleaning/StrayObjects.h"

#include "scenes/cleaning/Cues.h"

using namespace engine;

namespace cleaning {

Sprite* pickStray(const StrayGroup& group, Vec2 p, Walk walk) {
    Sprite* picked = nullptr;
    for (std::size_t i = 0; i < group.objects.size(); ++i) {
        Sprite* object = group.objects[i];
        if (!object->getBoundingBox().containsPoint(p)) continue;
        pickSound();
        picked = object;
        group.held = object;
        group.carrying = true;
        if (group.hands && group.heldHand && i < group.hands->size()) {
            *group.heldHand = (*group.hands)[i];
            (*group.heldHand)->setVisible(true);
        }
        if (walk == Walk::StopAtFirstHit) break;
    }
    return picked;
}

bool carryStray(const StrayGroup& group, Vec2 p, ParticleSystem* sparkles) {
    Sprite* object = group.held;
    if (!object || !group.carrying) return false;
    object->setPosition(p);
    const Rect box = object->getBoundingBox();
    for (Sprite* place : group.places) {
        // A visible place is already filled, so places that share a tag are filled one delivery at
        // a time.
        if (place->isVisible() || place->getTag() != object->getTag()) continue;
        if (!place->getBoundingBox().intersectsRect(box)) continue;
        sparkleBurst(sparkles);
        place->setVisible(true);
        group.carrying = false;
        // Keeps the sprite alive between leaving the list and leaving the scene, whichever held it
        // last.
        const Ref<Sprite> keep(object);
        group.objects.eraseObject(object);
        object->removeFromParent();
        group.held = nullptr;
        if (group.hands && group.heldHand && *group.heldHand) {
            const Ref<Sprite> keepHand(*group.heldHand);
            // The hand leaves along with its object, so the remaining hands and objects keep
            // matching indexes for the next pick.
            group.hands->eraseObject(*group.heldHand);
            (*group.heldHand)->removeFromParent();
            *group.heldHand = nullptr;
        }
        if (group.pointerHand) group.pointerHand->setVisible(false);
        return true;
    }
    return false;
}

void releaseStray(const StrayGroup& group, std::span<const Vec2> floorByTag, OnRelease how) {
    Sprite* object = group.held;
    if (!object || !group.carrying) return;
    if (how != OnRelease::SnapBackKeepCarrying) group.carrying = false;
    if (how == OnRelease::DropWhereLetGo) return;
    const int tag = object->getTag();
    // Tag 3 goes back to floorByTag[2]; a tag below 1 or past the end leaves the object where it
    // was let go.
    if (tag >= 1 && static_cast<std::size_t>(tag) <= floorByTag.size())
        object->setPosition(floorByTag[static_cast<std::size_t>(tag - 1)]);
    if (group.hands)
        for (Sprite* hand : *group.hands) hand->setVisible(false);
}

}  // namespace cleaning
