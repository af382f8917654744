// Shader programs kept between runs: the folder they are kept in, where the
// desktop puts it, and the renderer taking them back (or compiling again).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "engine/render/Texture.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/gles/ProgramBinaries.h"
#include "platform/sdl/CacheFolder.h"

using namespace desktop_test;
using gles::ProgramBinary;
using gles::ProgramBinaryFolder;

namespace {

// Stream buffer iterators take the bytes as they are, skipping no whitespace. A file that cannot
// be opened gives an empty vector.
std::vector<char> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::vector<char>& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and a load that follows sees all of it. A failed write is not reported.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const ProgramBinary kBinary{0x875f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
constexpr const char* kKey = "vendor\nrenderer\nversion\nthe sources";

// ---- the folder -------------------------------------------------------------------------------

TEST(ProgramBinaryFolder, GivesABinaryBackUnderItsNameAndKeyOnly) {
    TempFolder temp;
    // None of these three levels exists, so the save below has to make them all.
    ProgramBinaryFolder folder(temp.root / "not" / "made" / "yet");
    EXPECT_FALSE(folder.load("quad", kKey)) << "nothing saved yet";
    ASSERT_TRUE(folder.save("quad", kKey, kBinary));

    const std::optional<ProgramBinary> back = folder.load("quad", kKey);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->format, kBinary.format);
    EXPECT_EQ(back->bytes, kBinary.bytes);
    // Same name, but one line of the key differs: the file is there and must still be refused.
    EXPECT_FALSE(folder.load("quad", "vendor\nrenderer\nanother version\nthe sources"));
    EXPECT_FALSE(folder.load("other", kKey));

    // Saving again replaces the file, leaving nothing else in the folder.
    const ProgramBinary newer{0x875f, {42, 43}};
    // Two bytes over ten: a tail left from the longer file would count as damage when loaded.
    ASSERT_TRUE(folder.save("quad", kKey, newer));
    EXPECT_EQ(folder.load("quad", kKey)->bytes, newer.bytes);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(temp.root / "not" / "made" / "yet"))
        ++files;
    EXPECT_EQ(files, 1u);
}

// How a saved file is spoiled; each reads as nothing.
struct DamageCase {
    const char* name;
    // Edits the whole file's bytes in place and may change their number.
    std::function<void(std::vector<char>&)> spoil;
};

class DamagedProgramFile : public ::testing::TestWithParam<DamageCase> {};

// The name and key stay those of the save, so only the damage can make the load give nothing.
TEST_P(DamagedProgramFile, ReadsAsNothing) {
    TempFolder temp;
    ProgramBinaryFolder folder(temp.root);
    ASSERT_TRUE(folder.save("quad", kKey, kBinary));
    std::vector<char> bytes = readFile(folder.fileFor("quad"));
    ASSERT_GT(bytes.size(), kBinary.bytes.size() + std::strlen(kKey));
    GetParam().spoil(bytes);
    writeFile(folder.fileFor("quad"), bytes);
    EXPECT_FALSE(folder.load("quad", kKey));
}

