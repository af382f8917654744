#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteList.h"
#include "platform/headless/Runner.h"
#include "scenes/cleaning/Tools.h"

// What the cleaning rooms' tests share: looking at a room's lists and effect,
// and the touches that reach a mark with a tool.
namespace cleaningtest {

// The list's sprites, held so they can be looked at after they have left it.
inline std::vector<engine::Ref<engine::Sprite>> snapshot(const engine::SpriteList& list) {
    std::vector<engine::Ref<engine::Sprite>> out;
    for (engine::Sprite* s : list) out.emplace_back(s);
    return out;
}

inline engine::Vec2 centre(const engine::Rect& r) {
    return {r.midX(), r.midY()};
}

// The room's sparkle effect, found by its name.
inline engine::ParticleSystem* findSparkles(const engine::Node* room) {
    for (const auto& child : room->getChildren())
        if (child->getName() == "sparkles")
            return dynamic_cast<engine::ParticleSystem*>(child.get());
    return nullptr;
}

// A point of `s`'s box where `taken` is false (no other touch target), so a
// touch there reaches `s` alone; a test failure when there is none.
inline engine::Vec2 clearPointOf(const engine::Sprite* s,
                                 const std::function<bool(engine::Vec2)>& taken) {
    const engine::Rect box = s->getBoundingBox();
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const engine::Vec2 p{
                box.minX() + box.size.width * (0.1f + 0.1f * static_cast<float>(i)),
                box.minY() + box.size.height * (0.1f + 0.1f * static_cast<float>(j))};
            if (!taken(p)) return p;
        }
    ADD_FAILURE() << s->getName() << " has no point of its own";
    return centre(box);
}

// Whether `p` lies in the box of a sprite of `lists` other than `s`.
inline bool inAnotherBox(const engine::Sprite* s,
                         std::initializer_list<const engine::SpriteList*> lists, engine::Vec2 p) {
    for (const engine::SpriteList* list : lists)
        for (const engine::Sprite* other : *list)
            if (other != s && other->getBoundingBox().containsPoint(p)) return true;
    return false;
}

// Where the finger must take a held tool for its tip to land on `target`.
inline engine::Vec2 fingerForTip(const cleaning::Tool& tool, engine::Vec2 target) {
    return target - (cleaning::tipPoint(tool) - tool.sprite->getPosition());
}

// Picks a rub-out brush and rubs it to and fro over `mark` for `moves` moves,
// then lets go there.
inline void rubOver(headless::Runner& runner, const engine::Sprite* brush, engine::Vec2 mark,
                    int moves) {
    const engine::Vec2 grip = centre(brush->getBoundingBox());
    runner.down(grip.x, grip.y);
    for (int i = 0; i < moves; ++i) runner.move(mark.x + (i % 2 ? 6.0f : -6.0f), mark.y);
    runner.up(mark.x, mark.y);
}

// Rubs each mark of `marks` in turn with `brush`, `moves` moves each.
inline void rubEach(headless::Runner& runner, const engine::Sprite* brush,
                    const engine::SpriteList& marks, int moves = 56) {
    for (const engine::Ref<engine::Sprite>& mark : snapshot(marks))
        rubOver(runner, brush, mark->getPosition(), moves);
}

// Takes the web brush's tip onto each of the two cobwebs in turn (the visible
// one first), waiting `sweep` seconds for each scrub to end.
inline void scrubBothWebs(headless::Runner& runner, const cleaning::Tool& webBrush,
                          const engine::Sprite* web1, const engine::Sprite* web2, double sweep) {
    for (int n = 0; n < 2; ++n) {
        const engine::Sprite* web = web1->isVisible() ? web1 : web2;
        const engine::Vec2 from = centre(webBrush.sprite->getBoundingBox());
        const engine::Vec2 to = fingerForTip(webBrush, web->getPosition());
        runner.drag(from.x, from.y, to.x, to.y, 4);
        runner.advance(sweep);
    }
}

