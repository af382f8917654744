// The renderer lets a picture's CPU copy go once the picture is on the GPU:
// a page that grows or is packed again afterwards, and a lost context, must
// still give every picture its own pixels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "engine/render/Texture.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/threads/WorkerPool.h"

using namespace desktop_test;
using engine::Color4B;
using engine::DrawList;
using engine::Image;
using engine::Ref;
using engine::Texture;
using engine::TextureCache;

namespace {

constexpr int kW = 256;
constexpr int kH = 128;
constexpr engine::Size kDesign{kW, kH};

// Pictures whose every pixel differs from its neighbours, so a picture copied
// to the wrong place, cut short or premultiplied twice shows.
void addPictures(MemoryAssets& assets) {
    assets.addPicture("a.png", makeImage(40, 30, [](int x, int y) {
                          return Color4B{static_cast<std::uint8_t>(x * 6),
                                         static_cast<std::uint8_t>(y * 8),
                                         static_cast<std::uint8_t>(255 - x * 3 - y), 255};
                      }));
    assets.addPicture("b.png", makeImage(24, 24, [](int x, int y) {
                          return Color4B{static_cast<std::uint8_t>(200 - x * 4),
                                         static_cast<std::uint8_t>(60 + y * 5), 90,
                                         static_cast<std::uint8_t>(40 + x * 5 + y * 3)};
                      }));
    // Tall ones: they make a page grow, and leave it mostly empty when released.
    assets.addPicture("tall.png", makeImage(8, 600, [](int, int y) {
                          return Color4B{static_cast<std::uint8_t>(y % 256), 250, 10, 255};
                      }));
    assets.addPicture("taller.png", makeImage(16, 900, [](int x, int y) {
                          return Color4B{static_cast<std::uint8_t>(x * 9),
                                         static_cast<std::uint8_t>(y % 200), 30, 255};
                      }));
}

// Pictures by name, from one cache (so each has one renderer's slot).
struct Pictures {
    explicit Pictures(const MemoryAssets& assets) : cache(&assets, nullptr) {}
    const Texture* operator()(const std::string& name) {
        return held.emplace_back(cache.get(name)).get();
    }
    TextureCache cache;
    std::vector<Ref<Texture>> held;
};

// Each picture one texel a pixel, side by side (of a tall one its top rows).
using Scene = std::vector<std::string>;
DrawList drawList(Pictures& pictures, const Scene& names) {
    DrawList list;
    float x = 0;
    for (const std::string& name : names) {
        const Texture* t = pictures(name);
        const int rows = std::min(t->height(), kH);
        engine::Quad q = quad(t, x, 0, static_cast<float>(t->width()), static_cast<float>(rows));
        q.v[0].v = q.v[1].v = static_cast<float>(rows) / static_cast<float>(t->height());
        list.addQuad(q);
        x += static_cast<float>(t->width()) + 4;
    }
    return list;
}

class PictureCopiesTest : public GlTest {
  public:
    void SetUp() override {
        openWindow(kW, kH);
        if (IsSkipped()) return;
        addPictures(assets);
        pictures = std::make_unique<Pictures>(assets);
        renderer = newRenderer();
    }
    std::unique_ptr<gles::GlesRenderer> newRenderer() {
        auto r = std::make_unique<gles::GlesRenderer>(&log);
        r->setFramebufferSize(kW, kH);
        return r;
    }
    Image draw(gles::GlesRenderer& r, Pictures& p, const Scene& names) {
        r.render(drawList(p, names), kDesign);
        return r.readPixels();
    }
    // The scene as a renderer that places all its pictures at once draws it.
    Image reference(const Scene& names) {
        Pictures own(assets);
        auto fresh = newRenderer();
        return draw(*fresh, own, names);
    }
    void loseContext() {
        std::string why;
        ASSERT_TRUE(window->recreateContext(&why)) << why;
        renderer->onContextLost();
        renderer->onContextRestored();
    }
    MemoryAssets assets;
    LinesLog log;
    std::unique_ptr<Pictures> pictures;
    std::unique_ptr<gles::GlesRenderer> renderer;
};

struct CopiesCase {
    const char* name;
    Scene first;
    std::function<void(PictureCopiesTest&)> between;
    Scene second;
    int pageChange = 0;  // the page's texture after: 1 larger, -1 smaller, 0 either
};

class WithoutCopies : public PictureCopiesTest, public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(WithoutCopies, PicturesKeepTheirPixels) {
    const CopiesCase& c = GetParam();
    const Image expected = reference(c.second);
    draw(*renderer, *pictures, c.first);
    ASSERT_EQ(renderer->cpuCopyBytes(), 0u) << "the copies went once the pictures were sent";
    const std::uint64_t before = renderer->textureBytes();
    c.between(*this);
    const Image got = draw(*renderer, *pictures, c.second);
    EXPECT_EQ(compareImages(expected, got, 0).pixelsOver, 0u)
        << writeOutput(std::string("copies_") + c.name + ".png", got);
    EXPECT_EQ(renderer->cpuCopyBytes(), 0u);
    EXPECT_EQ(renderer->atlasPageCount(), 1u);
    if (c.pageChange > 0) {
        EXPECT_GT(renderer->textureBytes(), before) << "the page grew";
    } else if (c.pageChange < 0) {
        EXPECT_LT(renderer->textureBytes(), before) << "the page was packed again, smaller";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, WithoutCopies,
    ::testing::Values(
        // Pictures placed after the first ones make the page taller.
        CopiesCase{
            "grown", {"a.png"}, [](PictureCopiesTest&) {}, {"a.png", "tall.png", "b.png"}, 1},
        // The tall picture goes: the page is packed again, the others move.
        CopiesCase{"repacked",
                   {"taller.png", "a.png", "b.png"},
                   [](PictureCopiesTest& test) {
                       test.renderer->releaseTexture(*(*test.pictures)("taller.png"));
                   },
                   {"a.png", "b.png"},
                   -1},
        // A new context: every picture is decoded again from its file.
        CopiesCase{"context_lost",
                   {"a.png", "b.png"},
                   [](PictureCopiesTest& test) { test.loseContext(); },
                   {"b.png", "a.png"}},
        // A new context, then the page grows with the pictures decoded again.
        CopiesCase{"context_lost_then_grown",
                   {"b.png"},
                   [](PictureCopiesTest& test) { test.loseContext(); },
                   {"b.png", "tall.png", "a.png"},
                   1}),
    [](const auto& p) { return std::string(p.param.name); });

// With decoding threads, the pictures lost with a context are decoded again
// as one batch on them, and come back the same.
TEST_F(PictureCopiesTest, PicturesLostWithTheContextAreDecodedAgainOnTheWorkers) {
    threads::WorkerPool pool(2);
    renderer->setTaskRunner(&pool);
    const Scene scene{"a.png", "b.png", "tall.png"};
    const Image expected = reference(scene);
    draw(*renderer, *pictures, scene);
    loseContext();
    const Image got = draw(*renderer, *pictures, scene);
    EXPECT_EQ(compareImages(expected, got, 0).pixelsOver, 0u) << writeOutput("workers.png", got);
    EXPECT_EQ(renderer->cpuCopyBytes(), 0u);
}

// A picture made from pixels in memory has no file to be decoded from again:
// the renderer keeps its copy, and it comes back after a context loss.
TEST_F(PictureCopiesTest, PicturesWithoutAFileKeepTheirCopies) {
    const Image pattern = makeImage(20, 20, [](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(x * 12), static_cast<std::uint8_t>(y * 12), 77,
                       255};
    });
    Ref<Texture> memory(new Texture("in memory", pattern));
    DrawList list;
    list.addQuad(quad(memory.get(), 0, 0, 20, 20));
    renderer->render(list, kDesign);
    const Image before = renderer->readPixels();
    EXPECT_EQ(renderer->cpuCopyBytes(), (20u + 4) * (20 + 4) * 4) << "with its border of 2";
    loseContext();
    renderer->render(list, kDesign);
    EXPECT_EQ(compareImages(before, renderer->readPixels(), 0).pixelsOver, 0u);
}

// A file that can no longer be decoded after a context loss is said once and
// the picture draws nothing; the others come back.
TEST_F(PictureCopiesTest, PictureWhoseFileIsDamagedAfterAContextLossDrawsNothing) {
    const Scene scene{"a.png", "b.png"};
    const Image expected = reference({"a.png"});
    draw(*renderer, *pictures, scene);
    loseContext();
    engine::Bytes damaged = *assets.read("b.png");
    damaged.resize(damaged.size() / 2);
    assets.add("b.png", damaged);
    draw(*renderer, *pictures, scene);
    const Image got = draw(*renderer, *pictures, scene);
    EXPECT_EQ(compareImages(expected, got, 0).pixelsOver, 0u) << writeOutput("damaged.png", got);
    EXPECT_EQ(log.count("could not be decoded again: \"b.png\""), 1u);
}

}  // namespace
