#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "scenes/common/SceneHelpers.h"

// The cleaning rooms' shared feedback: sounds, the sparkle burst, hint
// hands, task pop-ups and the next button.
namespace cleaning {

// Pop-ups, the next button and pointer hands stand above everything else.
inline constexpr int kTopZ = 22;
inline constexpr int kHintHandZ = 2;

// "Got it": a tool, a tray button or a stray object has been picked up.
void pickSound();
// The reward for a finished task or a delivered object (the screens' one
// sparkle burst, scenes/common).
using ::sparkleBurst;

// Pulses a node's scale between `low` and `high`, 0.4 s each way, for ever.
void pulseForever(engine::Node* node, float low, float high);

// A hidden hint hand pointing at `at` (its fingertip is near the bottom-left
// corner of the picture), pulsing between scales 0.5 and 0.7.
engine::Sprite* makeHintHand(engine::Node* parent, engine::Vec2 at, int tag);

// A hidden sprite standing against the right edge of a room `roomWidth` wide.
engine::Sprite* makeAtRightEdge(engine::Node* parent, const std::string& picture, float roomWidth,
                                float y, int z = kTopZ);
// A task pop-up and the next button of the reception and the bedroom.
engine::Sprite* makePopup(engine::Node* parent, const std::string& picture, float roomWidth);
engine::Sprite* makeNextButton(engine::Node* parent, float roomWidth);

// True (after the click sound) when a touch at `p` presses the next button,
// which only answers while it is shown.
bool pressNextButton(const engine::Sprite* nextButton, engine::Vec2 p);
// Shows the next button when a room with a tool tray is finished.
void showNextButton(engine::Sprite* nextButton);

}  // namespace cleaning
