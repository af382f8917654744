// The two helpers every room shares: the sparkle effect's choice of file and
// set-up, and the frame-animation maker's frame names and timing.
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/actions/Action.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "scenes/cleaning/ReceptionScene.h"
#include "scenes/dressup/DressupScene.h"

namespace {

// Looks at the layer's direct children alone, in list order, and hands back the first particle
// system, or null if there is none. The layer still owns the effect, so the pointer must not be
// used after its scene is gone.
engine::ParticleSystem* sparklesOf(const engine::Node* layer) {
    for (const auto& child : layer->getChildren())
        if (auto* ps = dynamic_cast<engine::ParticleSystem*>(child.get())) return ps;
    return nullptr;
}

struct SparkleCase {
    const char* scene;
    engine::Scene* (*make)();
    engine::Vec2 at;
};

// Each seed's first draw decides the file: n = r x 100 truncated, file (n mod 5) + 1.
TEST(Sparkles, TheFirstDrawPicksOneOfFiveFilesAndTheEffectWaitsStopped) {
    const SparkleCase cases[] = {
        {"ReceptionScene", ReceptionScene::createScene, {480, 320}},
        {"DressupScene", DressupScene::createScene, {425, 312}},
    };
    for (const SparkleCase& c : cases) {
        SCOPED_TRACE(c.scene);
        std::set<int> picked;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(seed);
            headless::Runner runner(GameFixture::options(seed));
            // The probe is declared by value, so drawing from it leaves the director's own
            // generator where it was. It has to be taken before the scene is made, because making
            // the scene uses up the draw that the probe predicts.
            engine::Random probe = runner.director().random();
            // A draw of 0.375 gives 37.5, cut to n = 37; 37 mod 5 is 2, so index is 3 and the file
            // ends in cloth_stars3.plist.
            const int n = static_cast<int>(probe.uniform01() * 100);
            const int index = n % 5 + 1;
            picked.insert(index);

            runner.run(c.make());
            const engine::ParticleSystem* ps =
                sparklesOf(runner.director().getRunningScene()->getChildren().front().get());
            ASSERT_NE(ps, nullptr);
            EXPECT_EQ(ps->definition(),
                      "NatureParticle/cloth_stars" + std::to_string(index) + ".plist");
            EXPECT_FALSE(runner.log().contains("particle definition")) << "the file loads";
            EXPECT_EQ(ps->getPosition(), c.at);
            EXPECT_EQ(ps->getLocalZOrder(), 20);
            EXPECT_EQ(ps->getEmissionRate(), 400);
            EXPECT_FLOAT_EQ(ps->getDuration(), 0.7f);
            EXPECT_FALSE(ps->isBlendAdditive());
            EXPECT_FALSE(ps->isActive());
        }
        // The set is filled anew for each scene. Forty seeds must reach all five files, so a
        // choice stuck on some of them fails here even if each single seed agrees with the probe.
        EXPECT_EQ(picked, (std::set<int>{1, 2, 3, 4, 5})) << "every look turns up";
    }
}

TEST(Sparkles, NothingShowsUntilTheSceneRestartsTheEffect) {
    headless::Runner runner(GameFixture::options());
    runner.run(ReceptionScene::createScene());
    engine::ParticleSystem* ps =
        sparklesOf(runner.director().getRunningScene()->getChildren().front().get());
    ASSERT_NE(ps, nullptr);
    // A whole second goes by first, so an effect that had started with the scene would have had
    // time to put out particles.
    runner.advance(1);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    ps->resetSystem();
    // Half of the effect's 0.7 s duration, so it is still giving off particles when they are
    // counted.
    runner.advance(0.35);
    // 400 a second for 0.35 s, unless the file holds fewer at a time.
    EXPECT_GT(ps->getParticleCount(), 0u);
    // 400 x 0.35 is 140; one more is allowed for rounding over the frames.
    EXPECT_LE(ps->getParticleCount(), 141u);
}

// The animation maker is called as a member of a room, so the fixture runs the reception scene and
// keeps its layer. Frames go into the director's shared cache by name, where the maker looks them
// up.
struct Animation : GameFixture {
    ReceptionScene* room = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        runner.run(ReceptionScene::createScene());
        room = layer<ReceptionScene>();
        ASSERT_NE(room, nullptr);
    }
    // A loaded sheet's frames, one picture each, named as given.
    void loadFrames(const std::vector<std::string>& names) {
        auto& frames = director().spriteFrameCache();
        for (const std::string& name : names) {
            // All frames share one picture, so the name is what tells them apart in the checks.
            auto* frame = engine::SpriteFrame::create(
                director().textureCache().get("laundry scene/hand.png").get());
            frame->setName(name);
            frames.addSpriteFrame(frame, name);
        }
    }
};

TEST_F(Animation, LooksUpFramesOneToCountInOrderAndPlaysEachForTheDelay) {
    struct Case {
        const char* format;
        int count;
        float delay;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"powder%d.png", 2, 0.2f, {"powder1.png", "powder2.png"}},
        {"tap water %d.png", 3, 0.1f, {"tap water 1.png", "tap water 2.png", "tap water 3.png"}},
    };
    // Frames beyond the count and before 1 are there too, so a wrong range shows.
    loadFrames({"powder0.png", "powder1.png", "powder2.png", "powder3.png", "tap water 1.png",
                "tap water 2.png", "tap water 3.png", "tap water 4.png"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        engine::Animate* animate = room->animation(c.format, c.count, c.delay);
        ASSERT_NE(animate, nullptr);
        std::vector<std::string> names;
        // A frame that was not found is written down as "(none)", which shows up in the comparison
        // instead of crashing it.
        for (const auto& frame : animate->animation()->frames())
            names.push_back(frame ? frame->name() : "(none)");
        EXPECT_EQ(names, c.expected);
        EXPECT_FLOAT_EQ(animate->animation()->delayPerFrame(), c.delay);

        // Played once on a sprite: each frame for the delay, then it stops on the last.
        auto* sprite = engine::Sprite::create("laundry scene/hand.png");
        room->addChild(sprite);
        sprite->runAction(animate);
        std::vector<std::string> shown;
        for (int i = 0; i < c.count; ++i) {
            // Sampling halfway through a frame keeps clear of the change itself: with a delay of
            // 0.2 the looks fall at 0.1 s and 0.3 s, while the change comes at 0.2 s.
            runner.advance(static_cast<double>(c.delay) * 0.5);
            shown.push_back(sprite->getSpriteFrame()->name());
            runner.advance(static_cast<double>(c.delay) * 0.5);
        }
        EXPECT_EQ(shown, c.expected);
        runner.advance(static_cast<double>(c.delay) * 2);
        EXPECT_EQ(sprite->getSpriteFrame()->name(), c.expected.back());
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << "plays once";
    }
}

}  // namespace
