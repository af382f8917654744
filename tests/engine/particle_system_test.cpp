/*
 * Runs particle effects and sprite sheets in a headless engine and checks the results as numbers:
 * live particles, quads in the last draw list and lines in the log. A test first writes its
 * definitions and pictures into the harness's assets, then creates nodes by path and puts them in
 * a scene. Running or stepping that scene draws it, so a change to a node is read back after a
 * further step. The particle tests start from a common fixture scene, while the sheet tests build
 * their own harness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "plist_fixtures.h"

using namespace engine;

namespace {

// Reads the whole file as raw bytes. A name that cannot be opened gives an empty string rather
// than an error, so a mistyped fixture shows up only in later expectations.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(GLINTWICK_FIXTURES) + "/plist/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A running scene and a particle definition (the gravity fixture: 250 at
// most, 0.8 s +- 0.2 s lives, additive, "star.png" beside it).
struct Particles : ::testing::Test {
    testing_support::Harness h;
    Scene* scene = nullptr;
    void SetUp() override {
        // Both files go under fx/ because the definition names its picture relative to itself.
        h.assets.file("fx/burst.plist", fixture("particle_gravity.plist"));
        h.assets.picture("fx/star.png", 8, 8);
        scene = Scene::create();
        h.runner.run(scene);
    }
    ParticleSystem* burst() {
        auto* ps = ParticleSystem::create("fx/burst.plist");
        scene->addChild(ps, 20);
        return ps;
    }
};

TEST_F(Particles, AShortEmissionMakesRateTimesDurationParticlesThatThenDie) {
    ParticleSystem* ps = burst();
    EXPECT_EQ(ps->texture()->path(), "fx/star.png");
    ps->setEmissionRate(400);
    ps->setDuration(0.5f);
    // Well above the 200 particles expected below, so the cap has no say in the counts.
    ps->setTotalParticles(1000);
    ps->stopSystem();
    h.runner.advance(1);
    EXPECT_EQ(ps->getParticleCount(), 0u) << "a stopped effect emits nothing";

    // Starts the emission afresh with the rate and duration set above; the second spent stopped
    // does not count towards the 0.5 s.
    ps->resetSystem();
    h.runner.advance(0.25);
    EXPECT_TRUE(ps->isActive());
    // 400 a second for 0.25 s makes 100; the margin of 2 allows for emission falling on frame
    // steps.
    EXPECT_NEAR(static_cast<double>(ps->getParticleCount()), 100, 2);
    h.runner.advance(0.25);
    EXPECT_FALSE(ps->isActive());
    EXPECT_NEAR(static_cast<double>(ps->getParticleCount()), 200, 25);  // the first may die already
    h.runner.advance(1.1);                                              // longest life 1 s
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST_F(Particles, NeverMoreThanTheMaximumAndDrawnAsQuadsOfItsPicture) {
    ParticleSystem* ps = burst();
    ps->setEmissionRate(2000);
    // 2000 a second would make 1000 particles by now. The cap of 250 is reached after 0.125 s,
    // before the shortest life of 0.6 s ends, so the count stands exactly at the cap.
    h.runner.advance(0.5);
    EXPECT_EQ(ps->getParticleCount(), 250u);
    const auto& quads = h.director().lastDrawList().quads();
    ASSERT_EQ(quads.size(), 250u);
    EXPECT_EQ(quads[0].blend, BlendMode::Additive);
    ps->setBlendAdditive(false);
    // The draw list holds what the last frame drew, so the new blend shows only after another
    // frame. The list is then fetched again instead of reading the earlier reference.
    h.runner.frames(1);
    EXPECT_EQ(h.director().lastDrawList().quads()[0].blend, BlendMode::Normal);
}

TEST_F(Particles, GravityPullsAndTheSameSeedGivesTheSameBurst) {
    // Each call builds its own assets, runner and scene, so the seed is the one input that differs
    // between two calls.
    auto positions = [&](std::uint64_t seed) {
        testing_support::Harness other;
        other.assets.file("fx/burst.plist", fixture("particle_gravity.plist"));
        other.assets.picture("fx/star.png", 8, 8);
        headless::Runner::Options o;
        o.assetRoot = other.assets.root();
        o.seed = seed;
        headless::Runner r(o);
        auto* s = Scene::create();
        r.run(s);
        auto* ps = ParticleSystem::create("fx/burst.plist");
        s->addChild(ps);
        r.advance(0.3);
        std::vector<float> ys;
        // One corner's height per quad is enough to compare bursts: the vectors match only if the
        // count, the order and each float are the same, with no tolerance.
        for (const auto& q : r.director().lastDrawList().quads()) ys.push_back(q.v[0].y);
        return ys;
    };
    EXPECT_EQ(positions(7), positions(7));
    EXPECT_NE(positions(7), positions(8));

    // One still particle, no spread: after t seconds the pull has carried it
    // g t^2 / 2 from where it was born (the frame steps add a little).
    struct Pull {
        Vec2 g;
    };
    for (const Pull c : {Pull{{0, -200}}, Pull{{0, 120}}, Pull{{-90, 0}}, Pull{{60, -60}}}) {
        SCOPED_TRACE(::testing::Message() << "gravity " << c.g.x << ", " << c.g.y);
        // The same path is rewritten with another pull each round, so the expectations hold only
        // if create() takes up the new contents.
        h.assets.file("fx/still.plist",
                      "<plist><dict>"
                      "<key>maxParticles</key><integer>1</integer>"
                      "<key>emissionRate</key><real>1000</real>"
                      "<key>particleLifespan</key><real>5</real>"
                      "<key>startParticleSize</key><real>4</real>"
                      "<key>startColorAlpha</key><real>1</real>"
                      "<key>gravityx</key><real>" +
                          std::to_string(c.g.x) +
                          "</real>"
                          "<key>gravityy</key><real>" +
                          std::to_string(c.g.y) +
                          "</real>"
                          "<key>textureFileName</key><string>star.png</string>"
                          "</dict></plist>");
        auto* ps = ParticleSystem::create("fx/still.plist");
        ps->setPosition(480, 320);
        scene->addChild(ps);
        // At 1000 a second the single particle is born almost at once, and its 5 s life outlasts
        // the step, so t is about 1 and the shift is g / 2.
        h.runner.advance(1.0);
        const auto& quads = h.director().lastDrawList().quads();
        ASSERT_EQ(quads.size(), 1u);
        // Corners 0 and 3 lie diagonally opposite, so their midpoint is the particle's centre
        // whatever its size.
        const Vec2 at{(quads[0].v[0].x + quads[0].v[3].x) / 2,
                      (quads[0].v[0].y + quads[0].v[3].y) / 2};
        EXPECT_NEAR(at.x, 480 + c.g.x / 2, std::abs(c.g.x) * 0.03f + 0.01f);
        // For a pull of (0, -200) the centre should be at y = 320 - 100 = 220, give or take 200 *
        // 0.03 + 0.01 = 6.01. An axis without pull gets only the 0.01.
        EXPECT_NEAR(at.y, 320 + c.g.y / 2, std::abs(c.g.y) * 0.03f + 0.01f);
        // Without this the next round would draw two effects and fail the check for a single quad.
        ps->removeFromParent();
    }
}

TEST_F(Particles, ParticlesStartWhereTheEffectIsPlacedNotAtTheFilesSourcePosition) {
    h.assets.file("fx/placed.plist", [] {
        std::string s = fixture("particle_gravity.plist");
        // The designer's source position is only where the effect starts.
        const std::string key = "<key>sourcePositionx</key>";
        // Guards the test itself: a fixture without a source position would prove nothing here.
        EXPECT_NE(s.find(key), std::string::npos);
        return s;
    }());
    auto* ps = ParticleSystem::create("fx/placed.plist");
    // Read before setPosition() replaces it, and used only in the failure message.
    const Vec2 fromFile = ps->getPosition();
    scene->addChild(ps);
    ps->setPosition(425, 312);
    h.runner.frames(1);
    const auto& quads = h.director().lastDrawList().quads();
    // The loop below would pass without checking anything on an empty list.
    ASSERT_FALSE(quads.empty());
    for (const auto& q : quads) {
        const float cx = (q.v[0].x + q.v[3].x) / 2, cy = (q.v[0].y + q.v[3].y) / 2;
        // After one frame the particles are still close to their birthplace; 60 leaves room for
        // the spread and the first step.
        EXPECT_NEAR(cx, 425, 60) << "file position " << fromFile.x;
        EXPECT_NEAR(cy, 312, 60);
    }
}

TEST_F(Particles, AMissingOrDamagedDefinitionGivesASilentEffectLoggedOnce) {
    h.assets.file("fx/broken.plist", "<plist><dict><key>a</key>");
    for (int i = 0; i < 3; ++i) {
        // create() hands back a usable node even without a readable definition, so the calls below
        // need no null check.
        auto* missing = ParticleSystem::create("fx/nothing.plist");
        auto* broken = ParticleSystem::create("fx/broken.plist");
        scene->addChild(missing);
        scene->addChild(broken);
        missing->resetSystem();
        broken->resetSystem();
        h.runner.advance(0.2);
        EXPECT_EQ(missing->getParticleCount(), 0u);
        EXPECT_EQ(broken->getParticleCount(), 0u);
    }
    // Six creations from two bad files leave two lines: one for each file, not one for each
    // attempt.
    EXPECT_EQ(h.runner.log().lines().size(), 2u);
}

TEST_F(Particles, ADamagedEntryIsLoggedOnceNamingTheFileAndTheEntry) {
    struct Case {
        const char* file;
        const char* entry;
        const char* key;
    };
    const Case cases[] = {
        {"fx/forever.plist", "<key>particleLifespan</key><real>1e30</real>", "particleLifespan"},
        {"fx/backwards.plist", "<key>particleLifespan</key><real>-1</real>", "particleLifespan"},
        {"fx/huge.plist", "<key>startParticleSize</key><real>1e38</real>", "startParticleSize"},
        {"fx/unnamed.plist", "<key>textureFileName</key><string></string>", "textureFileName"},
    };
    for (const Case& c : cases) {
        // The bad entry sits in an otherwise well-formed file, so the log has to point at the
        // entry and not at the parsing.
        h.assets.file(c.file,
                      std::string("<plist><dict><key>maxParticles</key><integer>5</integer>") +
                          c.entry + "</dict></plist>");
        for (int i = 0; i < 3; ++i) scene->addChild(ParticleSystem::create(c.file));
    }
    // A frame is run so that updating and drawing these effects also gets its chance to add
    // unwanted lines.
    h.runner.frames(1);
    const auto& lines = h.runner.log().lines();
    for (const Case& c : cases) {
        const auto n =
            std::count_if(lines.begin(), lines.end(), [&](const headless::LogLine& line) {
                // File and key must appear, in quotes, in the same line; a line naming just one of
                // them does not count.
                return line.text.find(std::string("\"") + c.file + "\"") != std::string::npos &&
                       line.text.find(std::string("\"") + c.key + "\"") != std::string::npos;
            });
        EXPECT_EQ(n, 1) << c.file;
    }
    // Twelve creations give four lines in total, so nothing else was logged beside the expected
    // ones.
    EXPECT_EQ(lines.size(), std::size(cases));
}

TEST_F(Particles, AnEmbeddedPictureIsUsedWhenNoFileIsBesideIt) {
    h.assets.file("fx/embedded.plist", fixture("particle_embedded.plist"));
    auto* ps = ParticleSystem::create("fx/embedded.plist");
    ASSERT_NE(ps->texture(), nullptr);
    EXPECT_TRUE(ps->texture()->valid());
}

TEST_F(Particles, ADamagedEmbeddedPictureIsLoggedOnceAndDrawsNothing) {
    Bytes png = encodePng(solidImage(4, 4, {255, 255, 255, 255}));
    // The last 20 bytes are the 12 of the end chunk, the 4 of the image data's checksum and 4 of
    // the data itself. The base64 text around them stays well-formed.
    png.resize(png.size() - 20);  // the image data cut short
    h.assets.file("fx/cut.plist",
                  "<plist><dict><key>maxParticles</key><integer>5</integer>"
                  "<key>emissionRate</key><real>100</real><key>particleLifespan</key><real>1</real>"
                  "<key>textureImageData</key><data>" +
                      engine::testing::base64(png) + "</data></dict></plist>");
    for (int i = 0; i < 3; ++i) {
        auto* ps = ParticleSystem::create("fx/cut.plist");
        EXPECT_EQ(ps->texture(), nullptr);
        scene->addChild(ps);
    }
    h.runner.frames(2);
    EXPECT_TRUE(h.director().lastDrawList().quads().empty());
    // Stops the test here if the log is empty, since the next check reads its first line.
    ASSERT_EQ(h.runner.log().lines().size(), 1u);
    EXPECT_NE(h.runner.log().lines()[0].text.find("\"fx/cut.plist\": the embedded picture"),
              std::string::npos)
        << h.runner.log().lines()[0].text;
}

TEST(SpriteSheets, FramesLoadOnceWithTheirTrimAndRotation) {
    testing_support::Harness h;
    h.assets.file("laundry/sheet.plist", fixture("sheet_format2.plist"));
    h.assets.picture("laundry/laundry sheet.png", 128, 64);
    auto& cache = h.director().spriteFrameCache();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("laundry/sheet.plist"));
    // Loading the sheet again succeeds too, and the single file read counted below shows that its
    // picture was not read a second time.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("laundry/sheet.plist"));
    EXPECT_TRUE(cache.hasFrame("powder1.png"));
    EXPECT_TRUE(cache.hasFrame("trimmed.png"));
    EXPECT_FALSE(cache.hasFrame("garbage.png"));
    EXPECT_FALSE(cache.hasFrame("outside.png"));
    EXPECT_EQ(h.director().textureCache().fileReads(), 1u);

    auto* scene = Scene::create();
    auto* rotated = Sprite::createWithSpriteFrameName("powder2.png");
    auto* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    // With the anchor at the bottom-left corner, a sprite's position is also the corner of its
    // untrimmed box, which keeps the sums below simple.
    rotated->setAnchorPoint({0, 0});
    trimmed->setAnchorPoint({0, 0});
    trimmed->setPosition(100, 0);
    scene->addChild(rotated);
    scene->addChild(trimmed);
    h.runner.run(scene);
    // The upright size, although the frame lies on its side in the sheet as 20 x 40.
    EXPECT_EQ(rotated->getContentSize(), (Size{40, 20}));
    EXPECT_EQ(trimmed->getContentSize(), (Size{20, 28}));
    const auto& q = h.director().lastDrawList().quads();
    ASSERT_EQ(q.size(), 2u);
    // The rotated frame covers 20 x 40 pixels at (44, 2); its bottom-left
    // corner shows the region's top-left pixel.
    EXPECT_FLOAT_EQ(q[0].v[0].u, 44.0f / 128);
    EXPECT_FLOAT_EQ(q[0].v[0].v, 2.0f / 64);
    // The opposite corner: 44 + 20 = 64 across and 2 + 40 = 42 down, each divided by the 128 x 64
    // sheet.
    EXPECT_FLOAT_EQ(q[0].v[3].u, 64.0f / 128);
    EXPECT_FLOAT_EQ(q[0].v[3].v, 42.0f / 64);
    // The trimmed 10 x 12 region sits at its offset inside the 20 x 28 box.
    EXPECT_FLOAT_EQ(q[1].v[0].x, 100 + 5 + 3);
    EXPECT_FLOAT_EQ(q[1].v[0].y, 8 - 4);
}

TEST(SpriteSheets, MissingSheetsAndFramesAreLoggedOnceAndGiveEmptySprites) {
    testing_support::Harness h;
    auto& cache = h.director().spriteFrameCache();
    EXPECT_FALSE(cache.addSpriteFramesWithFile("nowhere.plist"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile("nowhere.plist"));
    for (int i = 0; i < 3; ++i) {
        auto* s = Sprite::createWithSpriteFrameName("ghost.png");
        EXPECT_EQ(s->getContentSize(), (Size{0, 0}));
        // The empty sprite still keeps the name it was asked for.
        EXPECT_EQ(s->pictureName(), "ghost.png");
    }
    // Two failed loads and three failed lookups leave one line for the sheet and one for the
    // frame.
    EXPECT_EQ(h.runner.log().lines().size(), 2u);
}

}  // namespace
