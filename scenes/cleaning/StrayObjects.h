#pragma once

#include <span>

#include "engine/core/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteList.h"

// Stray objects: sprites lying in the wrong place, each paired by its tag
// (1..N) with a hidden home place, and in a hinted group with a hint hand at
// the same list index. A room keeps the lists, the held pointers and the carry
// flag as its own members; a StrayGroup only names them for the rules below.
namespace cleaning {

struct StrayGroup {
    engine::SpriteList& objects;
    engine::SpriteList& places;
    engine::Sprite*& held;
    bool& carrying;
    // A hinted group: one hand per object, in the same order.
    engine::SpriteList* hands = nullptr;
    engine::Sprite** heldHand = nullptr;
    // A group served by one pointer hand, hidden on delivery.
    engine::Sprite* pointerHand = nullptr;
};

// Whether the pick walk ends at the first object under the finger or goes on,
// so that every object under it is picked in turn and the last one is carried.
enum class Walk { StopAtFirstHit, WalkOn };

// Touch began: picks the object(s) of the group under `p` (pick sound each);
// in a hinted group shows the hand of each. Returns the object now carried,
// or null when nothing was under the finger.
engine::Sprite* pickStray(const StrayGroup& group, engine::Vec2 p, Walk walk);

// Touch moved: the carried object follows the finger to `p` and is delivered
// to the first hidden home place of its own tag that it overlaps: sparkle
// burst, the place shows, and the object (and its hand) leave their lists and
// the scene. Returns whether it was delivered.
bool carryStray(const StrayGroup& group, engine::Vec2 p, engine::ParticleSystem* sparkles);

// What a room does with a carried object when the finger lifts.
enum class OnRelease {
    SnapBackAndDrop,       // back to its floor place, no longer carried
    SnapBackKeepCarrying,  // back to its floor place, still following later drags
    DropWhereLetGo,        // stays where it is, no longer carried
};

// Touch ended. `floorByTag[tag - 1]` is the object's floor place. Snapping
// back hides every hand of a hinted group.
void releaseStray(const StrayGroup& group, std::span<const engine::Vec2> floorByTag, OnRelease how);

}  // namespace cleaning
