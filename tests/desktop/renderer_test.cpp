// The GLES renderer on draw lists made by hand: blending, tint and opacity,
// batching, groups, the atlas border, pictures it cannot use.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "DesktopTestSupport.h"
#include "engine/render/Texture.h"
#include "platform/gles/FramePlan.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/gles/TextureStore.h"
#include "platform/sdl/DesktopHost.h"
#include "platform/sdl/Overlay.h"

using namespace desktop_test;
using engine::BlendMode;
using engine::Color4B;
using engine::DrawList;
using engine::Image;
using engine::Ref;
using engine::Texture;

namespace {

constexpr int kW = 256;
constexpr int kH = 128;
constexpr engine::Size kDesign{kW, kH};

// Design points map 1:1 to pixels here; y is up in design, down in the picture read back.
Color4B at(const Image& img, int x, int y) {
    return pixelAt(img, x, kH - 1 - y);
}

::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 2) {
    const int d[4] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b,
                      actual.a - expected.a};
    for (int v : d)
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                   << "," << int(actual.a) << "), expected (" << int(expected.r) << ","
                   << int(expected.g) << "," << int(expected.b) << "," << int(expected.a) << ")";
    return ::testing::AssertionSuccess();
}

Ref<Texture> picture(const std::string& name, const Image& image) {
    return Ref<Texture>(new Texture(name, image));
}

class RendererTest : public GlTest {
  protected:
    void SetUp() override {
        openWindow(kW, kH);
        if (IsSkipped()) return;
        makeRenderer({});
    }
    void makeRenderer(gles::GlesRenderer::Options options) {
        renderer = std::make_unique<gles::GlesRenderer>(&log, options);
        renderer->setFramebufferSize(kW, kH);
    }
    Image draw(const DrawList& list) {
        renderer->render(list, kDesign);
        return renderer->readPixels();
    }
    LinesLog log;
    std::unique_ptr<gles::GlesRenderer> renderer;
};

// ---- colour ---------------------------------------------------------------------------------

struct BlendCase {
    const char* name;
    Color4B background;  // a solid quad under everything (kNone: the black clear colour)
    Color4B pictureColour;
    Color4B tint;  // alpha is the opacity
    BlendMode blend;
    int layers;  // the same quad drawn this many times
    Color4B expected;
};

const Color4B kNone{0, 0, 0, 0};

class BlendTest : public RendererTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, ColourOnScreen) {
    const BlendCase& c = GetParam();
    auto tex = picture("p", solidImage(8, 8, c.pictureColour));
    DrawList list;
    if (c.background.a) list.addQuad(quad(nullptr, 0, 0, kW, kH, c.background));
    for (int i = 0; i < c.layers; ++i)
        list.addQuad(quad(tex.get(), 64, 32, 64, 64, c.tint, c.blend));
    const Image img = draw(list);
    EXPECT_TRUE(near(at(img, 96, 64), c.expected));
}

