#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using engine::Random;

namespace {

TEST(Random, SameSeedSameNumbersAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.uniform01();
        EXPECT_EQ(x, b.uniform01());
        differs |= x != c.uniform01();
        EXPECT_GE(x, 0.0f);
        EXPECT_LE(x, 1.0f);
        const int k = a.intInRange(1, 6);
        b.intInRange(1, 6);
        EXPECT_GE(k, 1);
        EXPECT_LE(k, 6);
    }
    EXPECT_TRUE(differs);
}

// The promise that a seed gives the same game on every machine and in every
// build: the first draws of a few seeds, written down once (xoshiro128**
// seeded through splitmix64). A change of generator, seeding or scaling shows
// here before it silently changes every recorded script.
TEST(Random, ASeedGivesTheSameNumbersInEveryBuild) {
    struct Case {
        std::uint64_t seed;
        std::vector<std::uint32_t> first;
    };
    for (const Case& c : {
             Case{1, {0x650941ba, 0x54d30301, 0x25d2f321, 0x3fabdca9, 0x2ab8e0a6}},
             Case{7, {0x6b5a8e41, 0x5ca521a4, 0xb262844a, 0xd5eb7f3c, 0x7bcd5fc6}},
             Case{0, {0xdec9045d, 0x9a089d75, 0xab77d362, 0xc3e16405, 0x5c95a8da}},
             Case{~std::uint64_t{0}, {0x1c78f79c, 0x94a7662a, 0x211f3ea0, 0x243a6ba3, 0x03a7fd33}},
         }) {
        SCOPED_TRACE(c.seed);
        Random r(c.seed);
        std::vector<std::uint32_t> got;
        for (std::size_t i = 0; i < c.first.size(); ++i) got.push_back(r.nextU32());
        EXPECT_EQ(got, c.first);
        // Seeding again starts the same sequence over.
        r.seed_with(c.seed);
        EXPECT_EQ(r.nextU32(), c.first[0]);
    }

    // The scaled draws: the top 24 bits over 2^24 - 1, and a die roll.
    Random u(1);
    EXPECT_EQ(u.uniform01(), 0.394672483f);
    EXPECT_EQ(u.uniform01(), 0.331344813f);
    EXPECT_EQ(u.uniformMinus1To1(), -0.704499841f);
    Random die(42);
    std::vector<int> rolls;
    for (int i = 0; i < 6; ++i) rolls.push_back(die.intInRange(1, 6));
    EXPECT_EQ(rolls, (std::vector<int>{5, 3, 6, 3, 6, 5}));
}

}  // namespace
