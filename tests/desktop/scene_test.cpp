// Whole frames through the scene runner: a fixed scene drawn offscreen and
// compared with a committed reference picture, the wipe, and context loss.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "DesktopTestSupport.h"
#include "engine/runner/Director.h"
#include "engine/runner/Transition.h"
#include "engine/scene/Sprite.h"
#include "platform/gles/GlesRenderer.h"

using namespace desktop_test;
using engine::Color4B;
using engine::Image;
using engine::Sprite;

namespace {

constexpr int kW = 480;
constexpr int kH = 320;
constexpr double kFrame = 1.0 / 60.0;
const char* const kReference = GLINTWICK_DESKTOP_FIXTURES "/reference_scene.png";

// The pictures of the test scene, made here so the test needs no asset files.
void addPictures(MemoryAssets& assets) {
    // Sky: a vertical gradient, stretched over the whole canvas.
    assets.addPicture("bg.png", makeImage(1, 16, [](int, int y) {
                          const auto t = static_cast<std::uint8_t>(y * 12);
                          return Color4B{static_cast<std::uint8_t>(20 + t / 2),
                                         static_cast<std::uint8_t>(40 + t),
                                         static_cast<std::uint8_t>(120 + t / 2), 255};
                      }));
    // A card with four coloured quarters (red top-left) inside a white frame,
    // so rotation, flips and anchors show.
    assets.addPicture("card.png", makeImage(64, 48, [](int x, int y) {
                          if (x < 3 || y < 3 || x >= 61 || y >= 45)
                              return Color4B{255, 255, 255, 255};
                          const bool right = x >= 32, bottom = y >= 24;
                          if (!right && !bottom) return Color4B{220, 40, 40, 255};
                          if (right && !bottom) return Color4B{40, 200, 60, 255};
                          if (!right) return Color4B{40, 80, 220, 255};
                          return Color4B{240, 210, 40, 255};
                      }));
    // A soft round glow with straight alpha fading outwards.
    assets.addPicture(
        "glow.png", makeImage(32, 32, [](int x, int y) {
            const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
            const float f = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 16.0f);
            return Color4B{255, 200, 120, static_cast<std::uint8_t>(f * f * 255.0f)};
        }));
    assets.addPicture("dot.png", solidImage(8, 8, {255, 255, 255, 255}));
}

Sprite* sprite(engine::Node* parent, const char* path, float x, float y, int z = 0) {
    Sprite* s = Sprite::create(path);
    s->setPosition(x, y);
    parent->addChild(s, z);
    return s;
}

// Rotation, anchor, opacity, z-order, a child of a rotated parent, tint and additive glows.
engine::Scene* outgoingScene() {
    engine::Scene* scene = engine::Scene::create();
    sprite(scene, "bg.png", 480, 320)->setScale(960, 40);

    sprite(scene, "card.png", 200, 470)->setRotation(30);
    Sprite* anchored = sprite(scene, "card.png", 400, 420);
    anchored->setAnchorPoint({0, 0});
    anchored->setScale(1.5f);

    Sprite* behind = sprite(scene, "dot.png", 720, 470);
    behind->setScale(12);
    behind->setColor({255, 140, 0, 255});
    sprite(scene, "card.png", 740, 480)->setOpacity(128);

    // Added first but with the higher z: drawn on top of the red one.
    Sprite* top = sprite(scene, "dot.png", 150, 170, 2);
    top->setScale(10);
    top->setColor({60, 220, 90, 255});
    Sprite* under = sprite(scene, "dot.png", 185, 200, 1);
    under->setScale(10);
    under->setColor({230, 50, 50, 255});

    Sprite* parent = sprite(scene, "card.png", 450, 170);
    parent->setRotation(-45);
    parent->setScale(1.2f);
    Sprite* child = sprite(parent, "dot.png", 64, 48);
    child->setScale(2);
    child->setColor({230, 60, 230, 255});

    for (auto [x, y] : {std::pair{760.0f, 170.0f}, std::pair{805.0f, 195.0f}}) {
        Sprite* glow = sprite(scene, "glow.png", x, y);
        glow->setScale(3);
        glow->setBlendMode(engine::BlendMode::Additive);
    }
    return scene;
}

engine::Scene* incomingScene() {
    engine::Scene* scene = engine::Scene::create();
    Sprite* panel = sprite(scene, "dot.png", 720, 320);
    panel->setScale(60, 80);
    panel->setColor({250, 240, 170, 255});
    sprite(scene, "card.png", 240, 320)->setScale(2);
    return scene;
}

