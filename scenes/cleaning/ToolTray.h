#pragma once

#include <span>

#include "engine/core/Math.h"
#include "engine/scene/Sprite.h"

// The tool tray of the rooms that have one: it slides in with its buttons,
// each button brings out one tool once, and the tray leaves while that tool
// is in play.
namespace cleaning {

struct Tray {
    engine::Sprite* sprite;
    engine::Vec2 inPoint;   // where it stands open
    engine::Vec2 outPoint;  // where it waits, off the canvas
    bool& open;
};

// One button on the tray (a child of the tray sprite) and the tool it brings out.
struct TrayButton {
    engine::Sprite* button;
    bool& on;
    engine::Sprite* tool;
    bool& ready;
};

// The tray slides in (1 s) and answers at once; or slides out (0.5 s) and
// stops answering. A slide still under way is replaced, so the tray always
// ends where the last call sent it.
void trayIn(const Tray& tray);
void trayOut(const Tray& tray);

// Touch began: while the tray is open (as it is when the touch begins), each
// usable button under `p` (taken in the tray's own space) is used up: pick
// sound, its tool shows and becomes ready, the tray slides out. Returns
// whether a button answered.
bool pickTrayButtons(const Tray& tray, std::span<const TrayButton> buttons, engine::Vec2 p);

bool anyButtonOn(std::span<const TrayButton> buttons);

// After a task: the tray comes back while a button is left (true); false when
// none is left and the room is finished.
bool trayReturn(const Tray& tray, std::span<const TrayButton> buttons);

}  // namespace cleaning