INSTANTIATE_TEST_SUITE_P(Renderer, BlendTest,
                         ::testing::Values(BlendCase{"Opaque",
                                                     kNone,
                                                     {200, 100, 50, 255},
                                                     {255, 255, 255, 255},
                                                     BlendMode::Normal,
                                                     1,
                                                     {200, 100, 50, 255}},
                                           // Straight alpha in the picture is premultiplied once,
                                           // so half-transparent colour halves over black.
                                           BlendCase{"HalfTransparentPictureOverBlack",
                                                     kNone,
                                                     {200, 100, 50, 128},
                                                     {255, 255, 255, 255},
                                                     BlendMode::Normal,
                                                     1,
                                                     {100, 50, 25, 255}},
                                           BlendCase{"HalfTransparentPictureOverWhite",
                                                     {255, 255, 255, 255},
                                                     {200, 100, 50, 128},
                                                     {255, 255, 255, 255},
                                                     BlendMode::Normal,
                                                     1,
                                                     {227, 177, 152, 255}},
                                           BlendCase{"TintAndOpacity",
                                                     kNone,
                                                     {255, 255, 255, 255},
                                                     {255, 128, 0, 128},
                                                     BlendMode::Normal,
                                                     1,
                                                     {128, 64, 0, 255}},
                                           BlendCase{"AdditiveAddsUp",
                                                     kNone,
                                                     {100, 20, 0, 255},
                                                     {255, 255, 255, 255},
                                                     BlendMode::Additive,
                                                     2,
                                                     {200, 40, 0, 255}},
                                           BlendCase{"AdditiveWithOpacity",
                                                     {0, 0, 100, 255},
                                                     {200, 200, 200, 255},
                                                     {255, 255, 255, 128},
                                                     BlendMode::Additive,
                                                     1,
                                                     {100, 100, 200, 255}},
                                           BlendCase{"AdditiveSaturates",
                                                     kNone,
                                                     {200, 200, 200, 255},
                                                     {255, 255, 255, 255},
                                                     BlendMode::Additive,
                                                     2,
                                                     {255, 255, 255, 255}},
                                           BlendCase{"TransparentPixelsShowNothing",
                                                     {30, 60, 90, 255},
                                                     {255, 0, 0, 0},
                                                     {255, 255, 255, 255},
                                                     BlendMode::Normal,
                                                     1,
                                                     {30, 60, 90, 255}}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- batching -------------------------------------------------------------------------------

struct BatchCase {
    const char* name;
    int pictureWidth;  // wider than a page: a texture of its own
    bool twoPictures;  // alternate between two pictures
    bool alternateBlend;
    int quads;
    std::uint32_t drawCalls;
};

class BatchTest : public RendererTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(BatchTest, DrawCalls) {
    const BatchCase& c = GetParam();
    auto a = picture("a", solidImage(c.pictureWidth, 4, {255, 0, 0, 255}));
    auto b = picture("b", solidImage(c.pictureWidth, 4, {0, 255, 0, 255}));
    DrawList list;
    for (int i = 0; i < c.quads; ++i) {
        const Texture* t = c.twoPictures && i % 2 ? b.get() : a.get();
        const BlendMode m = c.alternateBlend && i % 2 ? BlendMode::Additive : BlendMode::Normal;
        list.addQuad(quad(t, static_cast<float>(i % kW), static_cast<float>(i % kH), 4, 4, {}, m));
    }
    renderer->render(list, kDesign);
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, c.drawCalls);
    EXPECT_EQ(renderer->lastFrameStats().quads, static_cast<std::uint32_t>(c.quads));
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, BatchTest,
    ::testing::Values(BatchCase{"OnePicture", 32, false, false, 500, 1},
                      // Both small pictures land on one atlas page, so they still share a call.
                      BatchCase{"TwoSmallPicturesAlternating", 32, true, false, 500, 1},
                      BatchCase{"TwoBigPicturesAlternating", 2100, true, false, 500, 500},
                      BatchCase{"BlendModeAlternating", 32, false, true, 500, 500},
                      // 16-bit indices reach 16,384 quads per call.
                      BatchCase{"MoreQuadsThanOneCallIndexes", 32, false, false, 16384 * 2 + 1, 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RendererTest, BigPicturesGetTexturesOfTheirOwnAndSmallOnesShareAPage) {
    auto big = picture("big", solidImage(2100, 4, {255, 0, 0, 255}));
    auto small1 = picture("s1", solidImage(16, 16, {0, 255, 0, 255}));
    auto small2 = picture("s2", solidImage(16, 16, {0, 0, 255, 255}));
    DrawList list;
    list.addQuad(quad(big.get(), 0, 0, 100, 4));
    list.addQuad(quad(small1.get(), 0, 10, 16, 16));
    list.addQuad(quad(small2.get(), 20, 10, 16, 16));
    const Image img = draw(list);
    EXPECT_EQ(renderer->atlasPageCount(), 1u);
    EXPECT_EQ(renderer->ownTextureCount(), 1u);
    // The page covers only the box round its pictures, its sides in steps of
    // 32 and none a power of two: two 16 x 16 pictures, each with a border of
    // 2, side by side (40 x 20), on a page of 96 x 96.
    EXPECT_EQ(renderer->textureBytes(), 96ull * 96 * 4 + 2100ull * 4 * 4);
    EXPECT_TRUE(near(at(img, 50, 2), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(img, 8, 18), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(img, 28, 18), {0, 0, 255, 255}));
}

// A page's sides are never powers of two (drivers make sampling code of its
// own for a texture whose side is one, at its first draw, which a page that
// reaches one mid-play would pay then), and the largest page is one step of
// 32 short of the 2048 asked for. Each picture with its border of 2.
struct PageSideCase {
    const char* name;
    int width, height;  // the one picture drawn
    int pageW, pageH;   // the page it goes on; 0 x 0: a texture of its own
};

class PageSideTest : public RendererTest, public ::testing::WithParamInterface<PageSideCase> {};

TEST_P(PageSideTest, NoSideIsAPowerOfTwo) {
    const PageSideCase& c = GetParam();
    auto p = picture(c.name, solidImage(c.width, c.height, {0, 255, 0, 255}));
    DrawList list;
    list.addQuad(quad(p.get(), 0, 0, 16, 16));
    EXPECT_TRUE(near(at(draw(list), 8, 8), {0, 255, 0, 255}));
    const bool ownTexture = c.pageW == 0;
    EXPECT_EQ(renderer->atlasPageCount(), ownTexture ? 0u : 1u);
    EXPECT_EQ(renderer->ownTextureCount(), ownTexture ? 1u : 0u);
    const std::uint64_t bytes =
        ownTexture ? std::uint64_t{4} * c.width * c.height : std::uint64_t{4} * c.pageW * c.pageH;
    EXPECT_EQ(renderer->textureBytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, PageSideTest,
    ::testing::Values(PageSideCase{"StepsOf32", 90, 150, 96, 160},               // 94 x 154
                      PageSideCase{"NotThirtyTwoNorSixtyFour", 20, 60, 96, 96},  // 24 x 64
                      PageSideCase{"Not1024", 1020, 200, 1056, 224},
                      PageSideCase{"Not1024Tall", 100, 1020, 160, 1056},     // 104 x 1024
                      PageSideCase{"TheLargestPage", 2010, 252, 2016, 288},  // 2014 x 256
                      PageSideCase{"WiderThanTheLargestPage", 2020, 40, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// A page grows as pictures are added, and a page made anew is packed again:
// pictures placed before still show, whether they were drawn in an earlier
// frame or earlier in this one.
TEST_F(RendererTest, PicturesStillShowWhenTheirPageGrows) {
    auto first = picture("first", solidImage(16, 16, {0, 255, 0, 255}));
    auto second = picture("second", solidImage(16, 16, {0, 0, 255, 255}));
    auto tall = picture("tall", solidImage(8, 600, {255, 255, 0, 255}));
    auto taller = picture("taller", solidImage(8, 1500, {255, 0, 255, 255}));
    DrawList one;
    one.addQuad(quad(first.get(), 0, 0, 16, 16));
    draw(one);
    const std::uint64_t shortPage = renderer->textureBytes();

    DrawList two;
    two.addQuad(quad(first.get(), 0, 0, 16, 16));
    two.addQuad(quad(tall.get(), 100, 0, 8, 100));
    const Image afterGrowing = draw(two);
    EXPECT_TRUE(near(at(afterGrowing, 8, 8), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(afterGrowing, 104, 50), {255, 255, 0, 255}));
    EXPECT_GT(renderer->textureBytes(), shortPage);

    DrawList three;
    three.addQuad(quad(second.get(), 30, 0, 16, 16));
    three.addQuad(quad(taller.get(), 120, 0, 8, 100));
    three.addQuad(quad(first.get(), 0, 0, 16, 16));
    const Image sameFrame = draw(three);
    EXPECT_TRUE(near(at(sameFrame, 38, 8), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(sameFrame, 124, 50), {255, 0, 255, 255}));
    EXPECT_TRUE(near(at(sameFrame, 8, 8), {0, 255, 0, 255}));
    EXPECT_EQ(renderer->atlasPageCount(), 1u);
    // Each picture with its border of 2: placed in the order drawn they would
    // stack in one column 20 wide (20 + 604 + 20 + 1504 rows: 32 x 2176 in
    // steps of 32); packed again tallest first, the 12-wide columns of 1504
    // and 604 rows stand side by side and the two 20 x 20 squares go under
    // the shorter one: 32 x 1504, whose 32 is a power of two: 96 x 1504.
    EXPECT_EQ(renderer->textureBytes(), 96ull * 1504 * 4);
}

// Released pictures give their memory back: a page goes when the last picture
// on it goes, a page mostly released is packed again (the pictures left on it
// still show), and a texture of its own goes at once.
TEST_F(RendererTest, ReleasedPicturesGiveTheirTexturesBack) {
    auto tall = picture("tall", solidImage(16, 900, {255, 0, 0, 255}));
    auto left = picture("left", solidImage(16, 16, {0, 255, 0, 255}));
    auto right = picture("right", solidImage(16, 16, {0, 0, 255, 255}));
    auto big = picture("big", solidImage(2100, 4, {255, 255, 0, 255}));
    DrawList all;
    all.addQuad(quad(tall.get(), 0, 0, 16, 100));
    all.addQuad(quad(left.get(), 40, 0, 16, 16));
    all.addQuad(quad(right.get(), 60, 0, 16, 16));
    all.addQuad(quad(big.get(), 0, 120, 100, 4));
    draw(all);
    ASSERT_EQ(renderer->atlasPageCount(), 1u);
    ASSERT_EQ(renderer->ownTextureCount(), 1u);
    // One column 20 wide: 900 + 16 + 16 rows, each with its border of 2 (944
    // rows), in steps of 32, none a power of two (96 x 960).
    EXPECT_EQ(renderer->textureBytes(), 96ull * 960 * 4 + 2100ull * 4 * 4);

    renderer->releaseTexture(*big);
    renderer->releaseTexture(*tall);
    DrawList rest;
    rest.addQuad(quad(left.get(), 40, 0, 16, 16));
    rest.addQuad(quad(right.get(), 60, 0, 16, 16));
    const Image img = draw(rest);
    EXPECT_EQ(renderer->ownTextureCount(), 0u);
    EXPECT_EQ(renderer->textureBytes(), 96ull * 96 * 4) << "packed again, the two side by side";
    EXPECT_TRUE(near(at(img, 48, 8), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(img, 68, 8), {0, 0, 255, 255}));

    renderer->releaseTexture(*left);
    renderer->releaseTexture(*right);
    EXPECT_EQ(renderer->atlasPageCount(), 0u);
    EXPECT_EQ(renderer->textureBytes(), 0u);
    // A new picture afterwards gets a page again.
    auto next = picture("next", solidImage(16, 16, {9, 99, 199, 255}));
    DrawList again;
    again.addQuad(quad(next.get(), 0, 0, 16, 16));
    EXPECT_TRUE(near(at(draw(again), 8, 8), {9, 99, 199, 255}));
    EXPECT_EQ(renderer->atlasPageCount(), 1u);
}

// A page on the GPU is not made anew, twice its size, for one large picture
// a frame draws: the picture starts a page of its own, and the frame's other
// new pictures go with it. Once pictures are released, the pages left are
// merged where one page holds their pictures in no more bytes than the two,
// the pictures moved on the GPU.
struct MergeCase {
    const char* name;
    int secondHeight;          // the second large picture is 1000 wide
    std::uint64_t secondPage;  // bytes of the page it starts
    bool releaseFirst;         // the first large picture goes (else the small one)
    std::size_t pages;         // after the release
    std::uint64_t bytes;       // of the pages after the release
};

class PageMergeTest : public RendererTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(PageMergeTest, AfterARelease) {
    const MergeCase& c = GetParam();
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, yellow{255, 255, 0, 255},
        blue{0, 0, 255, 255};
    auto first = picture("first", solidImage(1000, 1100, red));
    auto second = picture("second", solidImage(1000, c.secondHeight, green));
    auto small = picture("small", solidImage(10, 10, yellow));
    auto companion = picture("companion", solidImage(10, 10, blue));
    DrawList one;
    one.addQuad(quad(first.get(), 0, 0, 64, 64));
    one.addQuad(quad(small.get(), 128, 0, 16, 16));
    draw(one);
    // With their borders of 2: 1004 x 1104 and, beside it, 14 x 14: a page of
    // 1056 x 1120 (a page's side is never a power of two such as 1024).
    ASSERT_EQ(renderer->textureBytes(), 1056ull * 1120 * 4);

    DrawList two = one;
    two.addQuad(quad(second.get(), 64, 0, 64, 64));
    two.addQuad(quad(companion.get(), 160, 0, 16, 16));
    const Image before = draw(two);
    // Beside the first, the second would make that page 2016 wide (8.6 MiB),
    // more than 4 MiB beyond a page of its own; the companion would fit the
    // first page's last columns, but goes with the second: the frame draws
    // the first page's pictures, then the second's.
    ASSERT_EQ(renderer->atlasPageCount(), 2u);
    EXPECT_EQ(renderer->textureBytes(), 1056ull * 1120 * 4 + c.secondPage);
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 2u);
    EXPECT_TRUE(near(at(before, 32, 32), red));
    EXPECT_TRUE(near(at(before, 96, 32), green));
    EXPECT_TRUE(near(at(before, 136, 8), yellow));
    EXPECT_TRUE(near(at(before, 168, 8), blue));

    renderer->releaseTexture(c.releaseFirst ? *first : *small);
    DrawList after;
    if (!c.releaseFirst) after.addQuad(quad(first.get(), 0, 0, 64, 64));
    after.addQuad(quad(second.get(), 64, 0, 64, 64));
    if (c.releaseFirst) after.addQuad(quad(small.get(), 128, 0, 16, 16));
    after.addQuad(quad(companion.get(), 160, 0, 16, 16));
    const Image img = draw(after);
    EXPECT_EQ(renderer->atlasPageCount(), c.pages);
    EXPECT_EQ(renderer->textureBytes(), c.bytes);
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, c.pages);
    EXPECT_TRUE(near(at(img, 96, 32), green));
    EXPECT_TRUE(near(at(img, 168, 8), blue));
    if (c.releaseFirst) {
        EXPECT_TRUE(near(at(img, 136, 8), yellow));
        EXPECT_TRUE(near(at(img, 32, 32), {0, 0, 0, 255})) << "nothing drawn there";
    } else {
        EXPECT_TRUE(near(at(img, 32, 32), red));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageMergeTest,
                         ::testing::Values(
                             // The small one goes into the second page's free columns beside the
                             // companion: that page is not made anew.
                             MergeCase{"SmallIntoTheRoomOfTheOther", 1000, 1056ull * 1056 * 4, true,
                                       1, 1056ull * 1056 * 4},
                             // Side by side on one page (2008 x 1104): 2016 x 1120, less than the
                             // two pages' 2 x 1056 x 1120; the page is made anew, each picture
                             // copied from the page it was on.
                             MergeCase{"BothLaidOutAgainTogether", 1100, 1056ull * 1120 * 4, false,
                                       1, 2016ull * 1120 * 4},
                             // Side by side they would take 2016 x 1120, more than 1056 x 1120 and
                             // 1056 x 960 (one above the other, 2058 rows, they fit no page): they
                             // stay apart.
                             MergeCase{"ApartWhereOnePageWouldTakeMore", 950, 1056ull * 960 * 4,
                                       false, 2, 1056ull * 1120 * 4 + 1056ull * 960 * 4}),
                         [](const auto& p) { return std::string(p.param.name); });

// A small picture drawn later (a tool a room shows mid-way) grows the page
// its screen is on, however large: only a large one starts a page of its own.
TEST_F(RendererTest, SmallPicturesDrawnLaterGrowTheirScreensPage) {
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    auto first = picture("first", solidImage(1000, 1100, red));
    auto tool = picture("tool", solidImage(100, 100, blue));
    DrawList one;
    one.addQuad(quad(first.get(), 0, 0, 64, 64));
    draw(one);
    DrawList two = one;
    two.addQuad(quad(tool.get(), 128, 0, 16, 16));
    const Image img = draw(two);
    // 104 x 104 with its border, under the first (1004 x 1104): 1024 x 1216,
    // whose 1024 is a power of two: 1056 x 1216, more than 4 MiB beyond the
    // tool's own 160 x 160.
    EXPECT_EQ(renderer->atlasPageCount(), 1u);
    EXPECT_EQ(renderer->textureBytes(), 1056ull * 1216 * 4);
    EXPECT_TRUE(near(at(img, 32, 32), red));
    EXPECT_TRUE(near(at(img, 136, 8), blue));
}

// A picture placed ahead of its first draw onto the page on the GPU (the
// next screen's, prepared while the current one shows) moves, in the frame
// that first draws it, to the page that frame's large picture starts: the
// screen coming draws from one page.
TEST_F(RendererTest, PicturesPlacedAheadFollowTheirScreensNewPage) {
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, yellow{255, 255, 0, 255};
    auto first = picture("first", solidImage(1000, 1100, red));
    auto second = picture("second", solidImage(1000, 1000, green));
    auto ahead = picture("ahead", solidImage(10, 10, yellow));
    DrawList one;
    one.addQuad(quad(first.get(), 0, 0, 64, 64));
    draw(one);
    renderer->prefetch(*ahead);
    draw(one);
    ASSERT_EQ(renderer->aheadCount(), 0u) << "placed ahead";
    ASSERT_EQ(renderer->atlasPageCount(), 1u);

    DrawList two = one;
    two.addQuad(quad(second.get(), 64, 0, 64, 64));
    two.addQuad(quad(ahead.get(), 128, 0, 16, 16));
    const Image img = draw(two);
    EXPECT_EQ(renderer->atlasPageCount(), 2u);
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 2u) << "the first page's, then the new one's";
    EXPECT_TRUE(near(at(img, 32, 32), red));
    EXPECT_TRUE(near(at(img, 96, 32), green));
    EXPECT_TRUE(near(at(img, 136, 8), yellow));
    // The first page keeps its size until pictures are released; the new one
    // holds the two (1004 x 1004 and, beside it, 14 x 14). Neither side is
    // a power of two: 1056 where 1024 would be.
    EXPECT_EQ(renderer->textureBytes(), 1056ull * 1120 * 4 + 1056ull * 1056 * 4);

    renderer->releaseTexture(*first);
    DrawList rest;
    rest.addQuad(quad(second.get(), 64, 0, 64, 64));
    rest.addQuad(quad(ahead.get(), 128, 0, 16, 16));
    const Image after = draw(rest);
    EXPECT_EQ(renderer->atlasPageCount(), 1u);
    EXPECT_TRUE(near(at(after, 96, 32), green));
    EXPECT_TRUE(near(at(after, 136, 8), yellow));
}

TEST_F(RendererTest, QuadsOfLaterCallsComeFromTheirOwnPartOfTheBuffer) {
    auto red = picture("red", solidImage(4, 4, {255, 0, 0, 255}));
    DrawList list;
    for (int i = 0; i < 16384 + 99; ++i) list.addQuad(quad(red.get(), 0, 0, 4, 4));
    // The last quad goes out in the second call.
    list.addQuad(quad(nullptr, 100, 50, 8, 8, {0, 255, 0, 255}));
    const Image img = draw(list);
    EXPECT_TRUE(near(at(img, 104, 54), {0, 255, 0, 255}));
}

// Pictures interleaved quad by quad (more of them than a frame's look-ups
// keep at hand) each keep their own place on the page, and a frame after a
// bigger one draws its own quads alone.
TEST_F(RendererTest, InterleavedPicturesAndASmallerFrameAfterABigOne) {
    constexpr int kPictures = 13;
    auto colour = [](int k) {
        return Color4B{static_cast<std::uint8_t>(20 * k), static_cast<std::uint8_t>(250 - 15 * k),
                       static_cast<std::uint8_t>(k % 2 ? 200 : 40), 255};
    };
    std::vector<Ref<Texture>> pictures;
    for (int k = 0; k < kPictures; ++k) {
        const char name[] = {'p', static_cast<char>('a' + k), '\0'};
        pictures.push_back(picture(name, solidImage(4, 4, colour(k))));
    }
    auto which = [](int i) { return (i * 5 + i / 7) % kPictures; };  // no simple cycle
    DrawList big;
    for (int i = 0; i < 32; ++i)
        big.addQuad(quad(pictures[static_cast<std::size_t>(which(i))].get(),
                         static_cast<float>(i * 8), 0, 8, 8));
    big.addQuad(quad(nullptr, 0, 100, 8, 8, {0, 255, 0, 255}));
    const Image first = draw(big);
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE(near(at(first, i * 8 + 4, 4), colour(which(i)))) << "quad " << i;
    EXPECT_TRUE(near(at(first, 4, 104), {0, 255, 0, 255}));

    DrawList small;
    small.addQuad(quad(pictures[3].get(), 8, 0, 8, 8));
    const Image second = draw(small);
    EXPECT_TRUE(near(at(second, 12, 4), colour(3)));
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{20, 4}, std::pair{4, 104}})
        EXPECT_TRUE(near(at(second, x, y), {0, 0, 0, 255})) << x << "," << y;
}

TEST_F(RendererTest, PicturesAreDecodedAndUploadedOnce) {
    auto tex = picture("p", solidImage(16, 16, {10, 20, 30, 255}));
    DrawList list;
    list.addQuad(quad(tex.get(), 0, 0, 16, 16));
    draw(list);
    // The renderer keeps its own premultiplied copy; the picture's pixels are let go.
    EXPECT_EQ(tex->pixels(), nullptr);
    const Image again = draw(list);
    EXPECT_TRUE(near(at(again, 8, 8), {10, 20, 30, 255}));
}

// ---- groups ---------------------------------------------------------------------------------

struct GroupCase {
    const char* name;
    std::function<void(DrawList&)> build;  // drawn over a red background
    std::vector<std::pair<engine::Vec2, Color4B>> expected;
};

class GroupTest : public RendererTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupTest, Composited) {
    DrawList list;
    list.addQuad(quad(nullptr, 0, 0, kW, kH, {255, 0, 0, 255}));
    GetParam().build(list);
    const Image img = draw(list);
    for (const auto& [point, colour] : GetParam().expected)
        EXPECT_TRUE(near(at(img, static_cast<int>(point.x), static_cast<int>(point.y)), colour))
            << "at " << point.x << ", " << point.y;
}

const Color4B kBlue{0, 0, 255, 255};
void blueGroup(DrawList& l, float opacity, const engine::Rect* clip = nullptr) {
    l.beginGroup(opacity, clip);
    l.addQuad(quad(nullptr, 0, 0, kW, kH, kBlue));
    l.endGroup();
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, GroupTest,
    ::testing::Values(GroupCase{"HalfOpacity",
                                [](DrawList& l) { blueGroup(l, 0.5f); },
                                {{{128, 64}, {127, 0, 128, 255}}}},
                      // Overlapping quads inside a group fade as one picture, not one by one.
                      GroupCase{"OverlapFadesAsOne",
                                [](DrawList& l) {
                                    l.beginGroup(0.5f);
                                    l.addQuad(quad(nullptr, 0, 0, kW, kH, kBlue));
                                    l.addQuad(quad(nullptr, 0, 0, kW / 2, kH, {0, 255, 0, 255}));
                                    l.endGroup();
                                },
                                {{{64, 64}, {127, 128, 0, 255}}, {{192, 64}, {127, 0, 128, 255}}}},
                      GroupCase{"ClipShowsOnlyTheLeftPart",
                                [](DrawList& l) {
                                    const engine::Rect clip{0, 0, 100, kH};
                                    blueGroup(l, 1, &clip);
                                },
                                {{{50, 64}, kBlue},
                                 {{99, 64}, kBlue},
                                 {{101, 64}, {255, 0, 0, 255}},
                                 {{200, 64}, {255, 0, 0, 255}}}},
                      GroupCase{"NestedOpacitiesMultiply",
                                [](DrawList& l) {
                                    l.beginGroup(0.5f);
                                    blueGroup(l, 0.5f);
                                    l.endGroup();
                                },
                                {{{128, 64}, {191, 0, 64, 255}}}},
                      GroupCase{"ZeroOpacityShowsNothing",
                                [](DrawList& l) { blueGroup(l, 0); },
                                {{{128, 64}, {255, 0, 0, 255}}}},
                      GroupCase{"EmptyClipShowsNothing",
                                [](DrawList& l) {
                                    const engine::Rect clip{0, 0, 0, kH};
                                    blueGroup(l, 1, &clip);
                                },
                                {{{1, 64}, {255, 0, 0, 255}}}},
                      // A group left open at the end of the list is still shown.
                      GroupCase{"UnclosedGroup",
                                [](DrawList& l) {
                                    l.beginGroup(0.5f);
                                    l.addQuad(quad(nullptr, 0, 0, kW, kH, kBlue));
                                },
                                {{{128, 64}, {127, 0, 128, 255}}}},
                      GroupCase{"StrayEndGroupIsIgnored",
                                [](DrawList& l) {
                                    l.endGroup();
                                    l.addQuad(quad(nullptr, 0, 0, 10, 10, kBlue));
                                },
                                {{{5, 5}, kBlue}, {{128, 64}, {255, 0, 0, 255}}}}),
    [](const auto& p) { return std::string(p.param.name); });

// A group's offscreen surface (the size of the framebuffer) is kept while
// groups keep drawing, deleted after a second (60 frames) without one, and
// made again when a group comes back.
TEST_F(RendererTest, SurfacesUnusedForASecondAreDeleted) {
    const std::uint64_t page = 96ull * 96 * 4;  // the solid colour square's page (no side 32)
    const std::uint64_t surface = 256ull * 128 * 4;
    DrawList background;
    background.addQuad(quad(nullptr, 0, 0, kW, kH, {255, 0, 0, 255}));
    DrawList faded = background;  // two overlapping quads fade as one: a surface is needed
    faded.beginGroup(0.5f);
    faded.addQuad(quad(nullptr, 0, 0, kW, kH, kBlue));
    faded.addQuad(quad(nullptr, 0, 0, kW / 2, kH, {0, 255, 0, 255}));
    faded.endGroup();

    draw(faded);
    EXPECT_EQ(renderer->textureBytes(), page + surface);
    for (int frame = 1; frame <= 60; ++frame) draw(background);
    EXPECT_EQ(renderer->textureBytes(), page + surface) << "kept for 60 frames";
    draw(background);
    EXPECT_EQ(renderer->textureBytes(), page) << "deleted on the 61st";

    const Image img = draw(faded);
    EXPECT_EQ(renderer->textureBytes(), page + surface);
    EXPECT_TRUE(near(at(img, 64, 64), {127, 128, 0, 255}));
    EXPECT_TRUE(near(at(img, 192, 64), {127, 0, 128, 255}));
}

// A cross-fade's incoming scene at no opacity (its first frame) shows nothing,
// but has its surface made in that frame, which draws little, for the next
// one that shows it; a wipe at no width needs no surface, and gets none.
struct HiddenGroupCase {
    const char* name;
    float opacity;
    bool emptyClip;  // clipped to no width
    bool surface;    // a group surface is made in the hidden frame
};

class HiddenGroupTest : public RendererTest,
                        public ::testing::WithParamInterface<HiddenGroupCase> {};

TEST_P(HiddenGroupTest, SurfaceMadeInTheFrameBeforeItShows) {
    const HiddenGroupCase& c = GetParam();
    const engine::Rect noWidth{0, 0, 0, kH};
    const auto withGroup = [](float opacity, const engine::Rect* clip) {
        DrawList l;
        l.addQuad(quad(nullptr, 0, 0, kW, kH, {255, 0, 0, 255}));
        l.beginGroup(opacity, clip);
        l.addQuad(quad(nullptr, 10, 16, 16, 16, kBlue));
        l.endGroup();
        return l;
    };
    const std::uint64_t page = 96ull * 96 * 4;  // the solid colour square's page (no side 32)
    const std::uint64_t surface = std::uint64_t{kW} * kH * 4;
    const Image hidden = draw(withGroup(c.opacity, c.emptyClip ? &noWidth : nullptr));
    EXPECT_TRUE(near(at(hidden, 18, 24), {255, 0, 0, 255})) << "nothing of the group shows";
    EXPECT_EQ(renderer->textureBytes(), page + (c.surface ? surface : 0));

    const Image shown = draw(withGroup(0.5f, nullptr));
    EXPECT_TRUE(near(at(shown, 18, 24), {127, 0, 128, 255}));
}

INSTANTIATE_TEST_SUITE_P(Renderer, HiddenGroupTest,
                         ::testing::Values(HiddenGroupCase{"FadeAtNoOpacity", 0, false, true},
                                           HiddenGroupCase{"WipeAtNoWidth", 1, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- atlas border ---------------------------------------------------------------------------

// Two small pictures side by side on a page, one magnified 8 times: with the
// border of repeated edge pixels its outermost screen pixels stay its own colour.
class AtlasBorderTest : public RendererTest, public ::testing::WithParamInterface<int> {};

TEST_P(AtlasBorderTest, MagnifiedEdge) {
    const int border = GetParam();
    makeRenderer({2048, border});
    auto red = picture("red", solidImage(16, 16, {255, 0, 0, 255}));
    auto green = picture("green", solidImage(16, 16, {0, 255, 0, 255}));
    DrawList list;
    list.addQuad(quad(red.get(), 0, 0, 128, 128));
    list.addQuad(quad(green.get(), 200, 0, 16, 16));
    const Image img = draw(list);
    // The red picture's last column, where a page neighbour would bleed in.
    int worstGreen = 0;
    for (int y = 0; y < 128; ++y) worstGreen = std::max(worstGreen, int(at(img, 127, y).g));
    for (int y = 0; y < 128; ++y) worstGreen = std::max(worstGreen, int(at(img, 0, y).g));
    if (border > 0) {
        EXPECT_EQ(worstGreen, 0);
        EXPECT_TRUE(near(at(img, 127, 127), {255, 0, 0, 255}, 0));
    } else {
        // Without a border the probe does see the neighbour: it can tell the difference.
        EXPECT_GT(worstGreen, 32);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderer, AtlasBorderTest, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return "Border" + std::to_string(p.param); });

// ---- pictures it cannot use -----------------------------------------------------------------

TEST_F(RendererTest, PictureThatCannotBeDecodedIsLoggedOnceAndSkipped) {
    MemoryAssets assets;
    engine::Bytes png = engine::encodePng(solidImage(8, 8, {1, 2, 3, 255}));
    png.resize(png.size() / 2);  // header intact, pixel data cut off
    assets.add("cut.png", png);
    Ref<Texture> cut(new Texture("cut.png", 8, 8, &assets));
    DrawList list;
    list.addQuad(quad(nullptr, 0, 0, kW, kH, {0, 0, 255, 255}));
    list.addQuad(quad(cut.get(), 0, 0, 64, 64));
    draw(list);
    const Image img = draw(list);
    EXPECT_EQ(log.count("could not be decoded: \"cut.png\""), 1u);
    EXPECT_TRUE(near(at(img, 32, 32), kBlue));
    EXPECT_EQ(renderer->lastFrameStats().quads, 1u);
}

TEST_F(RendererTest, PlaceholderPictureDrawsNothing) {
    Ref<Texture> missing(new Texture("missing.png", 0, 0, nullptr));
    DrawList list;
    list.addQuad(quad(missing.get(), 0, 0, 64, 64));
    renderer->render(list, kDesign);
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 0u);
    EXPECT_TRUE(log.lines.empty());
}

TEST(PictureDecoder, RefusesAbsurdDimensions) {
    // A PNG header claiming 100,000 x 100,000 pixels, and one just past the limit.
    for (std::uint32_t side : {100000u, static_cast<std::uint32_t>(engine::kMaxImageSide) + 1}) {
        engine::Bytes png = engine::encodePng(solidImage(1, 1, {}));
        for (int i = 0; i < 4; ++i) {
            png[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(side >> (24 - 8 * i));
            png[20 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(side >> (24 - 8 * i));
        }
        std::string why;
        EXPECT_FALSE(engine::decodePng(png, &why)) << side;
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(engine::readPngSize(png)) << side;
    }
}

}  // namespace

// ---- the cheap paths give the same pixels ---------------------------------------------------

// One screen's worth of pictures: an opaque background and sprites over it
// that blend in every way the game uses.
struct ScreenPictures {
    Ref<Texture> background, soft, glow;
    // A large translucent layer (a dirt overlay), a quarter of the canvas and more.
    Ref<Texture> veil =
        picture("veil", makeImage(160, 96, [](int x, int y) {
                    return Color4B{static_cast<std::uint8_t>(x), 90, static_cast<std::uint8_t>(y),
                                   static_cast<std::uint8_t>((x + y) % 256)};
                }));
    explicit ScreenPictures(int shade)
        : background(picture("bg", makeImage(kW, kH,
                                             [shade](int x, int y) {
                                                 return Color4B{static_cast<std::uint8_t>(x),
                                                                static_cast<std::uint8_t>(shade),
                                                                static_cast<std::uint8_t>(y * 2),
                                                                255};
                                             }))),
          soft(picture(
              "soft",
              makeImage(32, 32,
                        [](int x, int y) {
                            return Color4B{200, 40, 90, static_cast<std::uint8_t>(x * 8 + y)};
                        }))),
          glow(picture("glow", solidImage(16, 16, {90, 60, 30, 200}))) {}

    // A sky strip over hills whose upper rows are translucent: together they
    // cover the canvas opaquely when the sky reaches down past those rows.
    Ref<Texture> sky = picture("sky", solidImage(kW, 40, {120, 180, 250, 255}));
    Ref<Texture> hills =
        picture("hills", makeImage(kW, kH, [](int x, int y) {
                    return Color4B{40, static_cast<std::uint8_t>(x), 60,
                                   static_cast<std::uint8_t>(y < 30 ? 100 + y : 255)};
                }));

    void draw(DrawList& l, float dx) const {
        l.addQuad(quad(background.get(), 0, 0, kW, kH));
        l.addQuad(quad(soft.get(), 20 + dx, 30, 70, 50));
        l.addQuad(quad(soft.get(), 90 + dx, 10, 40, 90, {255, 255, 255, 140}));
        l.addQuad(quad(glow.get(), 60 + dx, 60, 64, 32, {255, 255, 255, 255}, BlendMode::Additive));
        l.addQuad(quad(nullptr, 150 + dx, 20, 30, 30, {10, 200, 10, 255}));
    }
};

struct SamePixelsCase {
    const char* name;
    // Draws with the outgoing and incoming screens' pictures.
    std::function<void(DrawList&, const ScreenPictures& out, const ScreenPictures& in)> build;
    bool surfaceSaved;  // the cheap path needs no offscreen surface
};

class SamePixelsTest : public RendererTest, public ::testing::WithParamInterface<SamePixelsCase> {};

TEST_P(SamePixelsTest, WithAndWithoutShortcuts) {
    const SamePixelsCase& c = GetParam();
    Image images[2];
    std::uint64_t bytes[2] = {};
    for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
        gles::GlesRenderer::Options options;
        options.shortcuts = shortcuts == 1;
        makeRenderer(options);
        // Pictures of their own: each renderer lets go of a picture's pixels once placed.
        const ScreenPictures out(30), in(220);
        DrawList list;
        c.build(list, out, in);
        draw(list);
        bytes[shortcuts] = renderer->textureBytes();
        // Again after a frame that leaves something in every surface, as the
        // frames before a transition's next frame do.
        DrawList before;
        before.beginGroup(0.7f);
        in.draw(before, 30);
        before.beginGroup(0.6f);
        out.draw(before, 60);
        before.endGroup();
        before.endGroup();
        draw(before);
        images[shortcuts] = draw(list);
    }
    const ImageDiff diff = compareImages(images[0], images[1], 0);
    EXPECT_EQ(diff.pixelsOver, 0u) << "largest difference " << diff.maxDifference;
    // Pages may be packed in another order (the cheap path looks at the
    // incoming screen's first pictures sooner), so a surface is what counts.
    const std::uint64_t surface = std::uint64_t{kW} * kH * 4;
    if (c.surfaceSaved)
        EXPECT_GE(bytes[0], bytes[1] + surface);
    else
        EXPECT_LT(bytes[0], bytes[1] + surface);
}

// The incoming screen at full opacity inside `clip`, over the outgoing one.
void cover(DrawList& l, const ScreenPictures& out, const ScreenPictures& in, engine::Rect clip,
           float dx = 0) {
    out.draw(l, 0);
    l.beginGroup(1, &clip);
    in.draw(l, dx);
    l.endGroup();
}

// A wipe whose incoming screen starts with a sky `skyHeight` tall over hills.
void skyAndHills(DrawList& l, const ScreenPictures& out, const ScreenPictures& in,
                 float skyHeight) {
    out.draw(l, 0);
    const engine::Rect clip{0, 0, 100.3f, kH};
    l.beginGroup(1, &clip);
    l.addQuad(quad(in.sky.get(), 0, kH - skyHeight, kW, skyHeight));
    l.addQuad(quad(in.hills.get(), 0, 0, kW, kH));
    l.addQuad(quad(in.soft.get(), 20, 30, 70, 50));
    l.endGroup();
}

void wipe(DrawList& l, const ScreenPictures& out, const ScreenPictures& in, float width) {
    cover(l, out, in, {0, 0, width, kH}, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, SamePixelsTest,
    ::
        testing::
            Values(SamePixelsCase{"OpaqueBackgroundUnderSprites",
                                  [](DrawList& l, const auto& out, const auto&) { out.draw(l, 0); },
                                  false},
                   SamePixelsCase{
                       "WipeOnAWholePixel",
                       [](DrawList& l, const auto& out, const auto& in) { wipe(l, out, in, 96); },
                       true},
                   SamePixelsCase{"WipeBetweenPixels",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      wipe(l, out, in, 100.3f);
                                  },
                                  true},
                   SamePixelsCase{
                       "WipeAtItsStart",
                       [](DrawList& l, const auto& out, const auto& in) { wipe(l, out, in, 0.4f); },
                       true},
                   // The incoming screen's first quad leaves part of the clip uncovered: a surface
                   // it is.
                   SamePixelsCase{"WipeOverAScreenWithAHole",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      out.draw(l, 0);
                                      const engine::Rect clip{0, 0, 120, kH};
                                      l.beginGroup(1, &clip);
                                      l.addQuad(quad(in.background.get(), 8, 0, kW, kH));
                                      in.draw(l, 0);
                                      l.endGroup();
                                  },
                                  false},
                   SamePixelsCase{"WipeWithAFadeInside",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      out.draw(l, 0);
                                      const engine::Rect clip{0, 0, 150, kH};
                                      l.beginGroup(1, &clip);
                                      in.draw(l, 0);
                                      l.beginGroup(0.5f);
                                      out.draw(l, 40);
                                      l.endGroup();
                                      l.endGroup();
                                  },
                                  true},
                   // What the incoming screen covers of the outgoing one is not drawn at all.
                   SamePixelsCase{
                       "WipeOverQuadsItHides",
                       [](DrawList& l, const auto& out, const auto& in) {
                           out.draw(l, 0);
                           l.addQuad(quad(out.soft.get(), 10, 10, 40, 40));  // under the wipe
                           l.addQuad(quad(out.soft.get(), 90, 60, 40, 40));  // across its edge
                           wipe(l, out, in, 100.3f);
                       },
                       true},
                   SamePixelsCase{"CoverFromTheTopEdge",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      cover(l, out, in, {0, 70.6f, kW, kH});
                                  },
                                  true},
                   SamePixelsCase{"CoverInTheMiddle",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      cover(l, out, in, {40, 20, 100, 60});
                                  },
                                  true},
                   SamePixelsCase{"CoverOverTheWholeCanvas",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      cover(l, out, in, {-10, -10, kW + 20, kH + 20});
                                  },
                                  true},
                   SamePixelsCase{"WipeOverASkyAndHills",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      skyAndHills(l, out, in, 40);
                                  },
                                  true},
                   // The hills' translucent rows reach below the sky: a surface it is.
                   SamePixelsCase{"WipeOverASkyTooShort",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      skyAndHills(l, out, in, 20);
                                  },
                                  false},
                   // A stage laid over the one before: its background hides what came first.
                   SamePixelsCase{"StageOverAnother",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      out.draw(l, 0);
                                      in.draw(l, 10);
                                  },
                                  false},
                   SamePixelsCase{"StageOverAFadeAndAnother",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      l.beginGroup(0.5f);
                                      out.draw(l, 0);
                                      l.endGroup();
                                      in.draw(l, 10);
                                      l.addQuad(quad(out.soft.get(), 40, 20, 30, 30));
                                  },
                                  false},
                   SamePixelsCase{"CrossFade",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      out.draw(l, 0);
                                      l.beginGroup(0.5f);
                                      in.draw(l, 0);
                                      l.endGroup();
                                  },
                                  false},
                   // Its first quad leaves a strip of the fade uncovered: the surface is cleared.
                   SamePixelsCase{"CrossFadeOverAScreenWithAHole",
                                  [](DrawList& l, const auto& out, const auto& in) {
                                      out.draw(l, 0);
                                      l.beginGroup(0.5f);
                                      l.addQuad(quad(in.background.get(), 0, 0, kW, kH - 3));
                                      l.addQuad(quad(in.soft.get(), 20, 30, 70, 50));
                                      l.endGroup();
                                  },
                                  false},
                   // Texels one to a pixel take the cheaper sampling; the others must not.
                   SamePixelsCase{"BackgroundMovedByWholePixels",
                                  [](DrawList& l, const auto& out, const auto&) {
                                      l.addQuad(quad(out.background.get(), -7, 5, kW, kH));
                                  },
                                  false},
                   SamePixelsCase{"BackgroundMovedByHalfAPixel",
                                  [](DrawList& l, const auto& out, const auto&) {
                                      l.addQuad(quad(out.background.get(), -7.5f, 0.5f, kW, kH));
                                  },
                                  false},
                   SamePixelsCase{"BackgroundMagnified",
                                  [](DrawList& l, const auto& out, const auto&) {
                                      l.addQuad(quad(out.background.get(), -30, -20, kW * 1.5f,
                                                     kH * 1.5f));
                                  },
                                  false},
                   SamePixelsCase{"LargeTranslucentLayer",
                                  [](DrawList& l, const auto& out, const auto&) {
                                      out.draw(l, 0);
                                      l.addQuad(quad(out.veil.get(), 40, 16, 160, 96));
                                      l.addQuad(quad(out.veil.get(), 60.5f, 8, 160, 96));
                                  },
                                  false},
                   SamePixelsCase{"QuadsAtNoOpacity",
                                  [](DrawList& l, const auto& out, const auto&) {
                                      out.draw(l, 0);
                                      l.addQuad(
                                          quad(out.soft.get(), 20, 30, 70, 50, {200, 255, 90, 0}));
                                      l.addQuad(quad(out.glow.get(), 60, 60, 64, 32,
                                                     {255, 255, 255, 0}, BlendMode::Additive));
                                      l.addQuad(quad(nullptr, 10, 10, 30, 30, {255, 255, 255, 0}));
                                  },
                                  false},
                   SamePixelsCase{"QuadsPartlyAndWhollyOffTheCanvas",
                                  [](DrawList& l, const auto& out, const auto&) {
                                      out.draw(l, 0);
                                      l.addQuad(quad(out.soft.get(), -60, 10, 64, 64));
                                      l.addQuad(quad(out.soft.get(), -80, 10, 64, 64));
                                      l.addQuad(quad(out.soft.get(), kW - 4, kH - 4, 64, 64));
                                      l.addQuad(quad(out.soft.get(), 40, kH, 64, 64));
                                  },
                                  false},
                   // A run of one tint takes the tint as a uniform: every opacity,
                   // with colours all over, in runs of one quad (the blend mode
                   // alternates) and in a run of many sharing one tint.
                   SamePixelsCase{"EveryTintAndOpacity",
                                  [](DrawList& l, const auto& out, const auto&) {
                                      out.draw(l, 0);
                                      for (int i = 0; i < 256; ++i) {
                                          const auto c = [i](int k) {
                                              return static_cast<std::uint8_t>(i * k % 256);
                                          };
                                          l.addQuad(quad(
                                              out.soft.get(), (i % 16) * 16.0f, (i / 16) * 8.0f, 16,
                                              8, {c(37), c(101), c(59), c(1)},
                                              i % 2 ? BlendMode::Additive : BlendMode::Normal));
                                      }
                                      for (int i = 0; i < 40; ++i)
                                          l.addQuad(quad(out.soft.get(), i * 6.3f, 40 + i * 1.7f,
                                                         24, 20, {250, 120, 30, 97}));
                                  },
                                  false},
                   // Labels of a few colours (runs of one tint each) and then a
                   // spray of many (one run, tints in the vertices), overlapping.
                   SamePixelsCase{"FewTintsThenMany",
                                  [](DrawList& l, const auto& out, const auto&) {
                                      out.draw(l, 0);
                                      const Color4B labels[] = {{40, 40, 40, 255},
                                                                {230, 200, 180, 255},
                                                                {0, 196, 255, 180},
                                                                {90, 90, 90, 120}};
                                      for (int i = 0; i < 48; ++i)
                                          l.addQuad(quad(out.soft.get(), i * 5.1f, 12 + i * 0.9f,
                                                         14, 18, labels[i / 12]));
                                      for (int i = 0; i < 30; ++i)
                                          l.addQuad(quad(out.soft.get(), i * 7.3f, 60 + i * 1.3f,
                                                         20, 16,
                                                         {255, 255, 255,
                                                          static_cast<std::uint8_t>(40 + i * 7)}));
                                  },
                                  false}),
    [](const auto& p) { return std::string(p.param.name); });

