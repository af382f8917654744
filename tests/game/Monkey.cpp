/*
 * Turns random numbers into gestures and sends them to the runner. Each step draws one gesture,
 * picks its points through somewhere or anyPoint, and sends the events through small wrappers that
 * count them and note which fingers are down. Those notes let a gesture, and settle at the end,
 * lift only what is still held.
 */
#include "Monkey.h"

#include <vector>

#include "engine/runner/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using engine::Vec2;

engine::Vec2 Monkey::anyPoint() {
    // A little beyond the canvas too: fingers slip off the edge.
    std::uniform_real_distribution<float> x(-20, 980), y(-20, 660);
    // Braces evaluate left to right, so x is drawn before y from the generator.
    return {x(rng_), y(rng_)};
}

engine::Vec2 Monkey::somewhere() {
    engine::Scene* scene = runner_.scene();
    // One time in four the visible nodes are passed over, so empty areas get touched too.
    if (!scene || between(0, 3) == 0) return anyPoint();
    std::vector<Vec2> centres;
    scene->forEachInDrawOrder([&](engine::Node& n) {
        if (!n.isVisible() || n.getContentSize().width <= 0) return;
        const engine::Size cs = n.getContentSize();
        centres.push_back(n.convertToWorldSpace({cs.width / 2, cs.height / 2}));
    });
    if (centres.empty()) return anyPoint();
    // The range includes both ends, hence the minus one; the list is not empty here.
    return centres[static_cast<std::size_t>(between(0, static_cast<int>(centres.size()) - 1))];
}

void Monkey::down(Vec2 p, int id) {
    runner_.down(p.x, p.y, id);
    held_[id] = true;
    ++events_;
}
void Monkey::move(Vec2 p, int id) {
    runner_.move(p.x, p.y, id);
    ++events_;
}
void Monkey::up(Vec2 p, int id) {
    runner_.up(p.x, p.y, id);
    held_[id] = false;
    ++events_;
}
void Monkey::cancel(Vec2 p, int id) {
    runner_.cancel(p.x, p.y, id);
    held_[id] = false;
    ++events_;
}

void Monkey::step() {
    // The thresholds are cumulative percentages: 25 tap, 25 drag, 5 long hold, 10 two fingers, 3
    // back key, 4 background, 23 wait and 5 long wait.
    const int pick = between(0, 99);
    if (pick < 25) {
        last_ = "tap";
        const Vec2 p = somewhere();
        down(p, 0);
        frames(between(0, 2));
        up(p, 0);
    } else if (pick < 50) {
        last_ = "drag";
        const Vec2 from = somewhere(), to = between(0, 1) ? somewhere() : anyPoint();
        const int steps = between(1, 24);
        down(from, 0);
        for (int i = 1; i <= steps; ++i) {
            frames(between(0, 1));
            // Runs up to exactly 1, so the last move lands on the target; with 4 steps the moves
            // fall at 0.25, 0.5, 0.75 and 1.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            move(from + (to - from) * t, 0);
        }
        // Now and then the end of the touch is lost (the next down on this finger
        // must cancel it first), or the touch is cancelled.
        const int end = between(0, 19);
        // Of 20 draws, one loses the end, three cancel and sixteen lift. Clearing the flag without
        // sending anything keeps settle from lifting this finger later.
        if (end == 0) {
            held_[0] = false;
        } else if (end < 4) {
            cancel(to, 0);
        } else {
            up(to, 0);
        }
    } else if (pick < 55) {
        last_ = "long hold";
        const Vec2 p = somewhere();
        down(p, 0);
        frames(between(30, 240));
        up(p, 0);
    } else if (pick < 65) {
        last_ = "two fingers";
        const Vec2 a = somewhere(), b = somewhere();
        down(a, 0);
        frames(between(0, 1));
        down(b, 1);
        for (int i = 0, n = between(1, 8); i < n; ++i) {
            move(anyPoint(), between(0, 1));
            frames(between(0, 1));
        }
        if (between(0, 1)) {
            up(b, 1);
            up(a, 0);
        } else {
            cancel(a, 0);
            up(b, 1);
        }
    } else if (pick < 68) {
        last_ = "back key";
        runner_.keyReleased(engine::KeyCode::Back);
        ++events_;
    } else if (pick < 72) {
        last_ = "background";
        // At any moment, also with a finger down.
        if (between(0, 3) == 0) down(somewhere(), 2);
        runner_.background();
        background_ = true;
        ++events_;
        frames(between(0, 30));
        // Finger 2 is used only in this gesture. If it is cancelled here, its flag is cleared and
        // the lift after the return is skipped.
        if (held_[2] && between(0, 1)) cancel(anyPoint(), 2);
        runner_.foreground();
        background_ = false;
        ++events_;
        if (held_[2]) up(anyPoint(), 2);
    } else if (pick < 95) {
        last_ = "wait";
        frames(between(1, 20));
    } else {
        last_ = "long wait";
        // Long enough for falls to land and the loading countdown to run out.
        frames(between(60, 800));
    }
}

void Monkey::settle() {
    // Lifts come before the return to the foreground, and go through up so that they are counted.
    for (int id = 0; id < 3; ++id)
        if (held_[id]) up(anyPoint(), id);
    if (background_) runner_.foreground();
    background_ = false;
}
