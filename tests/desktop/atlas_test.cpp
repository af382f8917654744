// Atlas pages on the CPU: the skyline packer and the premultiplied copy with
// its border of repeated edge pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "DesktopTestSupport.h"
#include "platform/gles/Atlas.h"

using namespace desktop_test;
using engine::Color4B;
using gles::SkylinePacker;

namespace {

struct Placed {
    int x, y, w, h;
};

bool overlap(const Placed& a, const Placed& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(SkylinePacker, PlacesWithoutOverlapInsideThePage) {
    SkylinePacker packer(512, 512);
    std::vector<Placed> placed;
    std::uint32_t seed = 7;
    auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return 1 + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < 400; ++i) {
        const int w = next(60), h = next(60);
        const auto at = packer.insert(w, h);
        if (!at) continue;
        const Placed p{at->x, at->y, w, h};
        ASSERT_GE(p.x, 0);
        ASSERT_GE(p.y, 0);
        ASSERT_LE(p.x + w, 512);
        ASSERT_LE(p.y + h, 512);
        for (const Placed& q : placed) ASSERT_FALSE(overlap(p, q)) << i;
        placed.push_back(p);
    }
    std::uint64_t area = 0;
    for (const Placed& p : placed)
        area += static_cast<std::uint64_t>(p.w) * static_cast<std::uint64_t>(p.h);
    EXPECT_EQ(packer.usedArea(), area);
    // A page of mixed sizes should end up mostly used.
    EXPECT_GT(static_cast<double>(area) / (512.0 * 512.0), 0.75);
}

TEST(SkylinePacker, FillsAPageExactlyThenRefuses) {
    SkylinePacker packer(128, 128);
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(packer.insert(32, 32)) << i;
    EXPECT_FALSE(packer.insert(1, 1));
    EXPECT_EQ(packer.usedArea(), 128u * 128u);
}

TEST(SkylinePacker, RefusesWhatCannotFit) {
    SkylinePacker packer(64, 64);
    EXPECT_FALSE(packer.insert(65, 10));
    EXPECT_FALSE(packer.insert(10, 65));
    EXPECT_FALSE(packer.insert(0, 10));
    EXPECT_TRUE(packer.insert(64, 64));
}

// Where the last rectangle goes, after the ones before it, on a 100 x 100 page.
struct PlacementCase {
    const char* name;
    int step;
    std::vector<std::pair<int, int>> before;  // sizes placed first
    int w, h;                                 // the last one
    int x, y;                                 // where it should go
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, LastRectangle) {
    const PlacementCase& c = GetParam();
    SkylinePacker packer(100, 100, c.step);
    for (const auto& [w, h] : c.before) ASSERT_TRUE(packer.insert(w, h));
    const auto at = packer.insert(c.w, c.h);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->x, c.x);
    EXPECT_EQ(at->y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    SkylinePacker, PlacementTest,
    ::testing::Values(
        // Beside: a 100 x 50 box; below: 60 x 80, the smaller.
        PlacementCase{"BelowWhenTheBoxGrowsLessThere", 1, {{60, 50}}, 40, 30, 0, 50},
        // Beside: 80 x 60; below: 60 x 100.
        PlacementCase{"BesideWhenTheBoxGrowsLessThere", 1, {{60, 60}}, 20, 40, 60, 0},
        // A 100 x 10 strip, then 60 x 40 under it: the gap under the step
        // (60..100 at row 10) keeps the box at 100 x 50.
        PlacementCase{"FillsTheGapUnderAStepFirst", 1, {{100, 10}, {60, 40}}, 40, 30, 60, 10},
        // In steps of 32 both places make a 64 x 32 or 32 x 64 box: the one whose
        // bottom edge ends higher wins.
        PlacementCase{"TiesGoToTheLowestBottomEdge", 32, {{20, 20}}, 20, 20, 20, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SkylinePacker, TheBoxRoundEverythingPlaced) {
    SkylinePacker packer(100, 100);
    ASSERT_TRUE(packer.insert(30, 20));
    ASSERT_TRUE(packer.insert(10, 50));
    EXPECT_EQ(packer.extentWidth(), 40);
    EXPECT_EQ(packer.extentHeight(), 50);
}

TEST(AtlasBlit, RepeatsTheEdgesOutwards) {
    // A 3 x 2 picture with a border of 2 on a 9 x 8 page, corner at (2, 2).
    std::vector<std::uint8_t> page(9 * 8 * 4, 7);
    auto px = [&](int x, int y) {
        std::uint8_t* p =
            page.data() + (static_cast<std::size_t>(y) * 9 + static_cast<std::size_t>(x)) * 4;
        return p;
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t v[4] = {static_cast<std::uint8_t>(100 + x),
                                       static_cast<std::uint8_t>(200 + y), 255, 255};
            std::memcpy(px(2 + x, 2 + y), v, 4);
        }
    gles::repeatEdgesOutwards(page.data(), 9, 8, 2, 2, 3, 2, 2);
    auto color = [&](int x, int y) {
        const std::uint8_t* p = px(x, y);
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(color(2, 2), (Color4B{100, 200, 255, 255}));
    EXPECT_EQ(color(4, 3), (Color4B{102, 201, 255, 255}));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool inBorder = x < 7 && y < 6;
            if (!inBorder) {
                EXPECT_EQ(color(x, y), (Color4B{7, 7, 7, 7}))
                    << "outside the border at " << x << "," << y;
                continue;
            }
            // Every border pixel repeats the nearest picture pixel.
            const int sx = std::clamp(x, 2, 4), sy = std::clamp(y, 2, 3);
            EXPECT_EQ(color(x, y), color(sx, sy)) << x << "," << y;
        }
    }
}

TEST(AtlasBlit, PremultipliesEveryColourAndAlphaRoundedToTheNearest) {
    // One pixel for each pair of colour value and alpha: c * a / 255, rounded.
    const engine::Image src = makeImage(256, 256, [](int x, int y) {
        const auto c = static_cast<std::uint8_t>(x), a = static_cast<std::uint8_t>(y);
        return Color4B{c, static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(c / 2), a};
    });
    // Where the pixels are, as a picture decoded into its piece is.
    std::vector<std::uint8_t> out = src.rgba;
    gles::premultiplyInPlace(out.data(), 256 * 256);
    auto rounded = [](int c, int a) { return static_cast<int>(std::lround(c * a / 255.0)); };
    int wrong = 0;
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            const std::uint8_t* p = out.data() + (static_cast<std::size_t>(a) * 256 + c) * 4;
            const bool ok = p[0] == rounded(c, a) && p[1] == rounded(255 - c, a) &&
                            p[2] == rounded(c / 2, a) && p[3] == a;
            if (!ok && ++wrong <= 5) ADD_FAILURE() << "colour " << c << ", alpha " << a;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(AtlasBlit, OpaqueOnlyWhenEveryPixelHasFullAlpha) {
    // 19 pixels: two blocks of eight and a tail of three.
    std::vector<std::uint8_t> rgba(19 * 4, 255);
    EXPECT_TRUE(gles::allOpaque(rgba.data(), 19));
    EXPECT_TRUE(gles::allOpaque(rgba.data(), 0));
    for (std::size_t at = 0; at < 19; ++at) {
        rgba[at * 4 + 3] = 254;
        EXPECT_FALSE(gles::allOpaque(rgba.data(), 19)) << "pixel " << at;
        rgba[at * 4 + 3] = 255;
        rgba[at * 4] = 0;  // colour never counts
        EXPECT_TRUE(gles::allOpaque(rgba.data(), 19)) << "pixel " << at;
    }
}

TEST(AtlasBlit, BorderIsCutAtThePageEdge) {
    // The picture fills the page; its border would fall outside and is
    // dropped (the page is exactly its size, so a write past it is caught by
    // the address sanitizer), and the picture stays as it was.
    const engine::Image src = solidImage(4, 4, {10, 20, 30, 255});
    std::vector<std::uint8_t> page = src.rgba;
    gles::repeatEdgesOutwards(page.data(), 4, 4, 0, 0, 4, 4, 2);
    EXPECT_EQ(page, src.rgba);
}

}  // namespace