// The cheap sampling is taken where it is exact, and only there (the pixels
// are the same either way, so only the plan shows which was taken).
TEST_F(RendererTest, LargeQuadsShowingATexelAPixelAreSampledNearest) {
    const ScreenPictures pictures(30);
    struct Case {
        const char* name;
        engine::Quad quad;
        bool nearest;
    };
    const Case cases[] = {
        {"in place", quad(pictures.background.get(), 0, 0, kW, kH), true},
        {"moved by whole pixels", quad(pictures.background.get(), -7, 5, kW, kH), true},
        {"translucent", quad(pictures.veil.get(), 40, 16, 160, 96), true},
        {"moved by half a pixel", quad(pictures.background.get(), 0.5f, 0, kW, kH), false},
        {"magnified", quad(pictures.background.get(), 0, 0, kW * 1.5f, kH), false},
        {"small", quad(pictures.soft.get(), 8, 8, 32, 32), false},
    };
    gles::TextureStore store(nullptr, 2048, 2);
    for (const Case& c : cases) {
        DrawList list;
        list.addQuad(c.quad);
        gles::FramePlan plan;
        plan.build(list, kDesign, store);
        ASSERT_EQ(plan.commands().size(), 1u) << c.name;
        EXPECT_EQ(plan.commands()[0].nearest, c.nearest) << c.name;
    }
}