// The names of `parent`'s children in drawing order: by z-order, then in the
// order they were added.
inline std::vector<std::string> childNames(const engine::Node* parent) {
    std::vector<std::string> names;
    for (const auto& child : parent->getChildren()) names.push_back(child->getName());
    return names;
}

// Appends the names of a list's entries, LIST[1] to LIST[count].
inline void appendNumbered(std::vector<std::string>& names, const std::string& list, int count) {
    for (int i = 1; i <= count; ++i) names.push_back(list + "[" + std::to_string(i) + "]");
}

// How a layout row says a node looks at set-up; a row that gives nothing
// keeps these.
struct Looks {
    float rotation = 0;
    engine::Vec2 scale{1, 1};
    engine::Vec2 anchor{0.5f, 0.5f};
    std::uint8_t opacity = 255;
    bool pulses = false;  // its scale moves from the first frame
    bool effect = false;  // a particle effect: no picture's anchor or opacity
};

// Every child of `room` looks as `given` says, or as a row that gives
// nothing; only those for which `tagged` holds carry a tag.
inline void expectLooks(const engine::Node* room, const std::map<std::string, Looks>& given,
                        const std::function<bool(const std::string&)>& tagged) {
    for (const auto& child : room->getChildren()) {
        const std::string& name = child->getName();
        SCOPED_TRACE(name);
        const auto it = given.find(name);
        const Looks looks = it == given.end() ? Looks{} : it->second;
        EXPECT_FLOAT_EQ(child->getRotation(), looks.rotation);
        if (!looks.pulses) {
            EXPECT_FLOAT_EQ(child->getScaleX(), looks.scale.x);
            EXPECT_FLOAT_EQ(child->getScaleY(), looks.scale.y);
        }
        if (!looks.effect) {
            EXPECT_EQ(child->getAnchorPoint(), looks.anchor);
            EXPECT_EQ(child->getOpacity(), looks.opacity);
        }
        if (!tagged(name)) {
            EXPECT_EQ(child->getTag(), engine::Node::kInvalidTag);
        }
    }
}

// A sprite as a room's layout makes it: its name, picture, z-order, tag,
// visibility, anchor, scale and rotation (at full opacity).
struct Look {
    std::string name, picture;
    int z = 0;
    int tag = engine::Node::kInvalidTag;
    bool shown = true;
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 scale{1, 1};
    float rotation = 0;
};

// The sprite children of `parent`, in drawing order (z-order, then order of
// making), look as `made` says, `made` being in the order of making.
inline void expectSpritesMadeAs(const engine::Node* parent, std::vector<Look> made) {
    std::stable_sort(made.begin(), made.end(),
                     [](const Look& a, const Look& b) { return a.z < b.z; });
    std::vector<const engine::Sprite*> sprites;
    for (const auto& child : parent->getChildren())
        if (auto* s = dynamic_cast<const engine::Sprite*>(child.get())) sprites.push_back(s);
    ASSERT_EQ(sprites.size(), made.size()) << parent->getName();
    for (std::size_t i = 0; i < made.size(); ++i) {
        const engine::Sprite* s = sprites[i];
        const Look& m = made[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(s->getName(), m.name) << "drawn in place " << i;
        EXPECT_EQ(s->pictureName(), m.picture);
        EXPECT_EQ(s->getLocalZOrder(), m.z);
        EXPECT_EQ(s->getTag(), m.tag);
        EXPECT_EQ(s->isVisible(), m.shown);
        EXPECT_EQ(s->getAnchorPoint(), m.anchor);
        // Pulsing hands have begun to pulse by the first frame.
        EXPECT_NEAR(s->getScaleX(), m.scale.x, 0.02f);
        EXPECT_NEAR(s->getScaleY(), m.scale.y, 0.02f);
        EXPECT_FLOAT_EQ(s->getRotation(), m.rotation);
        EXPECT_EQ(s->getOpacity(), 255);
    }
}

}  // namespace cleaningtest
