// The GLES renderer getting pictures ready on the workers: prefetched ones
// decoded after a frame, placed and sent within a per-frame budget, in the
// order they were made; a frame's own decoded while it waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DesktopTestSupport.h"
#include "engine/core/Tasks.h"
#include "engine/render/Texture.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/threads/WorkerPool.h"

using namespace desktop_test;
using engine::Color4B;
using engine::DrawList;
using engine::Image;
using engine::Ref;
using engine::Texture;

namespace {

constexpr int kW = 256;
constexpr int kH = 128;
constexpr engine::Size kDesign{kW, kH};

// Names "<prefix><n>".
std::string numbered(const char* prefix, std::size_t n) {
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

// A picture as the cache makes it from a file: encoded, decoded when needed
// (and, with `files`, read again from there when decoded again).
Ref<Texture> encoded(const std::string& name, int w, int h, int seed,
                     MemoryAssets* files = nullptr) {
    const Image image = makeImage(w, h, [seed](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(x * 7 + seed * 31),
                       static_cast<std::uint8_t>(y * 5 + seed),
                       static_cast<std::uint8_t>(seed * 50),
                       static_cast<std::uint8_t>(seed % 2 ? 255 : 90 + (x + y) % 160)};
    });
    if (files) files->addPicture(name, image);
    return Ref<Texture>(new Texture(name, w, h, engine::encodePng(image), files));
}

// Runs each batch at once, when it is started: every decode is done by the next
// frame, so which pictures a frame places is known.
class EagerTasks final : public engine::TaskRunner {
  public:
    void start(std::size_t count, std::function<void(std::size_t)> task) override {
        for (std::size_t i = 0; i < count; ++i) task(i);
    }
    void wait() override {}
};

class PrefetchTest : public GlTest {
  protected:
    void SetUp() override { openWindow(kW, kH); }
    std::unique_ptr<gles::GlesRenderer> makeRenderer(
        std::uint64_t aheadBytes, engine::TaskRunner* tasks,
        std::uint64_t roomAheadBytes = gles::GlesRenderer::Options{}.roomAheadBytes,
        std::uint64_t waitingBytes = gles::GlesRenderer::Options{}.aheadWaitingBytes) {
        gles::GlesRenderer::Options options;
        options.aheadBytesPerFrame = aheadBytes;
        options.roomAheadBytes = roomAheadBytes;
        options.aheadWaitingBytes = waitingBytes;
        auto r = std::make_unique<gles::GlesRenderer>(&log, options);
        r->setFramebufferSize(kW, kH);
        r->setTaskRunner(tasks);
        return r;
    }
    // Draws empty frames until `done` holds (at most a few seconds).
    static bool framesUntil(gles::GlesRenderer& renderer, const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            renderer.render(DrawList{}, kDesign);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    LinesLog log;
    MemoryAssets files;
    threads::WorkerPool pool{3};
    EagerTasks eager;
};

// Each picture is sent with its border of 2 pixels: a 32 x 32 one is 36 x 36
// x 4 = 5,184 bytes, a 64 x 64 one 18,496; the budget is 12 KiB. The page has
// room for them beside the two pictures already drawn; a 250 x 250 one would
// make the page grow (made anew and copied over), so it waits for its first draw.
struct SpreadCase {
    const char* name;
    std::vector<int> sides;         // the prefetched pictures, in the order they were made
    std::vector<std::size_t> left;  // pictures not yet placed after each frame
    bool withThreads;               // decoded by a task runner after the frame they were made in
    bool readAgain = false;         // the pictures' files can be read again
    // Prepared copies kept for pictures waiting for their first draw.
    std::uint64_t waitingBytes = 8u << 20;
};

class PrefetchSpread : public PrefetchTest, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(PrefetchSpread, TheBudgetSpreadsThePicturesOverFrames) {
    if (IsSkipped()) return;
    const SpreadCase& c = GetParam();
    auto renderer = makeRenderer(12 * 1024, c.withThreads ? &eager : nullptr,
                                 gles::GlesRenderer::Options{}.roomAheadBytes, c.waitingBytes);
    // A tall and a wide picture along two edges leave a page of 224 x 224 with
    // 204 x 204 free.
    const Ref<Texture> tall = encoded("tall", 16, 196, 1), wide = encoded("wide", 196, 16, 3);
    DrawList edges;
    edges.addQuad(quad(tall.get(), 0, 0, 16, 100));
    edges.addQuad(quad(wide.get(), 20, 0, 100, 16));
    renderer->render(edges, kDesign);
    const std::uint64_t pageBytes = renderer->textureBytes();
    ASSERT_EQ(pageBytes, 224u * 224 * 4);