class SceneTest : public GlTest {
  protected:
    void SetUp() override {
        openWindow(kW, kH);
        if (IsSkipped()) return;
        addPictures(assets);
        renderer = std::make_unique<gles::GlesRenderer>(&log);
        renderer->setFramebufferSize(kW, kH);
        engine::Services services;
        services.assets = &assets;
        services.renderer = renderer.get();
        services.log = &log;
        director = std::make_unique<engine::Director>(services);
        director->setSurfaceSize({kW, kH});
        auto* view = engine::GLView::create("test", {kW, kH});
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::ExactFit);
        director->setOpenGLView(view);
    }
    void TearDown() override {
        director.reset();
        renderer.reset();
        window.reset();
    }
    // The outgoing scene with the incoming one faded in half-way.
    engine::TransitionScene* halfWayCrossFade() {
        director->runWithScene(outgoingScene());
        director->mainLoop(kFrame);
        auto* fade = engine::TransitionCrossFade::create(0.2f, incomingScene());
        director->replaceScene(fade);
        director->mainLoop(0.1);
        return fade;
    }
    Image frame(double dt = 0) {
        director->mainLoop(dt);
        return renderer->readPixels();
    }

    MemoryAssets assets;
    LinesLog log;
    std::unique_ptr<gles::GlesRenderer> renderer;
    std::unique_ptr<engine::Director> director;
};

TEST_F(SceneTest, MatchesTheReferencePicture) {
    ASSERT_FLOAT_EQ(halfWayCrossFade()->progress(), 0.5f);
    const Image shot = renderer->readPixels();
    ASSERT_EQ(shot.width, kW);
    ASSERT_EQ(shot.height, kH);

    if (std::getenv("GLINTWICK_UPDATE_REFERENCES")) {
        const engine::Bytes png = engine::encodePng(shot);
        std::ofstream(kReference, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        GTEST_SKIP() << "reference picture rewritten: " << kReference;
    }
    std::ifstream in(kReference, std::ios::binary);
    ASSERT_TRUE(in) << "no reference picture; make one with GLINTWICK_UPDATE_REFERENCES=1";
    const engine::Bytes bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    const auto reference = engine::decodePng(bytes);
    ASSERT_TRUE(reference);

    // GPUs may round edges and filtering differently: a few pixels may be off
    // by more than a little, the picture as a whole must not be.
    const ImageDiff diff = compareImages(shot, *reference, 24);
    const double share = static_cast<double>(diff.pixelsOver) / static_cast<double>(diff.pixels);
    if (share > 0.002 || diff.meanDifference > 1.0) {
        ADD_FAILURE() << "frame differs from the reference: " << diff.pixelsOver
                      << " pixels off, mean " << diff.meanDifference << ", worst "
                      << diff.maxDifference << "; this frame is at "
                      << writeOutput("reference_scene_actual.png", shot);
    }
}

TEST_F(SceneTest, HorizontalWipeUncoversFromTheLeft) {
    director->runWithScene(outgoingScene());
    director->mainLoop(kFrame);
    engine::Scene* incoming = incomingScene();
    Sprite* backdrop = sprite(incoming, "dot.png", 480, 320, -1);
    backdrop->setScale(120, 80);
    backdrop->setColor({200, 30, 30, 255});
    director->replaceScene(engine::TransitionHorizontalWipe::create(0.2f, incoming));
    const Image img = frame(0.1);
    // Half-way: the incoming scene up to the middle, the outgoing sky beyond it.
    const Color4B leftOfEdge = pixelAt(img, kW / 2 - 2, kH / 2);
    const Color4B rightOfEdge = pixelAt(img, kW / 2 + 2, kH / 2);
    EXPECT_EQ(leftOfEdge, (Color4B{200, 30, 30, 255}));
    EXPECT_GT(rightOfEdge.b, 150);
    EXPECT_LT(rightOfEdge.r, 100);
    const Image done = frame(0.15);
    EXPECT_EQ(pixelAt(done, kW * 3 / 4, kH / 2), (Color4B{250, 240, 170, 255}))
        << "after the wipe the incoming panel covers the right half";
}

TEST_F(SceneTest, ContextLossAndRestoreGiveTheSameFrame) {
    engine::TransitionScene* fade = halfWayCrossFade();
    const Image before = frame();

    std::string why;
    ASSERT_TRUE(window->recreateContext(&why)) << why;
    renderer->onContextLost();
    renderer->onContextRestored();
    const Image after = frame();
    EXPECT_EQ(compareImages(before, after, 0).pixelsOver, 0u);

    // A picture first used after the restore lands on a rebuilt page and shows too.
    assets.addPicture("late.png", solidImage(8, 8, {10, 250, 10, 255}));
    Sprite* late = Sprite::create("late.png");
    late->setPosition(40, 40);
    late->setScale(4);
    fade->outgoing()->addChild(late, 100);
    const Image withLate = frame();
    EXPECT_EQ(pixelAt(withLate, 20, kH - 20).g, 250);
    EXPECT_EQ(renderer->atlasPageCount(), 1u);
}

}  // namespace
