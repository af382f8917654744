/*
 * Slides a tray of tool buttons in and out and spends each button once. Picking a button clears
 * its on flag, readies its tool and sends the tray away; after the task, trayReturn brings the
 * tray back only if some on flag is still set. The flags belong to the caller and are written
 * through references.
 */
#include "scenes/cleaning/ToolTray.h"

#include "engine/actions/Action.h"
#include "scenes/cleaning/Cues.h"

using namespace engine;

namespace cleaning {

namespace {
void slideTray(const Tray& tray, Vec2 to, float seconds, bool open) {
    tray.sprite->stopAllActions();
    tray.sprite->runAction(Sequence::create({MoveTo::create(seconds, to)}));
    tray.open = open;
}
}  // namespace

void trayIn(const Tray& tray) {
    slideTray(tray, tray.inPoint, 1, true);
}

void trayOut(const Tray& tray) {
    slideTray(tray, tray.outPoint, 0.5f, false);
}

bool pickTrayButtons(const Tray& tray, std::span<const TrayButton> buttons, Vec2 p) {
    if (!tray.open) return false;
    const Vec2 local = tray.sprite->convertToNodeSpace(p);
    bool picked = false;
    // The open flag is tested once above, so the trayOut inside the loop does not stop an
    // overlapping second button from answering the same touch.
    for (const TrayButton& b : buttons) {
        if (!b.on || !b.button->getBoundingBox().containsPoint(local)) continue;
        pickSound();
        b.on = false;
        b.tool->setVisible(true);
        b.ready = true;
        trayOut(tray);
        picked = true;
    }
    return picked;
}

bool anyButtonOn(std::span<const TrayButton> buttons) {
    for (const TrayButton& b : buttons)
        if (b.on) return true;
    return false;
}

bool trayReturn(const Tray& tray, std::span<const TrayButton> buttons) {
    if (!anyButtonOn(buttons)) return false;
    trayIn(tray);
    return true;
}

}  // namespace cleaning
