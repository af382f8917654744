// Every asset the game's code names exists and decodes with the engine's own
// readers, and every committed asset is used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/FileSystem.h"
#include "engine/assets/Plist.h"
#include "engine/assets/SpriteSheetData.h"
#include "engine/core/Format.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/render/Image.h"

namespace fs = std::filesystem;

namespace {

// The numbered families the code names, with the numbers it uses.
const std::map<std::string, std::pair<int, int>> kFamilies = {
    {"NatureParticle/cloth_stars%d.plist", {1, 5}},
    {"selection page/%d.png", {1, 6}},
    {"loading scene/bg/%d.png", {1, 6}},
    {"loading scene/bar/%d.png", {1, 6}},
    {"dressup scene/dresses/%d.png", {1, 5}},
    {"dressup scene/caps/%d.png", {1, 5}},
    {"dressup scene/shoes/%d.png", {1, 5}},
    {"reception scene/paint/%d.png", {1, 3}},
    {"reception scene/spots/%d.png", {1, 3}},
    {"reception scene/items 2/%d.png", {1, 10}},
    {"reception scene/items/%d.png", {1, 10}},
    {"laundry scene/cloths/dirty cloths/%d.png", {1, 6}},
    {"laundry scene/cloths/clean cloths/%d.png", {1, 6}},
    {"laundry scene/cloths/cloths for machine/dirty/%d.png", {1, 6}},
    {"laundry scene/dry scene/cloths/%d.png", {1, 6}},
    {"laundry scene/dry scene/cloth clips/%d.png", {1, 6}},
    {"pool cleaning scene/fungus/%d.png", {1, 9}},
    {"pool cleaning scene/mirror cracks/%d.png", {1, 4}},
    {"bedroom scene/paint splash/%d.png", {1, 2}},
    {"bedroom scene/spots/%d.png", {1, 3}},
    {"bedroom scene/items 2/%d.png", {1, 13}},
    {"bedroom scene/items 1/%d.png", {1, 13}},
    {"bedroom scene/waste/%d.png", {1, 8}},
    {"bedroom scene/pillow/%d.png", {1, 5}},
    {"bedroom scene/cracks/%d.png", {1, 4}},
    {"bathroom/waste/%d.png", {1, 9}},
    {"bathroom/cracks/%d.png", {1, 3}},
    {"bathroom/paint/%d.png", {1, 3}},
    {"bathroom/dust/%d.png", {1, 3}},
    {"bathroom/things/%d.png", {1, 5}},
};

// Frame names the code looks up in a sprite sheet it loads, not files: the
// sheet, and the numbers of a numbered family ({0, 0} for a single name).
struct SheetFrames {
    // Path below the asset folder, also used as the sheet's own path when it is parsed.
    std::string sheet;
    // First and last number, both included.
    std::pair<int, int> numbers;
};
// The keys are the literals exactly as the sources quote them, pattern and all, because
// namedByCode looks them up unchanged to leave them out of the file checks.
const std::map<std::string, SheetFrames> kSheetFrames = {
    {"t1.png", {"bathroom/animation.plist", {0, 0}}},
    {"t%d.png", {"bathroom/animation.plist", {1, 3}}},
    {"powder1.png", {"laundry scene/animation.plist", {0, 0}}},
    {"powder%d.png", {"laundry scene/animation.plist", {1, 2}}},
};

// Gives an empty string for a file that cannot be opened, so callers that care must check that it
// exists first.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The string literals of a source text that end in an asset file extension.
std::vector<std::string> assetLiterals(const std::string& text) {
    std::vector<std::string> out;
    // Walks from one opening quote to the next. For each, the search stops at the closing quote or
    // the end of the line, whichever comes first.
    for (std::size_t open = text.find('"'); open != std::string::npos;) {
        const std::size_t close = text.find_first_of("\"\n", open + 1);
        if (close == std::string::npos) break;
        if (text[close] == '"') {
            const std::string lit = text.substr(open + 1, close - open - 1);
            for (const char* ext : {".png", ".plist", ".wav", ".mp3"}) {
                // The literal must be longer than the extension, so a bare ".png" used to build a
                // name is not taken for a file.
                const std::size_t n = std::char_traits<char>::length(ext);
                if (lit.size() > n && lit.compare(lit.size() - n, n, ext) == 0) out.push_back(lit);
            }
            open = text.find('"', close + 1);
        } else {
            // The quote had no partner on its line. Starting again from the line's end keeps it
            // from pairing with a quote further down and turning the gaps between later literals
            // into literals.
            open = text.find('"', close);
        }
    }
    return out;
}

// Asset paths quoted in the game's sources, with the families expanded.
std::set<std::string> namedByCode(std::vector<std::string>* unknownFamilies) {
    // A set, so a path quoted in several sources is checked once.
    std::set<std::string> out;

    for (const char* dir : {"scenes", "app", "host"}) {
        for (const auto& e :
             fs::recursive_directory_iterator(fs::path(GLINTWICK_SOURCE_DIR) / dir)) {
            if (!e.is_regular_file()) continue;
            const std::string text = readFile(e.path());
            for (const std::string& path : assetLiterals(text)) {
                // This must come before the test for '%', or "t%d.png" would be reported as an
                // unknown family.
                if (kSheetFrames.count(path)) continue;
                if (path.find('%') == std::string::npos) {
                    out.insert(path);
                    continue;
                }
                auto family = kFamilies.find(path);
                if (family == kFamilies.end()) {
                    // An unlisted pattern is collected rather than dropped, so the caller can fail
                    // on it. The pointer must therefore not be null.
                    unknownFamilies->push_back(path);
                    continue;
                }
                // Both ends are included: {1, 6} adds six paths.
                for (int i = family->second.first; i <= family->second.second; ++i)
                    out.insert(engine::formatIndexed(path, i));
            }
        }
    }
    return out;
}

engine::Bytes bytesOf(const std::string& rel) {
    const std::string s = readFile(fs::path(GLINTWICK_ASSETS) / rel);
    return engine::Bytes(s.begin(), s.end());
}

// The size must exceed the usual 44-byte header, so a file with no samples fails. Bytes 4 to 7
// hold a length that differs from file to file and are not compared.
bool isWav(const engine::Bytes& b) {
    return b.size() > 44 && std::equal(b.begin(), b.begin() + 4, "RIFF") &&
           std::equal(b.begin() + 8, b.begin() + 12, "WAVE");
}

// Accepts either an ID3 tag or a bare frame at the start. A frame opens with eleven set bits:
// 0xFF, then a byte whose top three bits are set, as in 0xFB, where 0xFB & 0xE0 is 0xE0.
bool isMp3(const engine::Bytes& b) {
    if (b.size() < 4) return false;
    const bool id3 = b[0] == 'I' && b[1] == 'D' && b[2] == '3';
    const bool frame = b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
    return id3 || frame;
}

// Checks one named asset and collects the files it names in turn.
void checkAsset(const std::string& rel, std::set<std::string>& used) {
    // Calls itself for the picture a plist names, so the nested traces show the whole chain from
    // the plist to the file that failed.
    SCOPED_TRACE(rel);
    const fs::path full = fs::path(GLINTWICK_ASSETS) / rel;
    // A failed ASSERT returns from this call only; the caller goes on with its next asset, and a
    // missing file never enters the used set.
    ASSERT_TRUE(fs::is_regular_file(full)) << "missing";
    // Noted before decoding, so a damaged file is reported as damaged and not as unused too.
    used.insert(rel);
    const engine::Bytes b = bytesOf(rel);
    const std::string ext = full.extension().string();
    if (ext == ".png") {
        std::string why;
        EXPECT_TRUE(engine::decodePng(b, &why).has_value()) << why;
    } else if (ext == ".wav") {
        EXPECT_TRUE(isWav(b));
    } else if (ext == ".mp3") {
        EXPECT_TRUE(isMp3(b));
    } else if (ext == ".plist") {
        std::string why;
        const auto root = engine::parsePlist(b, &why);
        ASSERT_TRUE(root.has_value()) << why;
        // A "frames" entry is what tells a sprite sheet from a particle effect.
        if ((*root)["frames"].isNone()) {
            const auto config = engine::parseParticleConfig(*root, &why);
            ASSERT_TRUE(config.has_value()) << why;
            // The streamed message is evaluated only on failure, when there is a first warning to
            // show.
            EXPECT_TRUE(config->warnings.empty()) << config->warnings.front();
            EXPECT_GT(config->maxParticles, 0);
            // An effect that carries its picture inside the plist needs no file. Otherwise the
            // name is relative to the plist's folder, which is why that folder is put in front.
            if (config->textureImageData.empty()) {
                ASSERT_FALSE(config->textureFileName.empty()) << "names no picture";
                checkAsset(engine::directoryOf(rel) + config->textureFileName, used);
            }
        } else {
            const auto sheet = engine::parseSpriteSheet(*root, rel, &why);
            ASSERT_TRUE(sheet.has_value()) << why;
            EXPECT_TRUE(sheet->warnings.empty()) << sheet->warnings.front();
            EXPECT_FALSE(sheet->frames.empty());
            // No folder is added here, since the parser was given the sheet's path and has already
            // resolved the picture against it.
            checkAsset(sheet->texturePath, used);
        }
    }
}

TEST(Assets, EveryNamedAssetExistsAndDecodes) {
    std::vector<std::string> unknown;
    const std::set<std::string> named = namedByCode(&unknown);
    EXPECT_TRUE(unknown.empty()) << "a numbered family without a known range: " << unknown.front();
    // A floor on the count, so that a scan that finds hardly any literals cannot pass by having
    // nothing to check.
    EXPECT_GT(named.size(), 40u);
    std::set<std::string> used;
    for (const std::string& rel : named) checkAsset(rel, used);
}

// Covers the names namedByCode leaves out, which are frames inside a sheet and have no file of
// their own.
TEST(Assets, EveryFrameTheCodeNamesIsInItsSheet) {
    for (const auto& [name, frames] : kSheetFrames) {
        SCOPED_TRACE(name);
        std::string why;
        const auto root = engine::parsePlist(bytesOf(frames.sheet), &why);
        ASSERT_TRUE(root.has_value()) << why;
        const auto sheet = engine::parseSpriteSheet(*root, frames.sheet, &why);
        ASSERT_TRUE(sheet.has_value()) << why;
        std::set<std::string> held;
        for (const auto& frame : sheet->frames) held.insert(frame.name);
        for (int i = frames.numbers.first; i <= frames.numbers.second; ++i) {
            // Number 0 stands for a single name used as it is; {1, 3} for "t%d.png" asks for
            // t1.png, t2.png and t3.png.
            const std::string frame = i == 0 ? name : engine::formatIndexed(name, i);
            EXPECT_TRUE(held.count(frame)) << frame << " is not in " << frames.sheet;
        }
    }
}

// Works from the other side: it first follows the named assets to fill the used set, then walks
// the folder and expects each file to be in it.
TEST(Assets, NothingCommittedIsUnusedAndAllStaysSmall) {
    std::vector<std::string> unknown;
    std::set<std::string> used;
    for (const std::string& rel : namedByCode(&unknown)) {
        // Missing files are passed over because the first test reports them, as it does the
        // unknown families gathered here.
        if (fs::is_regular_file(fs::path(GLINTWICK_ASSETS) / rel)) checkAsset(rel, used);
    }
    std::uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(GLINTWICK_ASSETS)) {
        if (!e.is_regular_file()) continue;
        total += e.file_size();
        // Forward slashes on every platform, to match the paths as the sources write them.
        const std::string rel = fs::relative(e.path(), GLINTWICK_ASSETS).generic_string();
        if (rel == "LICENSES.md") continue;
        EXPECT_TRUE(used.count(rel)) << rel << " is not used by any screen";
    }
    // The limit is 20 MiB, or 20,971,520 bytes, and includes the licence file, whose size is added
    // before it is skipped.
    EXPECT_LT(total, 20u * 1024 * 1024);
}

}  // namespace