    std::vector<Ref<Texture>> pictures;
    DrawList all = edges;
    for (std::size_t i = 0; i < c.sides.size(); ++i) {
        const int side = c.sides[i];
        pictures.push_back(encoded(numbered("p", i), side, side, static_cast<int>(i),
                                   c.readAgain ? &files : nullptr));
        renderer->prefetch(*pictures.back());
        all.addQuad(quad(pictures.back().get(), 0, 0, 4, 4));
    }
    std::vector<std::size_t> left;
    for (std::size_t frame = 0; frame < c.left.size(); ++frame) {
        renderer->render(edges, kDesign);
        left.push_back(renderer->aheadCount());
    }
    EXPECT_EQ(left, c.left);
    if (std::find(c.sides.begin(), c.sides.end(), 250) == c.sides.end()) {
        EXPECT_EQ(renderer->textureBytes(), pageBytes) << "placed ahead on the page as it was";
    }
    // The first draw places what is left.
    renderer->render(all, kDesign);
    EXPECT_EQ(renderer->aheadCount(), 0u);
    // Every picture is on the frame, the one left to its first draw too
    // (drawn from its prepared copy, or decoded again from its file).
    const Image frame = renderer->readPixels();
    EXPECT_NE(pixelAt(frame, 1, kH - 1 - 1), (Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(log.lines.empty());
    for (const auto& p : pictures) renderer->releaseTexture(*p);
}

INSTANTIATE_TEST_SUITE_P(
    Prefetch, PrefetchSpread,
    ::testing::Values(
        // Decoded after the first frame, two placed a frame from the second on.
        SpreadCase{"FiveSmall", {32, 32, 32, 32, 32}, {5, 3, 1, 0}, true},
        // A picture larger than the budget goes alone.
        SpreadCase{"LargeFirst", {64, 32, 32, 32}, {4, 3, 1, 0}, true},
        SpreadCase{"LargeInTheMiddle", {32, 64, 32}, {3, 2, 1, 0}, true},
        // The one that would grow the page waits, prepared, for its first
        // draw; those after it are placed (decoded from the second frame's end
        // on: the first batch stops after the large one).
        SpreadCase{"GrowsThePage", {32, 250, 32, 32}, {4, 3, 1, 1}, true},
        SpreadCase{"GrowsThePageFilesReadAgain", {32, 250, 32, 32}, {4, 3, 1, 1}, true, true},
        // Past the copies kept waiting (250 x 250 x 4 bytes is more) it leaves
        // the queue for its first draw, its prepared copy dropped where the
        // file can be read again.
        SpreadCase{
            "GrowsThePageNoRoomToWait", {32, 250, 32, 32}, {4, 2, 0, 0}, true, false, 200000},
        SpreadCase{"GrowsThePageNoRoomToWaitFilesReadAgain",
                   {32, 250, 32, 32},
                   {4, 2, 0, 0},
                   true,
                   true,
                   200000},
        // Without a task runner each is decoded where it is placed, with the same budget.
        SpreadCase{"NoThreads", {32, 32, 32, 32, 32}, {3, 1, 0}, false}),
    [](const ::testing::TestParamInfo<SpreadCase>& p) { return std::string(p.param.name); });

// A page made anew for a screen's first picture is made large enough for the
// prefetched pictures it shows later, within a budget, so they are placed
// ahead and their first draw makes no page anew; past the budget, or with
// none, a picture waits, prepared, for its first draw, where the page grows. The first
// picture, 100 x 100 with its border of 2, takes a page of 160 x 160 (a page's
// side is a step more than a power of two); each later one (60 x 100, 64 x 104
// with its border) goes to the right of the one before: 192 x 160 holds the
// first of them, 288 x 160 both.
struct RoomCase {
    const char* name;
    std::uint64_t roomAheadBytes;
    std::uint64_t pageAfterFirstFrame;  // bytes
    std::size_t waiting;         // pictures given no room, waiting prepared for their first draw
    std::uint64_t waitingBytes;  // their prepared copies, borders included
    int firstLaterWidth = 60;
    std::uint64_t pageAfterFirstDraw = 288 * 160 * 4;
    int firstLaterHeight = 100;
};

class RoomAhead : public PrefetchTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomAhead, ForPicturesShownLater) {
    if (IsSkipped()) return;
    const RoomCase& c = GetParam();
    // The screen, then the pictures it shows later drawn beside the first.
    auto pictures = [&c] {
        return std::vector<Ref<Texture>>{
            encoded("first", 100, 100, 1),
            encoded("later1", c.firstLaterWidth, c.firstLaterHeight, 2),
            encoded("later2", 60, 100, 3)};
    };
    auto lists = [](const std::vector<Ref<Texture>>& p, DrawList& screen, DrawList& shown) {
        screen.addQuad(quad(p[0].get(), 0, 0, 100, 100));
        shown = screen;
        shown.addQuad(quad(p[1].get(), 110, 0, 60, 100));
        shown.addQuad(quad(p[2].get(), 180, 0, 60, 100));
    };
    const std::vector<Ref<Texture>> ahead = pictures();
    auto renderer = makeRenderer(16 * 1024, &eager, c.roomAheadBytes);
    for (const auto& p : ahead) renderer->prefetch(*p);
    DrawList screen, shown;
    lists(ahead, screen, shown);
    renderer->render(screen, kDesign);
    EXPECT_EQ(renderer->textureBytes(), c.pageAfterFirstFrame);
    for (int frame = 0; frame < 4; ++frame) renderer->render(screen, kDesign);
    EXPECT_EQ(renderer->aheadCount(), c.waiting);
    EXPECT_EQ(renderer->preparedBytes(), c.waitingBytes);
    EXPECT_EQ(renderer->textureBytes(), c.pageAfterFirstFrame) << "nothing placed ahead grew it";
    renderer->render(shown, kDesign);
    EXPECT_EQ(renderer->textureBytes(), c.pageAfterFirstDraw);
    const Image image = renderer->readPixels();
    EXPECT_TRUE(log.lines.empty());
    for (const auto& p : ahead) renderer->releaseTexture(*p);