// A batch of quads that share a texture is drawn as runs of one tint each,
// the tint a uniform, while the frame has added few such runs (labels of a
// few colours: three beyond the first of each batch, a frame); with more
// (particles, each fading on its own) the batch is one run whose vertices
// carry their tints. Never one-tint runs on the plain path.
TEST_F(RendererTest, RunsOfOneTintAreMarkedWithIt) {
    const ScreenPictures pictures(30);
    const Color4B faded{255, 255, 255, 160}, red{255, 0, 0, 160}, redder{255, 0, 0, 161};
    std::vector<Color4B> fading;  // five tints, one more than a frame splits into
    for (int i = 0; i < 5; ++i)
        fading.push_back({255, 255, 255, static_cast<std::uint8_t>(100 + i)});
    std::vector<Color4B> back(fading.begin(), fading.end() - 1);
    back.push_back(back.front());  // four changes of tint, the last back to the first
    // Four runs that fill a draw, then a fifth tint: too many quads to join.
    std::vector<Color4B> full;
    for (std::size_t r = 0; r < 4; ++r)
        full.insert(full.end(), gles::kMaxQuadsPerDraw / 4, fading[r]);
    full.push_back(fading[4]);
    std::vector<std::uint32_t> fullRuns(4, gles::kMaxQuadsPerDraw / 4);
    fullRuns.push_back(1);
    struct Case {
        const char* name;
        std::vector<Color4B> tints;  // of one batch's quads
        bool shortcuts;
        std::vector<std::uint32_t> runs;  // quads of each one-tint run; empty: one run of many
    };
    const Case cases[] = {
        {"one quad", {red}, true, {1}},
        {"many quads, one tint", {faded, faded, faded, faded}, true, {4}},
        {"the last quad differs", {faded, faded, faded, red}, true, {3, 1}},
        {"the opacity differs by one", {red, redder}, true, {1, 1}},
        {"a tint comes back", {faded, red, red, faded}, true, {1, 2, 1}},
        {"four runs", std::vector<Color4B>(fading.begin(), fading.end() - 1), true, {1, 1, 1, 1}},
        {"five tints", fading, true, {}},
        {"five runs of four tints", back, true, {}},
        {"five tints over more than a draw", full, true, fullRuns},
        {"the plain path", {faded, faded}, false, {}},
    };
    gles::TextureStore store(nullptr, 2048, 2);
    for (const Case& c : cases) {
        DrawList list;
        for (std::size_t i = 0; i < c.tints.size(); ++i)
            list.addQuad(quad(pictures.soft.get(), 8.0f * static_cast<float>(i % 32), 8, 32, 32,
                              c.tints[i]));
        gles::FramePlan plan;
        plan.setShortcuts(c.shortcuts);
        plan.build(list, kDesign, store);
        const auto& commands = plan.commands();
        if (!c.runs.empty()) {
            ASSERT_EQ(commands.size(), c.runs.size()) << c.name;
            std::uint32_t first = 0;
            for (std::size_t r = 0; r < commands.size(); ++r) {
                EXPECT_TRUE(commands[r].oneTint) << c.name << r;
                EXPECT_EQ(commands[r].firstQuad, first) << c.name << r;
                EXPECT_EQ(commands[r].quadCount, c.runs[r]) << c.name << r;
                EXPECT_EQ(commands[r].tint, c.tints[first]) << c.name << r;
                first += c.runs[r];
            }
            EXPECT_TRUE(plan.tints().empty()) << c.name;  // none written, none sent
            continue;
        }
        ASSERT_EQ(commands.size(), 1u) << c.name;
        EXPECT_EQ(commands[0].quadCount, c.tints.size()) << c.name;
        EXPECT_FALSE(commands[0].oneTint) << c.name;
        // Each vertex has its quad's tint, those before the first change too.
        ASSERT_EQ(plan.tints().size(), c.tints.size() * 4) << c.name;
        for (std::size_t v = 0; v < plan.tints().size(); ++v)
            EXPECT_EQ(gles::colorOf(plan.tints()[v]), c.tints[v / 4]) << c.name << v;
    }
}

