// The desktop build's command-line switches.
#include <gtest/gtest.h>

#include "platform/sdl/DesktopOptions.h"

namespace {

using sdl::parseDesktopOptions;

// Checks the switch parser on plain argument lists, without starting a platform. A result carries
// an ok flag, the parsed options and an error text, and the tests look at the options only once ok
// holds. Accepted input is compared field by field; rejected input must name the culprit in its
// error, so that the user can tell which switch was wrong.
TEST(DesktopOptions, Defaults) {
    const auto r = parseDesktopOptions(std::vector<std::string>{});
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.options.offscreen);
    // Zero stands for "not given": a user cannot ask for it, as --frames 0 is among the rejected
    // cases below.
    EXPECT_EQ(r.options.frames, 0);
    EXPECT_EQ(r.options.width, 960);
    EXPECT_EQ(r.options.height, 640);
    EXPECT_TRUE(r.options.assetRoot.empty()) << "the caller may look for the assets itself";
    // The seed is optional, so no seed and a seed of 0 stay distinct.
    EXPECT_FALSE(r.options.seed);
}

TEST(DesktopOptions, EverySwitch) {
    // Mixes both spellings of a value, as the next argument and after an equals sign. A path with
    // a space is one argument here, since no shell splits it.
    const auto r = parseDesktopOptions({"--offscreen", "--frames", "30", "--screenshot", "shot.png",
                                        "--size", "1280x720", "--missing", "showAddBanner",
                                        "--missing=isInterstialClosed", "--ad-never-closes",
                                        "--assets", "my assets", "--seed=7", "--no-vsync"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.offscreen);
    EXPECT_EQ(r.options.frames, 30);
    EXPECT_EQ(r.options.screenshot, "shot.png");
    EXPECT_EQ(r.options.width, 1280);
    EXPECT_EQ(r.options.height, 720);
    // Repeating --missing adds to the list in the order given and does not replace the earlier
    // name.
    EXPECT_EQ(r.options.missingMethods,
              (std::vector<std::string>{"showAddBanner", "isInterstialClosed"}));
    EXPECT_TRUE(r.options.adNeverCloses);
    EXPECT_EQ(r.options.assetRoot, "my assets");
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_FALSE(r.options.vsync);
}

TEST(DesktopOptions, Rejected) {
    struct Case {
        std::vector<std::string> args;
        // A piece of text the error must contain, not the whole message.
        const char* mentions;
    };
    // Covers absent values, values out of range, trailing characters as in 12x, and a value given
    // to a switch that takes none. 18446744073709551616 is 2^64, one more than the largest seed.
    const Case cases[] = {
        {{"--frames"}, "--frames"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--size", "960"}, "--size"},
        {{"--size", "0x640"}, "--size"},
        {{"--size", "99999x640"}, "--size"},
        {{"--size", "x"}, "--size"},
        {{"--missing", "showBanner"}, "unknown host method \"showBanner\""},
        {{"--missing"}, "--missing"},
        // A following switch is not swallowed as a file name.
        {{"--screenshot", "--offscreen"}, "--screenshot"},
        {{"--offscreen=yes"}, "offscreen"},
        {{"--seed", "many"}, "--seed"},
        // Nothing wraps round or saturates: a seed is 0 to 2^64 - 1, in plain digits.
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", ""}, "--seed"},
        {{"--seed", "0x10"}, "--seed"},
        {{"--seed", " 5"}, "--seed"},
        {{"--frames", "99999999999"}, "--frames"},
        {{"--assets", ""}, "--assets"},
        {{"--missing", "showAddBanner", "extra"}, "unknown argument \"extra\""},
        {{"--fullscreen"}, "unknown argument \"--fullscreen\""},
    };
    for (const Case& c : cases) {
        const auto r = parseDesktopOptions(c.args);
        // Reading the first argument for the message requires every case to have at least one.
        EXPECT_FALSE(r.ok) << c.args.front();
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

TEST(DesktopOptions, TheWholeSeedRange) {
    for (const char* seed : {"0", "18446744073709551615"}) {
        const auto r = parseDesktopOptions({"--seed", seed});
        ASSERT_TRUE(r.ok) << r.error;
        // An absent seed would compare unequal, so this also proves that 0 was stored and not
        // taken for "no seed".
        EXPECT_EQ(r.options.seed, std::stoull(seed));
    }
}

TEST(DesktopOptions, UnrecognisedArgumentsCanBeHandedBack) {
    // The second argument, true, turns unknown arguments from an error into a list for the caller.
    const auto r = parseDesktopOptions({"--headless", "--frames", "2", "level"}, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.options.frames, 2);
    // The 2 is missing from the list because --frames used it as its value; the rest keep their
    // order.
    EXPECT_EQ(r.unrecognised, (std::vector<std::string>{"--headless", "level"}));
}

TEST(DesktopOptions, Help) {
    EXPECT_TRUE(parseDesktopOptions({"--help"}).help);
    EXPECT_NE(sdl::desktopUsage("glintwick").find("--missing METHOD"), std::string::npos);
}

}  // namespace
