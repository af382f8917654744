/*
 * Checks how sprite-sheet property lists become SpriteSheetData, and which input is refused. Most
 * tests walk a table of rows: a plist, read from a fixture or built as XML in memory, goes through
 * parseSpriteSheet together with the sheet's own path, and the result is compared with the row.
 * Three outcomes are told apart: a sheet, a sheet with warnings about entries it left out or
 * ignored, and no sheet with a reason in the error string. The last test covers the brace-style
 * strings that hold rectangles, points and sizes.
 */
#include "engine/assets/SpriteSheetData.h"

#include <gtest/gtest.h>

#include "engine/assets/Plist.h"
#include "plist_fixtures.h"

namespace engine {
namespace {

using testing::anyLineHas;
using testing::plistDocument;
using testing::quoted;
using testing::readPlistFixture;
using testing::toBytes;

// One expected frame. The rect keeps the upright width and height even when the frame is rotated,
// and aliases defaults to empty, so a row lists them only where a frame has other names.
struct FrameCase {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases = {};
};

// What one fixture should parse to. The bytes come from the fixture, while plistPath is handed
// over separately and decides the folder of the expected picture path. A textureSize of {} expects
// Size{}, as in the format 0 and 1 rows.
struct SheetCase {
    const char* fixture;
    const char* plistPath;
    int format;
    const char* texturePath;
    Size textureSize;
    std::vector<FrameCase> frames;
};

TEST(SpriteSheetData, ReadsEachFormat) {
    const SheetCase cases[] = {
        {"sheet_format0.plist",
         "sheets/old.plist",
         0,
         "sheets/old.png",
         {},
         {
             {"star.png", {2, 4, 30, 20}, false, {0, 0}, {30, 20}},
             // Trimmed, with the untrimmed size stored negated.
             {"cloud.png", {40, 0, 16, 10}, false, {-1.5f, 2}, {24, 16}},
         }},
        {"sheet_format1.plist",
         "bathroom/animation.plist",
         1,
         "bathroom/taps.png",
         {},
         {
             {"t1.png", {0, 0, 32, 48}, false, {0, 0}, {32, 48}},
             {"t2.png", {32, 0, 30, 40}, false, {1, -2}, {32, 48}},
         }},
        {"sheet_format2.plist",
         "laundry scene/animation.plist",
         2,
         "laundry scene/laundry sheet.png",
         {128, 64},
         {
             {"powder1.png", {2, 2, 40, 20}, false, {0, 0}, {40, 20}},
             {"powder2.png", {44, 2, 40, 20}, true, {0, 0}, {40, 20}},
             {"trimmed.png", {2, 30, 10, 12}, false, {3, -4}, {20, 28}},
         }},
        {"sheet_format3.plist",
         "ui.plist",
         3,
         "shared/buttons.png",
         {64, 32},
         {
             {"hand.png", {1, 1, 24, 30}, true, {-2, 1}, {28, 34}, {"pointer.png"}},
             {"next.png", {32, 1, 20, 20}, false, {0, 0}, {20, 20}},
         }},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::string error;
        const std::optional<SpriteSheetData> sheet =
            parseSpriteSheet(readPlistFixture(c.fixture), c.plistPath, &error);
        // Ends the test on a refusal, because the checks below dereference the sheet.
        ASSERT_TRUE(sheet) << error;
        EXPECT_EQ(sheet->format, c.format);
        EXPECT_EQ(sheet->texturePath, c.texturePath);
        EXPECT_EQ(sheet->textureSize, c.textureSize);
        // The counts must agree before one index walks both lists. Pairing by index also makes the
        // order of the frames part of what is checked.
        ASSERT_EQ(sheet->frames.size(), c.frames.size());
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const SpriteSheetFrame& got = sheet->frames[i];
            const FrameCase& want = c.frames[i];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.rect, want.rect);
            EXPECT_EQ(got.rotated, want.rotated);
            EXPECT_EQ(got.offset, want.offset);
            EXPECT_EQ(got.originalSize, want.originalSize);
            EXPECT_EQ(got.aliases, want.aliases);
        }
    }
}

// The rect stores the upright size, and sheetArea swaps width and height for a rotated frame. Here
// 40 by 20 at (44, 2) becomes 20 by 40, so the pixels taken run from x 44 to 64 and from y 2 to
// 42.
TEST(SpriteSheetData, RotatedFramesCoverTurnedPixels) {
    SpriteSheetFrame f;
    f.rect = {44, 2, 40, 20};
    EXPECT_EQ(f.sheetArea(), (Rect{44, 2, 40, 20}));
    f.rotated = true;
    EXPECT_EQ(f.sheetArea(), (Rect{44, 2, 20, 40}));
}