// The runs of one tint are counted over the whole frame, not a batch: a
// second batch that would go past them becomes one run of many tints, so a
// room whose pieces fade one by one draws only a few more times than its
// batches.
TEST_F(RendererTest, RunsOfOneTintAreCappedForTheWholeFrame) {
    const ScreenPictures pictures(30);
    const Color4B a{255, 255, 255, 100}, b{255, 255, 255, 110}, c{255, 255, 255, 120};
    DrawList list;
    const auto add = [&](Color4B tint, float x, engine::BlendMode blend) {
        engine::Quad q = quad(pictures.soft.get(), x, 8, 32, 32, tint);
        q.blend = blend;  // another blend mode: another batch
        list.addQuad(q);
    };
    add(a, 0, engine::BlendMode::Normal);
    add(b, 8, engine::BlendMode::Normal);
    add(c, 16, engine::BlendMode::Normal);  // two runs beyond the first
    add(a, 24, engine::BlendMode::Additive);
    add(b, 32, engine::BlendMode::Additive);  // the third
    add(c, 40, engine::BlendMode::Additive);  // one too many: this batch's runs are joined
    gles::TextureStore store(nullptr, 2048, 2);
    gles::FramePlan plan;
    plan.build(list, kDesign, store);
    const auto& commands = plan.commands();
    ASSERT_EQ(commands.size(), 4u);
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_TRUE(commands[r].oneTint) << r;
        EXPECT_EQ(commands[r].quadCount, 1u) << r;
    }
    EXPECT_FALSE(commands[3].oneTint);
    EXPECT_EQ(commands[3].firstQuad, 3u);
    EXPECT_EQ(commands[3].quadCount, 3u);
    ASSERT_EQ(plan.tints().size(), 6u * 4);
    for (std::size_t v = 12; v < 24; ++v)
        EXPECT_EQ(gles::colorOf(plan.tints()[v]), (v < 16 ? a : v < 20 ? b : c)) << v;
}

