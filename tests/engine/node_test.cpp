/*
 * Builds small node trees on a headless runner and reads back what the engine made of them:
 * bounding boxes and converted points, the quads of the last frame, the number of live nodes, and
 * the reads and releases of pictures. Tests that make nodes set up a runner, a harness or a
 * director first. Many step a frame before looking, so that a scene change or a dropped node has
 * taken effect. Custom asset sources and renderers record calls where their number or order is the
 * point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/actions/Action.h"
#include "engine/assets/MemoryAssets.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteList.h"
#include "platform/headless/Headless.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

// Absolute tolerance: wide enough for the rounding of sines and cosines and for expected values
// written to three decimals, far below one unit.
constexpr float kEps = 1e-3f;

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, kEps);
    EXPECT_NEAR(r.origin.y, y, kEps);
    EXPECT_NEAR(r.size.width, w, kEps);
    EXPECT_NEAR(r.size.height, h, kEps);
}

Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize({w, h});
    return n;
}

struct BoxCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Vec2 position, anchor;
    float scaleX, scaleY, rotation;
    // In the space around the node, which is its parent's space when it has one.
    Rect expected;
};

class BoundingBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoundingBox, IsTheTransformedContentHull) {
    headless::Runner r;
    const BoxCase& c = GetParam();
    Node* n = box(100, 50);
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    expectRect(n->getBoundingBox(), c.expected.origin.x, c.expected.origin.y, c.expected.size.width,
               c.expected.size.height);
}

// The anchor is a fraction of the content and lands on the position. Scaled case: 100 * 0.7 = 70
// wide, so x starts at 480 - 35 = 445. Top anchor: x is 200 - 55 = 145 and y is 300 - 50 = 250. A
// clockwise quarter turn sends (100, 0) to (0, -100) and (0, 50) to (50, 0), which gives the hull
// {0, -100, 50, 100}. At 45 degrees both sides of the hull are (100 + 50) * 0.7071 = 106.066.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBox,
    ::testing::Values(
        BoxCase{"anchor_origin", {10, 20}, {0, 0}, 1, 1, 0, {10, 20, 100, 50}},
        BoxCase{"centred", {480, 320}, {0.5f, 0.5f}, 1, 1, 0, {430, 295, 100, 50}},
        BoxCase{"scaled_about_anchor", {480, 320}, {0.5f, 0.5f}, 0.7f, 0.8f, 0, {445, 300, 70, 40}},
        BoxCase{"negative_scale_mirrors", {0, 0}, {0, 0}, -1, 1, 0, {-100, 0, 100, 50}},
        BoxCase{"rotated_90_clockwise", {0, 0}, {0, 0}, 1, 1, 90, {0, -100, 50, 100}},
        BoxCase{"rotated_45_hull",
                {0, 0},
                {0.5f, 0.5f},
                1,
                1,
                45,
                {-53.033f, -53.033f, 106.066f, 106.066f}},
        BoxCase{"top_anchor_hangs_down", {200, 300}, {0.55f, 1}, 1, 1, 0, {145, 250, 100, 50}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(NodeSpace, RotatedAndScaledChildConvertsBothWays) {
    headless::Runner r;
    Node* parent = box(200, 100);
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(400, 300);
    parent->setRotation(90);  // clockwise
    parent->setScale(2);
    Node* child = box(10, 10);
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(150, 50);  // in the parent's own space, origin at its bottom-left
    parent->addChild(child);

    // The parent's centre (100, 50) sits at (400, 300); local +x points down
    // after the clockwise turn, and lengths double.
    const Vec2 w = child->convertToWorldSpace({5, 5});  // the child's centre
    // The child's centre is at (150, 50) in the parent, 50 to the right of the parent's centre.
    // Doubled that is 100, and the turn points it down, so it lands at (400, 200).
    EXPECT_NEAR(w.x, 400, kEps);
    EXPECT_NEAR(w.y, 300 - 100, kEps);
    const Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 5, kEps);
    EXPECT_NEAR(back.y, 5, kEps);
    // The child's box is in its parent's space: scale and rotation of the
    // parent do not enter it.
    expectRect(child->getBoundingBox(), 145, 45, 10, 10);
    const Vec2 inParent = parent->convertToNodeSpace({400, 300});
    EXPECT_NEAR(inParent.x, 100, kEps);
    EXPECT_NEAR(inParent.y, 50, kEps);
}

TEST(NodeSpace, HiddenNodeKeepsItsBoundingBox) {
    headless::Runner r;
    Node* n = box(40, 40);
    n->setPosition(10, 10);
    n->setVisible(false);
    // The box starts at the position itself, so a plain node's default anchor is its bottom-left
    // corner.
    expectRect(n->getBoundingBox(), 10, 10, 40, 40);
}

// Draw order: z first, insertion order among equals (later on top), negative z
// before the parent's own picture.
TEST(DrawOrder, ZThenInsertionWithNegativeChildrenBehindTheParent) {
    testing_support::Harness h({{"a.png", {4, 4}},
                                {"b.png", {4, 4}},
                                {"c.png", {4, 4}},
                                {"d.png", {4, 4}},
                                {"p.png", {4, 4}},
                                {"e.png", {4, 4}}});
    auto* scene = engine::Scene::create();
    auto* parent = engine::Sprite::create("p.png");
    scene->addChild(parent, 1);
    parent->addChild(engine::Sprite::create("a.png"), 2);
    parent->addChild(engine::Sprite::create("b.png"), -1);
    parent->addChild(engine::Sprite::create("c.png"), 2);
    parent->addChild(engine::Sprite::create("d.png"), 0);
    auto* e = engine::Sprite::create("e.png");
    scene->addChild(e, 0);
    h.runner.run(scene);

    // Each sprite has a picture of its own, so the texture paths in the draw list name the sprites
    // from back to front. e has the lowest z in the scene; then comes the parent's whole subtree:
    // b at -1, the parent, d at 0, then a and c at 2.
    std::vector<std::string> order;
    for (const auto& q : h.director().lastDrawList().quads()) order.push_back(q.texture->path());
    EXPECT_EQ(order,
              (std::vector<std::string>{"e.png", "b.png", "p.png", "d.png", "a.png", "c.png"}));

    // Re-ordering counts as a new arrival among equals.
    e->setLocalZOrder(1);
    h.runner.frames(1);
    // e now shares z 1 with the parent and counts as added after it, so it is drawn after the
    // parent's whole subtree and ends up last.
    EXPECT_EQ(h.director().lastDrawList().quads().back().texture->path(), "e.png");
}

TEST(DrawOrder, HiddenAndTransparentNodesDrawNothing) {
    testing_support::Harness h({{"a.png", {4, 4}}});
    auto* scene = engine::Scene::create();
    auto* hidden = engine::Sprite::create("a.png");
    hidden->setVisible(false);
    // Visible in its own right; it must vanish because its parent is hidden.
    hidden->addChild(engine::Sprite::create("a.png"));
    auto* clear = engine::Sprite::create("a.png");
    clear->setOpacity(0);
    scene->addChild(hidden);
    scene->addChild(clear);
    h.runner.run(scene);
    EXPECT_EQ(h.runner.renderer().lastFrameStats().quads, 0u);
}

TEST(Ownership, ReplacingTheSceneFreesEveryNodeOfTheOldOne) {
    testing_support::Harness h({{"a.png", {4, 4}}});
    auto* first = engine::Scene::create();
    h.runner.run(first);
    const std::size_t before = Node::liveCount();
    {
        auto* scene = engine::Scene::create();
        auto* s = engine::Sprite::create("a.png");
        scene->addChild(s);
        s->addChild(engine::Sprite::create("a.png"));
        // A running endless action and a timer must not keep the sprite alive once its scene is
        // gone.
        s->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
        s->schedule([](float) {}, 0.5f, "tick");
        h.runner.run(scene);
        h.runner.frames(3);
        EXPECT_EQ(Node::liveCount(), before + 3 - 1);  // the first scene is gone
    }
    h.runner.run(engine::Scene::create());
    // One empty scene has taken the place of another, so any node left over from the tree would
    // raise the count.
    EXPECT_EQ(Node::liveCount(), before);
}

TEST(Ownership, AListKeepsARemovedSpriteAliveUntilItLetsGo) {
    testing_support::Harness h({{"a.png", {4, 4}}});
    auto* scene = engine::Scene::create();
    h.runner.run(scene);
    engine::SpriteList list;
    const std::size_t before = Node::liveCount();
    auto* a = engine::Sprite::create("a.png");
    auto* b = engine::Sprite::create("a.png");
    scene->addChild(a);
    scene->addChild(b);
    list.pushBack(a);
    list.pushBack(b);
    // a is in the list twice, so it takes two erasures to let go of it.
    list.pushBack(a);
    a->removeFromParent();
    h.runner.frames(1);  // drains the autorelease pool
    // The scene no longer holds a, but the list does; b is held by both.
    EXPECT_EQ(Node::liveCount(), before + 2);
    EXPECT_EQ(a->getParent(), nullptr);

    EXPECT_TRUE(list.eraseObject(a));  // the first occurrence only
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], b);
    EXPECT_EQ(list[1], a);
    EXPECT_TRUE(list.eraseObject(a));
    EXPECT_FALSE(list.eraseObject(a));
    // No frame has run since the last erase: the node goes as soon as its final holder releases
    // it. What remains is b.
    EXPECT_EQ(Node::liveCount(), before + 1);
}

TEST(Ownership, ANodeHasOneParent) {
    headless::Runner r;
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    Node* c = Node::create();
    p1->addChild(c);
    p2->addChild(c);  // refused: already has a parent
    EXPECT_EQ(c->getParent(), p1);
    EXPECT_EQ(p2->getChildrenCount(), 0u);
    EXPECT_EQ(c->getTag(), -1);
}

TEST(Pictures, EachFileIsReadOnceAndMissingOnesAreEmptyAndLoggedOnce) {
    testing_support::Harness h({{"main page/bg.png", {960, 640}}});
    h.assets.file("broken.png", "not a png");
    auto* a = engine::Sprite::create("main page/bg.png");
    auto* b = engine::Sprite::create("main page/bg.png");
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getContentSize(), (engine::Size{960, 640}));
    EXPECT_EQ(h.director().textureCache().fileReads(), 1u);

    // Repeats the failure so that the count below can show it is logged once per file: six failed
    // creations, two lines.
    for (int i = 0; i < 3; ++i) {
        auto* missing = engine::Sprite::create("nowhere.png");
        EXPECT_EQ(missing->getContentSize(), (engine::Size{0, 0}));
        auto* broken = engine::Sprite::create("broken.png");
        EXPECT_EQ(broken->getContentSize(), (engine::Size{0, 0}));
    }
    EXPECT_EQ(h.runner.log().lines().size(), 2u);
    EXPECT_TRUE(h.runner.log().contains("nowhere.png"));
    EXPECT_TRUE(h.runner.log().contains("broken.png"));

    // An empty sprite takes part in the scene like any other and draws nothing.
    auto* scene = engine::Scene::create();
    scene->addChild(engine::Sprite::create("nowhere.png"));
    h.runner.run(scene);
    EXPECT_EQ(h.runner.renderer().lastFrameStats().quads, 0u);
}

TEST(Pictures, ChangingThePictureChangesTheContentSize) {
    testing_support::Harness h({{"small.png", {10, 20}}, {"big.png", {30, 40}}});
    auto* s = engine::Sprite::create("small.png");
    s->setTexture("big.png");
    EXPECT_EQ(s->getContentSize(), (engine::Size{30, 40}));
    EXPECT_EQ(s->pictureName(), "big.png");
}

// What a sprite draws follows every change of its picture or flip made
// between two frames, also when the frame before drew the old one.
TEST(Pictures, TheQuadFollowsAPictureOrFlipChangedBetweenFrames) {
    testing_support::Harness h({{"small.png", {10, 20}}, {"big.png", {30, 40}}});
    auto* scene = engine::Scene::create();
    auto* s = engine::Sprite::create("small.png");
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 50);
    scene->addChild(s);
    h.runner.run(scene);
    struct Seen {
        std::string path;
        float x0, y0, x3, y3;  // bottom-left and top-right corners
        float u0, u1;          // picture x of the bottom-left and bottom-right corners
    };
    // Uses EXPECT rather than ASSERT, which can only return from a void function. The early return
    // then keeps an empty draw list from being indexed.
    auto seen = [&] {
        const auto& q = h.director().lastDrawList().quads();
        EXPECT_EQ(q.size(), 1u);
        if (q.empty()) return Seen{};
        return Seen{q[0].texture->path(), q[0].v[0].x, q[0].v[0].y, q[0].v[3].x,
                    q[0].v[3].y,          q[0].v[0].u, q[0].v[1].u};
    };
    // Steps run in order on the same sprite and each builds on the state the last one left, so
    // they cannot be reordered or run alone.
    struct Step {
        const char* what;
        std::function<void()> change;
        Seen expected;
    };
    // The corners come from position plus size: 100 + 10 = 110 and 50 + 20 = 70 for small.png, 130
    // and 90 for big.png. A flip swaps u0 and u1 and leaves the corners alone. The last step shows
    // x 2 to 7 of a picture 10 wide, so u runs from 0.2 to 0.7.
    const Step steps[] = {
        {"first frame", [] {}, {"small.png", 100, 50, 110, 70, 0, 1}},
        {"flipped", [&] { s->setFlippedX(true); }, {"small.png", 100, 50, 110, 70, 1, 0}},
        {"new picture, still flipped",
         [&] { s->setTexture("big.png"); },
         {"big.png", 100, 50, 130, 90, 1, 0}},
        {"flipped back", [&] { s->setFlippedX(false); }, {"big.png", 100, 50, 130, 90, 0, 1}},
        {"frame of the first picture",
         [&] {
             s->setSpriteFrame(
                 engine::SpriteFrame::create(h.director().textureCache().get("small.png").get(),
                                             {2, 4, 5, 8}, false, {}, {5, 8}));
         },
         {"small.png", 100, 50, 105, 58, 0.2f, 0.7f}},
    };
    for (const Step& step : steps) {
        step.change();
        h.runner.frames(1);
        const Seen got = seen();
        EXPECT_EQ(got.path, step.expected.path) << step.what;
        EXPECT_FLOAT_EQ(got.x0, step.expected.x0) << step.what;
        EXPECT_FLOAT_EQ(got.y0, step.expected.y0) << step.what;
        EXPECT_FLOAT_EQ(got.x3, step.expected.x3) << step.what;
        EXPECT_FLOAT_EQ(got.y3, step.expected.y3) << step.what;
        EXPECT_FLOAT_EQ(got.u0, step.expected.u0) << step.what;
        EXPECT_FLOAT_EQ(got.u1, step.expected.u1) << step.what;
    }
}

TEST(Pictures, UnsafePathsAreRefused) {
    for (const char* p : {"/etc/passwd", "../secret.png", "a/../../b.png", "", "C:/x.png"})
        EXPECT_FALSE(engine::isSafeRelativePath(p)) << p;
    // Two dots inside a name, as in a..b.png, are not a step up, and spaces are allowed.
    for (const char* p : {"main page/bg.png", "a..b.png", "sounds/x.wav"})
        EXPECT_TRUE(engine::isSafeRelativePath(p)) << p;
}

}  // namespace

namespace {

// Counts reads, to show that decoding a cached picture reads no file again.
class CountingAssets final : public engine::AssetSource {
  public:
    // Only refers to the inner source, which must outlive this object.
    explicit CountingAssets(const engine::AssetSource& inner) : inner_(inner) {}
    std::optional<engine::Bytes> read(std::string_view path) const override {
        // Counted before the inner source answers, so a failed read counts too. The counter is
        // mutable because read is const.
        ++reads;
        return inner_.read(path);
    }
    bool exists(std::string_view path) const override { return inner_.exists(path); }
    mutable int reads = 0;

  private:
    const engine::AssetSource& inner_;
};

TEST(Pictures, DecodingACachedPictureReadsItsFileNoMore) {
    // Declared so that each object outlives the one that refers to it: files, then the counter,
    // the cache and the texture.
    engine::MemoryAssets files;
    files.addPicture("a.png", engine::solidImage(6, 4, {1, 2, 3, 255}));
    CountingAssets counted(files);
    engine::TextureCache cache(&counted, nullptr);
    engine::Ref<engine::Texture> t = cache.get("a.png");
    ASSERT_NE(t->pixels(), nullptr);
    EXPECT_EQ(t->pixels()->width, 6);
    // The third byte of the first pixel is its blue value, 3 in the colour given above.
    EXPECT_EQ(t->pixels()->rgba[2], 3);
    EXPECT_EQ(counted.reads, 1);
}

}  // namespace

TEST(Pictures, ThoseNoSceneHoldsAreReleasedAtASceneChangeAndReadAgainOnTheirNextUse) {
    testing_support::Harness h({{"a.png", {8, 8}}, {"b.png", {8, 8}}, {"shared.png", {8, 8}}});
    auto sceneOf = [](std::initializer_list<const char*> pictures) {
        engine::Scene* s = engine::Scene::create();
        for (const char* p : pictures) s->addChild(engine::Sprite::create(p));
        return s;
    };
    engine::TextureCache& cache = h.director().textureCache();
    h.runner.run(sceneOf({"a.png", "shared.png"}));
    h.runner.frames(1);
    // Held by the test, not by a scene: it stays.
    engine::Ref<engine::Texture> kept = cache.get("b.png");

    // The new scene is built before the swap, so its sprite already holds shared.png when the old
    // scene goes. a.png loses its last holder.
    h.director().replaceScene(sceneOf({"shared.png"}));
    h.runner.frames(1);
    EXPECT_FALSE(cache.contains("a.png"));
    EXPECT_TRUE(cache.contains("shared.png"));
    EXPECT_TRUE(cache.contains("b.png"));
    // One read each for a.png, shared.png and b.png; making the second scene added none.
    EXPECT_EQ(cache.fileReads(), 3u);

    h.director().replaceScene(sceneOf({"a.png", "b.png"}));
    h.runner.frames(1);
    EXPECT_TRUE(cache.contains("a.png"));
    EXPECT_EQ(cache.fileReads(), 4u) << "a.png is read again, b.png was never let go";
    // This time the incoming scene does not use it, so it is released as a.png was.
    EXPECT_FALSE(cache.contains("shared.png"));
}

// The pictures of the scene that left are released before the new scene is
// first drawn, so a renderer never holds both screens' pictures at once.
TEST(Pictures, TheLeavingScenesPicturesGoBeforeTheNextSceneIsDrawn) {
    testing_support::Harness h({{"old.png", {8, 8}}, {"new.png", {8, 8}}});
    class Recording final : public engine::Renderer {
      public:
        void render(const engine::DrawList&, engine::Size) override { events.push_back("render"); }
        engine::RenderStats lastFrameStats() const override { return {}; }
        void releaseTexture(const engine::Texture& t) override {
            events.push_back("release " + t.path());
        }
        std::vector<std::string> events;
    } renderer;
    h.director().setRenderer(&renderer);
    auto sceneOf = [](const char* picture) {
        engine::Scene* s = engine::Scene::create();
        s->addChild(engine::Sprite::create(picture));
        return s;
    };
    h.director().replaceScene(sceneOf("old.png"));
    h.runner.frames(1);
    renderer.events.clear();
    h.director().replaceScene(sceneOf("new.png"));
    h.runner.frames(1);
    // The local renderer is destroyed before the harness, so the director must let go of it first.
    h.director().setRenderer(nullptr);
    EXPECT_EQ(renderer.events, (std::vector<std::string>{"release old.png", "render"}));
}

// The renderer hears of each picture the game makes, so it can get it ready
// before it is first drawn, and of each one that goes, drawn or not, also of
// those the cache still has when the runner itself goes.
TEST(Pictures, TheRendererHearsOfEveryPictureMadeAndOfEveryOneThatGoes) {
    engine::MemoryAssets assets;
    for (const char* name : {"shown.png", "hidden.png", "kept.png"})
        assets.addPicture(name, engine::solidImage(8, 8, {1, 2, 3, 255}));
    assets.add("damaged.png", engine::Bytes(40, 7));
    class Recording final : public engine::Renderer {
      public:
        void render(const engine::DrawList&, engine::Size) override { events.push_back("render"); }
        engine::RenderStats lastFrameStats() const override { return {}; }
        void prefetch(const engine::Texture& t) override { events.push_back("made " + t.path()); }
        void releaseTexture(const engine::Texture& t) override { released.push_back(t.path()); }
        std::vector<std::string> events;
        // Kept apart from events because the order of releases is not checked; the test sorts
        // them.
        std::vector<std::string> released;
    } renderer;
    headless::RecordingLog log;
    // Declared outside the block so that it outlives the director and the director's cache.
    engine::Ref<engine::Texture> kept;
    {
        engine::Services services;
        services.assets = &assets;
        services.renderer = &renderer;
        services.log = &log;
        // Made by hand instead of through a harness, so the test decides when it is destroyed.
        // What its services point to is declared earlier and outlives it.
        engine::Director director(services);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::Sprite::create("shown.png"));
        engine::Sprite* hidden = engine::Sprite::create("hidden.png");
        hidden->setVisible(false);
        scene->addChild(hidden);
        // Pictures without pixels are not worth telling of.
        scene->addChild(engine::Sprite::create("missing.png"));
        scene->addChild(engine::Sprite::create("damaged.png"));
        director.runWithScene(scene);
        director.mainLoop(1.0 / 60);
        kept = director.textureCache().get("kept.png");
        // A hidden sprite's picture is announced too, and before any frame; missing.png and
        // damaged.png are not.
        EXPECT_EQ(renderer.events, (std::vector<std::string>{"made shown.png", "made hidden.png",
                                                             "render", "made kept.png"}));
        director.replaceScene(engine::Scene::create());
        director.mainLoop(1.0 / 60);
        std::sort(renderer.released.begin(), renderer.released.end());
        // The two pictures without pixels are released although they were never announced, so a
        // renderer must cope with a release for a picture it has not heard of.
        EXPECT_EQ(renderer.released, (std::vector<std::string>{"damaged.png", "hidden.png",
                                                               "missing.png", "shown.png"}));
        // Leaves only what the end of the block releases, when the director is destroyed.
        renderer.released.clear();
    }
    // Still held by the test, but the cache that named it is gone.
    EXPECT_EQ(renderer.released, (std::vector<std::string>{"kept.png"}));
}
