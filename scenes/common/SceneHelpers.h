#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// Small pieces that several screens build with.

// A sprite of `picture` at `at` (in the parent's space), added to `parent` at
// z-order `z`; named when `name` is given, so the headless player reports it.
engine::Sprite* place(engine::Node* parent, const std::string& picture, engine::Vec2 at, int z,
                      const char* name = nullptr);

// The reward for a finished task: the sparkle sound once and the screen's
// sparkle effect restarted from its beginning.
void sparkleBurst(engine::ParticleSystem* sparkles);

// A character's two mouths taking turns on a 5 s timer: the lips on odd
// calls, the smile on even ones. A screen with such a character derives from
// this as well as from its frame, sets `lips` and `smile` and starts the timer.
class ChangingMouth {
  public:
    // The mouth timer; `elapsed` (the time since the last call) is not used.
    void setCustomerLipsVisibility(float elapsed);

    engine::Sprite* lips = nullptr;
    engine::Sprite* smile = nullptr;
    int mouthTicks = 0;

  protected:
    // Counts from 0 again and calls setCustomerLipsVisibility every 5 s on
    // `owner`'s timers (the screen's layer).
    void startMouthTimer(engine::Node* owner);
};