// Under a wipe the outgoing screen is drawn only where the incoming one does
// not cover it: its quads wholly under the cover are left out.
TEST_F(RendererTest, QuadsHiddenUnderAWipeAreNotDrawn) {
    const ScreenPictures out(30), in(220);
    DrawList list;
    list.addQuad(quad(out.background.get(), 0, 0, kW, kH));  // across the wipe's edge
    list.addQuad(quad(out.soft.get(), 10, 10, 40, 40));      // under the incoming screen
    list.addQuad(quad(out.soft.get(), 150, 10, 40, 40));     // beside it
    const engine::Rect clip{0, 0, 100, kH};
    list.beginGroup(1, &clip);
    list.addQuad(quad(in.background.get(), 0, 0, kW, kH));
    list.endGroup();
    const Image image = draw(list);
    EXPECT_EQ(renderer->lastFrameStats().quads, 3u);
    // The incoming background's own pixel (red is its column, blue twice its row).
    EXPECT_TRUE(near(at(image, 30, 30), {30, 220, 2 * (kH - 1 - 30), 255}, 1));
    EXPECT_TRUE(near(at(image, 200, 100), {200, 30, 2 * (kH - 1 - 100), 255}, 1));
}

// Quads that cannot change a pixel are left out, so they split no batch.
TEST_F(RendererTest, QuadsOffTheCanvasOrOutsideTheirClipAreNotDrawn) {
    auto small = picture("small", solidImage(8, 8, {255, 0, 0, 255}));
    auto big = picture("big", solidImage(2100, 4, {0, 255, 0, 255}));  // a texture of its own
    DrawList list;
    list.addQuad(quad(small.get(), 0, 0, 8, 8));
    list.addQuad(quad(big.get(), kW, 0, 8, 8));  // just right of the canvas
    list.addQuad(quad(big.get(), 0, -8, 8, 8));  // just below it
    list.addQuad(quad(small.get(), 10, 10, 8, 8));
    list.addQuad(quad(big.get(), 12, 12, 8, 8, {255, 255, 255, 0}));  // at no opacity
    const engine::Rect clip{0, 0, 50, kH};
    list.beginGroup(0.5f, &clip);
    list.addQuad(quad(small.get(), 20, 20, 8, 8));
    list.addQuad(quad(big.get(), 60, 20, 8, 8));  // outside the group's clip
    list.addQuad(quad(small.get(), 30, 20, 8, 8));
    list.endGroup();
    renderer->render(list, kDesign);
    // Two runs of the small picture's page and the group's composite.
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 3u);
    EXPECT_EQ(renderer->lastFrameStats().quads, 5u);
    EXPECT_EQ(renderer->ownTextureCount(), 0u) << "the big picture was never needed";
}

