// The picture cache's check of a PNG's chunks: a file cut short or damaged
// anywhere is refused when the picture is first named, and logged once.

#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/MemoryAssets.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "fuzz/picture_pipeline.h"

namespace engine {
namespace {

Bytes soundPicture() {
    return encodePng(solidImage(3, 2, {10, 20, 30, 255}));
}

TEST(PngChunks, ASoundFileIsTakenAndEveryDamageIsNamed) {
    struct Case {
        // The label printed on failure, the edit made to the bytes in place, and the exact text
        // checkPngChunks() must return, which is empty for a sound file.
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* verdict;
    };
    // The offsets follow the PNG layout. The signature takes 8 bytes and the header chunk 25, so
    // the next chunk starts at 33. The end chunk is the last 12 bytes with the data's 4-byte
    // checksum before it, so size - 18 falls inside the image data.
    const Case cases[] = {
        {"sound", [](Bytes&) {}, ""},
        {"cut after the header", [](Bytes& b) { b.resize(33); }, "cut short"},
        {"cut in the image data", [](Bytes& b) { b.resize(b.size() - 20); }, "cut short"},
        {"without the end chunk", [](Bytes& b) { b.resize(b.size() - 12); }, "cut short"},
        {"a byte of the image data changed", [](Bytes& b) { b[b.size() - 18] ^= 0x40; },
         "a chunk's checksum is wrong"},
        {"a header byte changed", [](Bytes& b) { b[25] ^= 0x01; }, "a chunk's checksum is wrong"},
        {"a chunk longer than the file",
         [](Bytes& b) {
             b[33] = 0x7f;  // the first chunk after the header: its length's top byte
         },
         "cut short"},
        {"no signature", [](Bytes& b) { b[1] = 'X'; }, "no PNG signature"},
    };
    for (const Case& c : cases) {
        Bytes bytes = soundPicture();
        c.damage(bytes);
        EXPECT_EQ(checkPngChunks(bytes), c.verdict) << c.what;

        MemoryAssets assets;
        assets.add("room/picture.png", bytes);
        fuzzing::CountingLog log;
        // A new log and cache for each case, so no earlier refusal is remembered or counted.
        TextureCache cache(&assets, &log);
        // The picture is asked for twice to show that the second request adds no line.
        const Ref<Texture> tex = cache.get("room/picture.png");
        (void)cache.get("room/picture.png");
        const bool sound = *c.verdict == '\0';
        // A refused picture still gives a texture to call, with width 0.
        EXPECT_EQ(tex->width(), sound ? 3 : 0) << c.what;
        EXPECT_EQ(log.lines, sound ? 0 : 1) << c.what;
        if (!sound) {
            EXPECT_EQ(log.last, "engine: picture is damaged or not a PNG: \"room/picture.png\"");
        }
    }
}

}  // namespace
}  // namespace engine