// The layout: a first line, the key's length and bytes, the format, the
// binary's length and bytes (the numbers 32 bits each).
constexpr std::size_t kFirstLine = 27;
// Copies in the machine's own byte order. memcpy is needed because offsets such as 27 are not
// aligned for a 32-bit number. The vector must already hold four bytes from `at`.
void setNumber(std::vector<char>& bytes, std::size_t at, std::uint32_t v) {
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

// With kKey's 35 characters and kBinary's 10 bytes the whole file is 27 + 4 + 35 + 4 + 4 + 10 = 84
// bytes. CutInTheKey keeps 36 of them, which ends five characters into the key.
INSTANTIATE_TEST_SUITE_P(
    Programs, DamagedProgramFile,
    ::testing::Values(
        DamageCase{"Empty", [](std::vector<char>& b) { b.clear(); }},
        DamageCase{"AnotherFirstLine", [](std::vector<char>& b) { b[10] = 'X'; }},
        DamageCase{"CutInTheKey", [](std::vector<char>& b) { b.resize(kFirstLine + 4 + 5); }},
        DamageCase{"CutInTheBinary", [](std::vector<char>& b) { b.pop_back(); }},
        DamageCase{"BytesAfterTheBinary", [](std::vector<char>& b) { b.push_back(0); }},
        DamageCase{"KeyLengthPastTheFile",
                   [](std::vector<char>& b) { setNumber(b, kFirstLine, 0x7fffffff); }},
        DamageCase{"NoBinary",
                   [](std::vector<char>& b) {
                       // Where the binary's length stands: 27 + 4 + 35 + 4 = 70, just past the
                       // format.
                       const std::size_t length = kFirstLine + 4 + std::strlen(kKey) + 4;
                       // Ends the file right after that length, at 74 bytes. With the length set
                       // to 0 the sizes all agree, so only the rule against empty binaries can
                       // refuse it.
                       b.resize(length + 4);
                       setNumber(b, length, 0);
                   }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ProgramBinaryFolder, SaysSoWhereItCannotBeMade) {
    TempFolder temp;
    writeFile(temp.root / "a-file", {'x'});
    // The parent is a regular file, so no folder can be made below it.
    ProgramBinaryFolder folder(temp.root / "a-file" / "programs");
    EXPECT_FALSE(folder.save("quad", kKey, kBinary));
    EXPECT_FALSE(folder.load("quad", kKey));
    // This folder can be written to, so the refusal comes from the empty bytes alone.
    EXPECT_FALSE(ProgramBinaryFolder(temp.root).save("quad", kKey, ProgramBinary{1, {}}))
        << "an empty binary is not kept";
}

// ---- where the desktop keeps them ---------------------------------------------------------------

struct CacheCase {
    const char* name;
    const char* xdgCacheHome;  // null: not set
    const char* home;
    // No value means that no folder can be named.
    std::optional<std::string> expected;
};

class UserCacheFolder : public ::testing::TestWithParam<CacheCase> {};

TEST_P(UserCacheFolder, FollowsTheBaseDirectoryRules) {
    const CacheCase& c = GetParam();
    // Both variables are put in place for each case, so the values of whoever runs the tests do
    // not decide the result.
    const ScopedEnv xdg("XDG_CACHE_HOME", c.xdgCacheHome);
    const ScopedEnv home("HOME", c.home);
    const std::optional<std::filesystem::path> folder = sdl::userCacheFolder();
    // Stops the test on a mismatch, so `expected` is read below only when it has a value.
    ASSERT_EQ(folder.has_value(), c.expected.has_value());
    if (folder) {
        EXPECT_EQ(folder->string(), *c.expected);
    }
}

// An absolute XDG_CACHE_HOME wins. Otherwise .cache under HOME is used, and HOME must be absolute
// too: "cache" with "/home/me" falls back to HOME, while "me" alone gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Programs, UserCacheFolder,
    ::testing::Values(
        CacheCase{"CacheHomeSet", "/var/cache/me", "/home/me", "/var/cache/me/glintwick"},
        CacheCase{"CacheHomeRelativeIsIgnored", "cache", "/home/me", "/home/me/.cache/glintwick"},
        CacheCase{"CacheHomeEmptyIsIgnored", "", "/home/me", "/home/me/.cache/glintwick"},
        CacheCase{"OnlyHome", nullptr, "/home/me", "/home/me/.cache/glintwick"},
        CacheCase{"NeitherSet", nullptr, nullptr, std::nullopt},
        CacheCase{"HomeRelative", nullptr, "me", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- the renderer -------------------------------------------------------------------------------

constexpr int kW = 64;
constexpr int kH = 32;

class RendererProgramBinaries : public GlTest {
  protected:
    void SetUp() override {
        openWindow(kW, kH);
        // A skip inside openWindow returns only from that function, so SetUp has to stop here
        // itself.
        if (IsSkipped()) return;
        // Asked after the window is open, as questions to the driver need a current GL context.
        if (!gles::driverGivesProgramBinaries())
            GTEST_SKIP() << "this driver gives no program binaries";
    }
    // A renderer and a picture of their own (as at a new start), with the
    // programs kept in `where`.
    engine::Image drawWith(gles::ProgramBinaryStore& where, int* fromBinaries) {
        // The draw list holds a bare pointer to this picture, so it has to outlive the render.
        const engine::Ref<engine::Texture> picture(
            new engine::Texture("dot", solidImage(8, 8, {200, 40, 90, 255})));
        engine::DrawList list;
        list.addQuad(quad(picture.get(), 4, 4, 24, 24));
        list.addQuad(quad(nullptr, 30, 4, 24, 24, {20, 160, 220, 128}));
        gles::GlesRenderer::Options options;
        options.programBinaries = &where;
        options.glProcAddress = SDL_GL_GetProcAddress;
        // Made anew in each call and gone at its end, so programs pass from one call to the next
        // only through `where`.
        gles::GlesRenderer renderer(&log, options);
        renderer.setFramebufferSize(kW, kH);
        renderer.render(list, {kW, kH});
        *fromBinaries = renderer.programsFromBinaries();
        return renderer.readPixels();
    }
    // Shared by all drawWith calls of one test, as is the log, so files and logged lines add up
    // across starts.
    TempFolder temp;
    LinesLog log;
};

TEST_F(RendererProgramBinaries, ALaterStartTakesThemAndDrawsTheSame) {
    ProgramBinaryFolder folder(temp.root / "programs");
    // Starts at -1 so that a count never written cannot pass for 0.
    int fromBinaries = -1;
    const engine::Image first = drawWith(folder, &fromBinaries);
    EXPECT_EQ(fromBinaries, 0) << "nothing kept yet: compiled";
    EXPECT_TRUE(std::filesystem::exists(folder.fileFor("quad-tints")));
    EXPECT_TRUE(std::filesystem::exists(folder.fileFor("quad-one-tint")));

    const engine::Image second = drawWith(folder, &fromBinaries);
    // Both programs, quad-tints and quad-one-tint.
    EXPECT_EQ(fromBinaries, 2);
    EXPECT_EQ(compareImages(first, second, 0).pixelsOver, 0u);
    // Rows read back run downwards: row 22 of 32 is 9 up from the bottom, inside the picture's
    // quad, which spans 4 to 28 both ways.
    EXPECT_EQ(pixelAt(second, 10, kH - 10), (engine::Color4B{200, 40, 90, 255}));
    // The message is evaluated only on failure, when there is a first line to show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(RendererProgramBinaries, OneTheDriverRefusesIsCompiledAndKeptAgain) {
    ProgramBinaryFolder folder(temp.root);
    int fromBinaries = -1;
    const engine::Image first = drawWith(folder, &fromBinaries);
    // The driver's own bytes spoiled; the file around them is whole.
    std::vector<char> bytes = readFile(folder.fileFor("quad-one-tint"));
    // Keeps the subtraction below from wrapping round.
    ASSERT_GT(bytes.size(), 200u);
    // The binary comes last in the file, so flipping the final 64 bytes leaves the key and lengths
    // intact. The folder still hands it over, and the refusal is left to the driver.
    for (std::size_t i = bytes.size() - 64; i < bytes.size(); ++i) bytes[i] = ~bytes[i];
    writeFile(folder.fileFor("quad-one-tint"), bytes);

    const engine::Image second = drawWith(folder, &fromBinaries);
    // The untouched quad-tints is still taken from its file.
    EXPECT_EQ(fromBinaries, 1) << "the spoilt one compiled";
    EXPECT_EQ(compareImages(first, second, 0).pixelsOver, 0u);
    EXPECT_NE(readFile(folder.fileFor("quad-one-tint")), bytes) << "kept again";
    // A third start shows that the file written after the refusal is one the driver accepts.
    drawWith(folder, &fromBinaries);
    EXPECT_EQ(fromBinaries, 2);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(RendererProgramBinaries, AStoreThatCannotKeepThemIsSaidOnceAndCostsNothingElse) {
    writeFile(temp.root / "a-file", {'x'});
    ProgramBinaryFolder folder(temp.root / "a-file" / "programs");
    int fromBinaries = -1;
    // Both saves fail here, yet the picture must be drawn from compiled programs.
    const engine::Image shown = drawWith(folder, &fromBinaries);
    EXPECT_EQ(fromBinaries, 0);
    EXPECT_EQ(pixelAt(shown, 10, kH - 10), (engine::Color4B{200, 40, 90, 255}));
    EXPECT_EQ(log.count("shader programs cannot be kept"), 1u) << "once, not once a program";
    // No other complaint may come with it, such as one about the failed loads.
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