// A quad that covers the whole canvas opaquely (the laundry's drying stage over
// its washing stage) hides what was drawn before it, which is left out; a
// cover that lets anything through leaves every quad in.
struct CoverCase {
    const char* name;
    std::function<engine::Quad(const ScreenPictures&)> cover;
    std::uint32_t quadsDrawn;
};

class CoverTest : public RendererTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverTest, QuadsUnderIt) {
    const CoverCase& c = GetParam();
    const ScreenPictures out(30), in(220);
    DrawList list;
    out.draw(list, 0);                                  // 5 quads
    list.addQuad(c.cover(in));                          // the cover
    list.addQuad(quad(in.soft.get(), 20, 30, 70, 50));  // over it
    // Twice: the first frame places the pictures, the second is planned with them placed.
    draw(list);
    draw(list);
    EXPECT_EQ(renderer->lastFrameStats().quads, c.quadsDrawn);
    // The pixels are the same either way (SamePixelsTest, StageOverAnother).
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, CoverTest,
    ::testing::Values(
        CoverCase{"OpaqueOverTheCanvas",
                  [](const ScreenPictures& in) { return quad(in.background.get(), 0, 0, kW, kH); },
                  2},
        CoverCase{"OpaqueBeyondTheCanvas",
                  [](const ScreenPictures& in) {
                      return quad(in.background.get(), -5, -3, kW + 10, kH + 6);
                  },
                  2},
        CoverCase{"ShortOfTheLeftEdge",
                  [](const ScreenPictures& in) { return quad(in.background.get(), 1, 0, kW, kH); },
                  7},
        CoverCase{
            "ShortOfTheTopEdge",
            [](const ScreenPictures& in) { return quad(in.background.get(), 0, 0, kW, kH - 0.5f); },
            7},
        CoverCase{"NotQuiteOpaque",
                  [](const ScreenPictures& in) {
                      return quad(in.background.get(), 0, 0, kW, kH, {255, 255, 255, 254});
                  },
                  7},
        CoverCase{"PictureWithTranslucentRows",
                  [](const ScreenPictures& in) { return quad(in.hills.get(), 0, 0, kW, kH); }, 7},
        CoverCase{"Additive",
                  [](const ScreenPictures& in) {
                      return quad(in.background.get(), 0, 0, kW, kH, {255, 255, 255, 255},
                                  BlendMode::Additive);
                  },
                  7},
        CoverCase{"TurnedSoItsBoxCoversTheCanvas",
                  [](const ScreenPictures& in) {
                      engine::Quad q = quad(in.background.get(), -20, -20, kW + 40, kH + 40);
                      q.v[0].x += 8;  // a corner pulled in: the quad is no rectangle
                      return q;
                  },
                  7}),
    [](const auto& p) { return std::string(p.param.name); });