// A bad frame costs only itself: the sheet still parses, the good frames stay, and each dropped
// one leaves a warning. Size checks use the upright rect for "negative size" and the turned area
// for "outside the sheet".
TEST(SpriteSheetData, DamagedFramesAreSkippedWithAReason) {
    struct Skip {
        const char* frame;
        const char* why;
    };
    struct Case {
        const char* fixture;
        std::vector<std::string> kept;
        std::vector<Skip> skipped;
    };
    const Case cases[] = {
        {"sheet_format2.plist",
         {"powder1.png", "powder2.png", "trimmed.png"},
         {
             {"garbage.png", "not a geometry string"},
             {"outside.png", "outside the sheet"},
             // Inside the picture upright, outside once turned.
             {"rotated-outside.png", "outside the sheet"},
         }},
        {"sheet_wrong_types.plist",
         {"good.png"},
         {
             {"not-a-dict.png", "is not a dict"},
             {"number-frame.png", "\"frame\" is not a string"},
             {"maybe-rotated.png", "\"rotated\" is not a bool"},
             {"no-frame.png", "\"frame\" is missing"},
             {"bad-offset.png", "\"offset\" is not a geometry string"},
             {"negative.png", "negative size"},
             {"left-of-sheet.png", "outside the sheet"},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::string error;
        const auto sheet = parseSpriteSheet(readPlistFixture(c.fixture), "s.plist", &error);
        ASSERT_TRUE(sheet) << error;
        std::vector<std::string> kept;
        for (const SpriteSheetFrame& f : sheet->frames) kept.push_back(f.name);
        // Comparing the whole list catches a damaged frame that slipped in as well as a good one
        // that was lost or moved.
        EXPECT_EQ(kept, c.kept);
        // The quoted frame name and the reason are looked for together, which ties each reason to
        // the frame it belongs to.
        for (const Skip& s : c.skipped)
            EXPECT_TRUE(anyLineHas(sheet->warnings, {quoted(s.frame), s.why}))
                << s.frame << ": " << s.why;
    }
}

// Some wrong types are tolerated where the meaning is still readable: a format number written as a
// string and a "YES" for a bool both count. The same fixture's "maybe-rotated.png" shows the
// limit, since its value is refused in the test above.
TEST(SpriteSheetData, LenientEntriesOfTheWrongTypesFixture) {
    const auto sheet = parseSpriteSheet(readPlistFixture("sheet_wrong_types.plist"), "s.plist");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->format, 2);  // written as a string
    // Guards the index into frames just below.
    ASSERT_EQ(sheet->frames.size(), 1u);
    EXPECT_TRUE(sheet->frames[0].rotated);  // "YES"
    // An unreadable picture size is ignored, so no frame is checked against it.
    EXPECT_EQ(sheet->textureSize, Size{});
    // The ignored size is not silent; it has to leave a warning that names the entry.
    EXPECT_TRUE(anyLineHas(sheet->warnings, {"metadata \"size\""}));
}

// Builds a sheet with one good frame, "a.png", 4 by 4 at the origin, so a test can vary the
// metadata alone. The entries are pasted in as raw XML and must be complete key and value pairs;
// an empty string gives an empty metadata dict.
std::string sheetXml(std::string_view metadataEntries) {
    return plistDocument(
        "<dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
        "<string>{{0,0},{4,4}}</string></dict></dict><key>metadata</key><dict>" +
        std::string(metadataEntries) + "</dict></dict>");
}

// Without a usable picture name the path comes from the sheet's own: its extension becomes .png. A
// dot in a folder name or at the start of the file name is no extension, so "dir.v2/sheet" and
// "a/.plist" just gain .png. A given name is placed in the sheet's folder, an empty or non-string
// one falls back to the derived path, and realTextureFileName wins over textureFileName.
TEST(SpriteSheetData, PicturePathBesideTheSheet) {
    struct Case {
        const char* plistPath;
        const char* metadata;
        const char* texturePath;
    };
    const Case cases[] = {
        {"bathroom/animation.plist", "", "bathroom/animation.png"},
        {"sheet.plist", "", "sheet.png"},
        {"dir.v2/sheet", "", "dir.v2/sheet.png"},
        {"a/.plist", "", "a/.plist.png"},
        {"", "", ""},
        {"a/b/s.plist", "<key>textureFileName</key><string>pic.png</string>", "a/b/pic.png"},
        {"a/s.plist", "<key>textureFileName</key><string>sub/pic.png</string>", "a/sub/pic.png"},
        {"a/s.plist", "<key>textureFileName</key><string></string>", "a/s.png"},
        {"a/s.plist", "<key>textureFileName</key><integer>3</integer>", "a/s.png"},
        {"a/s.plist",
         "<key>realTextureFileName</key><string>real.png</string>"
         "<key>textureFileName</key><string>templ{v}.png</string>",
         "a/real.png"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto sheet = parseSpriteSheet(toBytes(sheetXml(c.metadata)), c.plistPath, &error);
        ASSERT_TRUE(sheet) << c.plistPath << " " << c.metadata << ": " << error;
        EXPECT_EQ(sheet->texturePath, c.texturePath) << c.plistPath << " " << c.metadata;
    }
}

// Faults in the sheet as a whole, unlike those of a single frame, give no sheet at all. Formats
// outside 0 to 3 and picture paths that leave the asset folder belong here.
TEST(SpriteSheetData, RefusedSheets) {
    struct Case {
        const char* name;
        Bytes plist;
        const char* reason;
    };
    const Case cases[] = {
        {"frames as an array", readPlistFixture("sheet_frames_array.plist"), "no \"frames\" dict"},
        {"top level array", toBytes(plistDocument("<array/>")), "top level is not a dict"},
        {"no frames", toBytes(plistDocument("<dict/>")), "no \"frames\" dict"},
        {"format 4", toBytes(sheetXml("<key>format</key><integer>4</integer>")), "format"},
        {"format -1", toBytes(sheetXml("<key>format</key><integer>-1</integer>")), "format"},
        {"format garbage", toBytes(sheetXml("<key>format</key><string>two</string>")), "format"},
        {"picture climbs out",
         toBytes(sheetXml("<key>textureFileName</key><string>../../x.png</string>")),
         "leaves the asset folder"},
        {"absolute picture",
         toBytes(sheetXml("<key>realTextureFileName</key><string>/etc/x.png</string>")),
         "leaves the asset folder"},
        {"damaged XML", readPlistFixture("truncated.plist"), "damaged XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parseSpriteSheet(c.plist, "s.plist", &error));
        // Only a fragment of the message is required, so its wording may change around that
        // fragment.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A frames dict that is present but empty is accepted, whereas a missing one is refused above.
// With no metadata the format reads as 0.
TEST(SpriteSheetData, EmptyFramesDictIsAnEmptySheet) {
    const auto sheet = parseSpriteSheet(
        toBytes(plistDocument("<dict><key>frames</key><dict/></dict>")), "s.plist");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->frames.empty());
    EXPECT_EQ(sheet->format, 0);
}

// Every text goes through all three parsers, so a row also proves that a rectangle is not taken
// for a point and the reverse. An empty optional means the text must be refused. Spaces and tabs
// around the parts are allowed, but trailing text, missing braces, nan, inf and numbers too large
// for a float, such as 1e40, are not.
TEST(GeometryStrings, ParseAndRefuse) {
    struct Case {
        const char* text;
        std::optional<Rect> rect;
        std::optional<Vec2> point;
    };
    const Case cases[] = {
        {"{{1,2},{3,4}}", Rect{1, 2, 3, 4}, {}},
        {"  { { 1 , 2 } ,\t{ 3 , 4 } }  ", Rect{1, 2, 3, 4}, {}},
        {"{{-1.5e1,+2},{0.25,.5}}", Rect{-15, 2, 0.25f, 0.5f}, {}},
        {"{3,4}", {}, Vec2{3, 4}},
        {" {-3 , 4.5} ", {}, Vec2{-3, 4.5f}},
        {"", {}, {}},
        {"{}", {}, {}},
        {"{1,2", {}, {}},
        {"{1,2}}", {}, {}},
        {"{1;2}", {}, {}},
        {"{1,2,3}", {}, {}},
        {"{{1,2},{3,4}} x", {}, {}},
        {"{{1,2},{3,4}", {}, {}},
        {"{{1,2}{3,4}}", {}, {}},
        {"{1e40,2}", {}, {}},
        {"{nan,1}", {}, {}},
        {"{inf,1}", {}, {}},
        {"{1-2,3}", {}, {}},
        {"{ ,3}", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseRectString(c.text), c.rect) << '"' << c.text << '"';
        EXPECT_EQ(parsePointString(c.text), c.point) << '"' << c.text << '"';
        // Sizes share the point syntax, so a size must parse exactly when a point does; its values
        // are not compared.
        const std::optional<Size> size = parseSizeString(c.text);
        EXPECT_EQ(size.has_value(), c.point.has_value()) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace engine