    // The same pixels as pictures never heard of before their first draw.
    const std::vector<Ref<Texture>> plain = pictures();
    auto reference = makeRenderer(0, nullptr, 0);
    DrawList plainScreen, plainShown;
    lists(plain, plainScreen, plainShown);
    reference->render(plainShown, kDesign);
    const ImageDiff diff = compareImages(reference->readPixels(), image, 0);
    EXPECT_EQ(diff.pixelsOver, 0u) << "largest difference " << diff.maxDifference;
    EXPECT_NE(pixelAt(image, 200, kH - 1 - 50), (Color4B{0, 0, 0, 255}));
    for (const auto& p : plain) reference->releaseTexture(*p);
}

INSTANTIATE_TEST_SUITE_P(
    Prefetch, RoomAhead,
    ::testing::Values(RoomCase{"ForBoth", 1u << 20, 288 * 160 * 4, 0, 0},
                      RoomCase{"ForTheFirstOnly", 40 * 1024, 192 * 160 * 4, 1, 64 * 104 * 4},
                      RoomCase{"None", 0, 160 * 160 * 4, 2, 2 * 64 * 104 * 4},
                      // The first of them (204 wide with its border) would
                      // need 384 x 160: it is passed over, and the second
                      // still gets its room.
                      RoomCase{"PastOneTooLarge", 40 * 1024, 192 * 160 * 4, 1, 204 * 104 * 4, 200,
                               384 * 160 * 4},
                      // The first of them, 8 x 300 (12 x 304 with its border),
                      // would make the page 160 x 320, 28 % full where it
                      // was made 42 % full: it waits, and the second gets its
                      // room. Its first draw packs the page made anew
                      // tallest first: the 304 rows, then the first picture
                      // beside them and the second under it, 160 x 320.
                      RoomCase{"PastOneThatEmptiesThePage", 1u << 20, 192 * 160 * 4, 1,
                               12 * 304 * 4, 8, 160 * 320 * 4, 300}),
    [](const ::testing::TestParamInfo<RoomCase>& p) { return std::string(p.param.name); });

// A frame that draws prefetched pictures, some placed ahead, some decoded and
// waiting for the budget, some still in the decoding batch, shows the same
// pixels as a renderer that never heard of them before the frame.
TEST_F(PrefetchTest, PrefetchedPicturesDrawTheSamePixels) {
    if (IsSkipped()) return;
    // The same pictures anew for each renderer (a picture read from bytes is
    // decoded once).
    auto makePictures = [](std::vector<Ref<Texture>>& pictures, DrawList& list) {
        for (int i = 0; i < 10; ++i) {
            pictures.push_back(
                encoded(numbered("p", static_cast<std::size_t>(i)), 20 + 2 * i, 18 + i, i));
            list.addQuad(quad(pictures.back().get(), 4.0f + 25 * i, 10, 20 + 2 * i, 18 + i));
            list.addQuad(quad(pictures.back().get(), 4.0f + 25 * i, 60, 14, 40));
        }
    };
    Image plain, ahead;
    {
        std::vector<Ref<Texture>> pictures;
        DrawList list;
        makePictures(pictures, list);
        auto renderer = makeRenderer(0, &pool);
        renderer->render(DrawList{}, kDesign);
        renderer->render(list, kDesign);
        plain = renderer->readPixels();
        for (const auto& p : pictures) renderer->releaseTexture(*p);
    }
    {
        std::vector<Ref<Texture>> pictures;
        DrawList list;
        makePictures(pictures, list);
        auto renderer = makeRenderer(2 * 1024, &pool);
        // Made in the opposite order to the one they are drawn in.
        for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) renderer->prefetch(**it);
        ASSERT_TRUE(framesUntil(*renderer, [&] { return renderer->aheadCount() < 10; }));
        EXPECT_GT(renderer->aheadCount(), 0u);
        renderer->render(list, kDesign);
        ahead = renderer->readPixels();
        EXPECT_EQ(renderer->aheadCount(), 0u);
        for (const auto& p : pictures) renderer->releaseTexture(*p);
    }
    EXPECT_NE(pixelAt(plain, 10, kH - 1 - 15), (Color4B{0, 0, 0, 255}));
    const ImageDiff diff = compareImages(plain, ahead, 0);
    EXPECT_EQ(diff.pixelsOver, 0u) << "largest difference " << diff.maxDifference << " "
                                   << writeOutput("prefetch_plain.png", plain) << " "
                                   << writeOutput("prefetch_ahead.png", ahead);
    EXPECT_TRUE(log.lines.empty());
}

// The first frame that waits for its own pictures' decode draws in the states
// most draws take once before the wait, so that the driver makes their code
// meanwhile: a quad that covers no pixel. The frame shows and counts the same
// as one drawn with no threads, where each picture is decoded as it is placed
// and nothing is drawn ahead; so does the next frame, whose draw states the
// quad left behind.
TEST_F(PrefetchTest, FrameWaitingForItsPicturesShowsAndCountsTheSame) {
    if (IsSkipped()) return;
    struct Frames {
        Image first, second;
        engine::RenderStats firstStats, secondStats;
    };
    auto drawWith = [this](engine::TaskRunner* tasks) {
        // Opaque pictures have odd seeds. The background, a texel a pixel over
        // more than a quarter of the canvas, is drawn opaque and sampled
        // nearest; the others blended, one of them added, one magnified.
        std::vector<Ref<Texture>> pictures{encoded("background", 200, 100, 1),
                                           encoded("veil", 60, 40, 2), encoded("glow", 30, 30, 4),
                                           encoded("small", 12, 10, 3)};
        DrawList list;
        list.addQuad(quad(pictures[0].get(), 20, 10, 200, 100));
        list.addQuad(quad(pictures[1].get(), 30, 30, 60, 40, {200, 255, 180, 200}));
        list.addQuad(quad(pictures[2].get(), 80, 50, 30, 30, {255, 255, 255, 255},
                          engine::BlendMode::Additive));
        list.addQuad(quad(pictures[3].get(), 150, 20, 48, 40));
        auto renderer = makeRenderer(0, tasks);
        Frames f;
        renderer->render(list, kDesign);
        f.first = renderer->readPixels();
        f.firstStats = renderer->lastFrameStats();
        list.addQuad(quad(pictures[1].get(), 120, 60, 60, 40));
        renderer->render(list, kDesign);
        f.second = renderer->readPixels();
        f.secondStats = renderer->lastFrameStats();
        for (const auto& p : pictures) renderer->releaseTexture(*p);
        return f;
    };
    const Frames plain = drawWith(nullptr);
    const Frames threaded = drawWith(&pool);
    EXPECT_NE(pixelAt(plain.first, 100, kH - 1 - 20), (Color4B{0, 0, 0, 255}));
    EXPECT_GT(plain.firstStats.drawCalls, 1u);
    EXPECT_EQ(threaded.firstStats.drawCalls, plain.firstStats.drawCalls);
    EXPECT_EQ(threaded.firstStats.quads, plain.firstStats.quads);
    EXPECT_EQ(threaded.secondStats.drawCalls, plain.secondStats.drawCalls);
    for (const auto& [name, a, b] : {std::tuple{"first", &plain.first, &threaded.first},
                                     std::tuple{"second", &plain.second, &threaded.second}}) {
        const ImageDiff diff = compareImages(*a, *b, 0);
        EXPECT_EQ(diff.pixelsOver, 0u)
            << name << " frame, largest difference " << diff.maxDifference << " "
            << writeOutput(std::string("waiting_plain_") + name + ".png", *a) << " "
            << writeOutput(std::string("waiting_threaded_") + name + ".png", *b);
    }
    EXPECT_TRUE(log.lines.empty());
}

// Prefetched pictures a scene let go before drawing them are released like any
// other: while their decode runs (the sanitizer build checks that nothing
// touches them afterwards), after it, and once placed ahead.
TEST_F(PrefetchTest, PicturesReleasedBeforeTheirFirstDrawLeaveNothingBehind) {
    if (IsSkipped()) return;
    enum class When { Unsubmitted, Decoding, Placed };
    for (const When when : {When::Unsubmitted, When::Decoding, When::Placed}) {
        SCOPED_TRACE(static_cast<int>(when));
        auto renderer = makeRenderer(64u << 20, &pool);
        std::vector<Ref<Texture>> pictures;
        for (int i = 0; i < 6; ++i) {
            pictures.push_back(encoded(numbered("big", static_cast<std::size_t>(i)), 300, 200, i));
            renderer->prefetch(*pictures.back());
        }
        // Their decode starts at the end of this frame (and is most likely
        // still under way when they go).
        if (when != When::Unsubmitted) renderer->render(DrawList{}, kDesign);
        if (when == When::Placed) {
            // The first is placed on a page of its own; the others, which would
            // make it grow, are left to their first draw.
            ASSERT_TRUE(framesUntil(*renderer, [&] { return renderer->textureBytes() > 0; }));
        }
        for (const auto& p : pictures) renderer->releaseTexture(*p);
        pictures.clear();  // the pictures are gone
        EXPECT_EQ(renderer->aheadCount(), 0u);
        renderer->render(DrawList{}, kDesign);
        EXPECT_EQ(renderer->textureBytes(), 0u);
        EXPECT_EQ(renderer->atlasPageCount() + renderer->ownTextureCount(), 0u);
        // The renderer and its workers go on as before.
        const Ref<Texture> next = encoded("next", 16, 16, 1);
        DrawList list;
        list.addQuad(quad(next.get(), 0, 0, 16, 16));
        renderer->render(list, kDesign);
        EXPECT_NE(pixelAt(renderer->readPixels(), 8, kH - 1 - 8), (Color4B{0, 0, 0, 255}));
        renderer->releaseTexture(*next);
    }
}

// A cross-fade's incoming scene at no opacity (its first frame): where every
// picture of it on the canvas was decoded ahead and waits for its first draw,
// they are placed in that frame, which draws little; where one is not decoded
// yet, none is, so that the frame waits for no decode and the scene's
// pictures are placed together, by the next frame, which shows it. Each
// picture is 250 x 250, too large for the budget of 12 KiB a frame, so the
// prefetched ones wait, prepared, until then (and no room is made ahead for
// them, so that a page holds what is placed). The one off the canvas is
// prefetched too, and stays waiting.
struct HiddenFadeCase {
    const char* name;
    bool oneNotDecoded;  // a third picture, on the canvas, was not prefetched
    bool placed;         // the picture decoded ahead is placed in the hidden frame
};

class HiddenFade : public PrefetchTest, public ::testing::WithParamInterface<HiddenFadeCase> {};

TEST_P(HiddenFade, PicturesDecodedAheadPlacedBeforeItShows) {
    if (IsSkipped()) return;
    const HiddenFadeCase& c = GetParam();
    struct Pictures {
        Ref<Texture> ahead = encoded("ahead", 250, 250, 1);
        Ref<Texture> offCanvas = encoded("offCanvas", 250, 250, 2);
        Ref<Texture> notAhead = encoded("notAhead", 250, 250, 3);
    };
    const auto scene = [&c](float opacity, const Pictures& p) {
        DrawList l;
        l.addQuad(quad(nullptr, 0, 0, kW, kH, {255, 0, 0, 255}));
        l.beginGroup(opacity);
        l.addQuad(quad(p.ahead.get(), 10, 10, 64, 64));
        l.addQuad(quad(p.offCanvas.get(), kW + 10, 10, 64, 64));
        if (c.oneNotDecoded) l.addQuad(quad(p.notAhead.get(), 100, 10, 64, 64));
        l.endGroup();
        return l;
    };
    DrawList background;
    background.addQuad(quad(nullptr, 0, 0, kW, kH, {255, 0, 0, 255}));
    const std::uint64_t surface = std::uint64_t{kW} * kH * 4;
    const std::uint64_t prepared = 254ull * 254 * 4;  // with its border

    // What the pages come to with the one picture placed beside the background.
    std::uint64_t withAhead = 0;
    {
        const Ref<Texture> same = encoded("ahead", 250, 250, 1);
        auto plain = makeRenderer(12u << 10, nullptr);
        plain->render(background, kDesign);
        DrawList l = background;
        l.addQuad(quad(same.get(), 10, 10, 64, 64));
        plain->render(l, kDesign);
        withAhead = plain->textureBytes();
        plain->releaseTexture(*same);
    }

    const Pictures pictures;
    auto renderer = makeRenderer(12u << 10, &eager, /*roomAheadBytes=*/0);
    renderer->render(background, kDesign);
    const std::uint64_t page = renderer->textureBytes();
    renderer->prefetch(*pictures.ahead);
    renderer->prefetch(*pictures.offCanvas);
    ASSERT_TRUE(framesUntil(*renderer, [&] { return renderer->preparedBytes() == 2 * prepared; }));
    ASSERT_EQ(renderer->textureBytes(), page);

    renderer->render(scene(0, pictures), kDesign);
    EXPECT_EQ(renderer->preparedBytes(), c.placed ? prepared : 2 * prepared)
        << "the one off the canvas still waits";
    EXPECT_EQ(renderer->textureBytes(), (c.placed ? withAhead : page) + surface)
        << "the surface made, and the picture on the canvas placed or not";

    renderer->render(scene(0.5f, pictures), kDesign);
    const Image shown = renderer->readPixels();
    for (const Texture* t :
         {pictures.ahead.get(), pictures.offCanvas.get(), pictures.notAhead.get()})
        renderer->releaseTexture(*t);

    // The same frame drawn by a renderer that never saw the hidden one (the
    // same pictures made anew: these ones' files cannot be read again).
    const Pictures again;
    auto plain = makeRenderer(12u << 10, nullptr);
    plain->render(scene(0.5f, again), kDesign);
    EXPECT_EQ(shown.rgba, plain->readPixels().rgba);
    for (const Texture* t : {again.ahead.get(), again.offCanvas.get(), again.notAhead.get()})
        plain->releaseTexture(*t);
}

INSTANTIATE_TEST_SUITE_P(Prefetch, HiddenFade,
                         ::testing::Values(HiddenFadeCase{"AllDecodedAhead", false, true},
                                           HiddenFadeCase{"OneNotDecodedYet", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