// ---- the platform's overlay -----------------------------------------------------------------

// What the desktop paints over a frame, in a window of the game's size: the
// banner strip (five colours: the strip, its edge, the badge, the badge's
// letters, the caption, none of them a large quad) and the simulated ad (an
// opaque quad over everything, then three colours of text).
DrawList hostOverlay(bool banner, bool ad) {
    LinesLog hostLog;
    double now = 0;
    sdl::DesktopHost::Hooks hooks;
    hooks.clock = [&now] { return now; };
    sdl::DesktopHost host({}, hooks, &hostLog);
    if (banner) {
        EXPECT_TRUE(host.callStaticVoid("AppActivity", "showAddBanner", "()V"));
    }
    if (ad) {
        host.callStaticVoid("AppActivity", "requestNewInterstitial", "()V");
        now = 1;  // loaded
        host.callStaticVoid("AppActivity", "showAdmobInterstitial", "()V");
        EXPECT_TRUE(host.adOnScreen());
    }
    DrawList list;
    sdl::OverlayPainter painter(list, {960, 640}, kDesign);
    host.paint(painter);
    return list;
}

DrawList bannerStrip() {
    return hostOverlay(true, false);
}

// Each colour of the overlay is a run of its own drawn with its tint as a
// uniform, as a scene's few colours are, past the scene's own limit on such
// runs; the pixels are those of the plain path (every vertex with its tint).
// The scene's next frame keeps its limit.
TEST_F(RendererTest, OverlayColoursAreEachARunOfOneTint) {
    struct Case {
        const char* name;
        bool banner, ad;
        std::uint32_t draws;
    };
    const Case cases[] = {
        {"banner", true, false, 5},
        {"ad", false, true, 4},  // the opaque quad is drawn without blending: a batch of its own
        // The ad covers the canvas opaquely: the banner under it is left out.
        {"banner_under_ad", true, true, 4},
    };
    for (const Case& c : cases) {
        const DrawList overlay = hostOverlay(c.banner, c.ad);
        // Pictures of their own for each renderer (one hands its pixels over).
        const auto frame = [&](gles::GlesRenderer& r) {
            const ScreenPictures pictures(30);
            DrawList scene;
            scene.addQuad(quad(pictures.background.get(), 0, 0, kW, kH));
            r.render(scene, kDesign);
            r.renderOverlay(overlay, kDesign);
            return r.readPixels();
        };
        const Image plain = [&] {
            gles::GlesRenderer::Options options;
            options.shortcuts = false;
            gles::GlesRenderer r(&log, options);
            r.setFramebufferSize(kW, kH);
            return frame(r);
        }();
        gles::GlesRenderer::Options options;
        options.solidOverlay = true;  // as the desktop draws them
        makeRenderer(options);
        const Image got = frame(*renderer);
        EXPECT_EQ(renderer->lastFrameStats().drawCalls, 1u) << c.name << ": its draws are its own";
        EXPECT_EQ(renderer->lastOverlayStats().drawCalls, c.draws) << c.name;
        const std::size_t shown = hostOverlay(c.banner && !c.ad, c.ad).quads().size();
        EXPECT_EQ(renderer->lastOverlayStats().quads, shown) << c.name;
        EXPECT_EQ(compareImages(plain, got, 0).pixelsOver, 0u)
            << c.name << " " << writeOutput(std::string("overlay_") + c.name + ".png", got);
    }
    // The banner's colours: the strip's at the bottom edge, the badge's at its left.
    makeRenderer({});
    renderer->renderOverlay(bannerStrip(), kDesign);
    const Image strip = renderer->readPixels();
    EXPECT_TRUE(near(at(strip, 128, 1), {238, 238, 228, 255}, 0));
    EXPECT_TRUE(near(at(strip, 2, 5), {255, 196, 0, 255}, 0));

    // Five tints in a scene's frame are one run again.
    const ScreenPictures pictures(30);
    DrawList tints;
    for (int i = 0; i < 5; ++i)
        tints.addQuad(quad(pictures.soft.get(), 8.0f * static_cast<float>(i), 8, 32, 32,
                           {255, 255, 255, static_cast<std::uint8_t>(100 + i)}));
    renderer->render(tints, kDesign);
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 1u);
}

// Where the platform draws solid quads over every frame, the white square
// they sample is placed by the frame before them and sent with its pictures
// (it keeps its copy, 4 x 4 with a border of 2): the overlay that follows
// places and sends nothing (its send would wait for the frame's draws from
// the page), and the pixels are right. Without, a frame of pictures alone
// places no square.
TEST_F(RendererTest, WhiteSquareIsSentWithTheFrameUnderASolidOverlay) {
    constexpr std::uint64_t kSquare = 8 * 8 * 4;
    // Pictures made from pixels in memory keep their copies too (with borders of 2).
    constexpr std::uint64_t kPictures = (kW + 4) * (kH + 4) * 4 + 36 * 36 * 4;
    for (const bool solidOverlay : {false, true}) {
        gles::GlesRenderer::Options options;
        options.solidOverlay = solidOverlay;
        makeRenderer(options);
        const ScreenPictures pictures(30);
        DrawList scene;
        scene.addQuad(quad(pictures.background.get(), 0, 0, kW, kH));
        scene.addQuad(quad(pictures.soft.get(), 40, 40, 32, 32));
        renderer->render(scene, kDesign);
        EXPECT_EQ(renderer->cpuCopyBytes(), kPictures + (solidOverlay ? kSquare : 0u))
            << solidOverlay;
        if (!solidOverlay) continue;
        const std::uint64_t bytes = renderer->textureBytes();
        renderer->renderOverlay(bannerStrip(), kDesign);
        EXPECT_EQ(renderer->cpuCopyBytes(), kPictures + kSquare);
        EXPECT_EQ(renderer->atlasPageCount(), 1u);
        EXPECT_EQ(renderer->textureBytes(), bytes);
        EXPECT_TRUE(near(at(renderer->readPixels(), 128, 1), {238, 238, 228, 255}, 0));
    }
}
