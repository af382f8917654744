// Pictures damaged behind a good header: found when the file is first read,
// on every backend, without decoding it to pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Random.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "plist_fixtures.h"

using engine::Bytes;
using engine::checkPng;
using engine::decodePng;

namespace {

void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One chunk with its length and CRC.
Bytes chunk(const std::string& type, const Bytes& body) {
    Bytes out;
    put32(out, static_cast<std::uint32_t>(body.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    return out;
}

Bytes ihdr(std::uint32_t w, std::uint32_t h, int depth, int colourType, int interlace = 0) {
    Bytes b;
    put32(b, w);
    put32(b, h);
    for (int v : {depth, colourType, 0, 0, interlace}) b.push_back(static_cast<std::uint8_t>(v));
    return chunk("IHDR", b);
}

Bytes png(const std::vector<Bytes>& chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

Bytes idat(const Bytes& raw) {
    return chunk("IDAT", engine::testing::deflateBytes(raw, 15));
}

// Filtered rows of an 8-bit grey picture: each row its filter byte, then w pixels.
Bytes greyRows(std::uint32_t w, std::uint32_t h, std::uint8_t filter = 0) {
    Bytes raw;
    for (std::uint32_t y = 0; y < h; ++y) {
        raw.push_back(filter);
        for (std::uint32_t x = 0; x < w; ++x) raw.push_back(static_cast<std::uint8_t>(x * 7 + y));
    }
    return raw;
}

const Bytes kEnd = chunk("IEND", {});

// A picture with some texture to it, as the encoder writes it.
Bytes encoded() {
    engine::Image img = engine::solidImage(37, 23, {0, 0, 0, 255});
    for (std::size_t i = 0; i < img.rgba.size(); ++i)
        img.rgba[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 5));
    return engine::encodePng(img);
}

// The chunks of a sound file: where each starts, and its type.
std::vector<std::pair<std::size_t, std::string>> chunksOf(const Bytes& file) {
    std::vector<std::pair<std::size_t, std::string>> out;
    for (std::size_t at = 8; at + 8 <= file.size();) {
        out.emplace_back(at, std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                         file.begin() + static_cast<std::ptrdiff_t>(at + 8)));
        at += 12 + ((std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) |
                    (std::size_t{file[at + 2]} << 8) | file[at + 3]);
    }
    return out;
}

// Where the first chunk of `type` starts.
std::size_t find(const Bytes& file, const std::string& type) {
    for (const auto& [at, name] : chunksOf(file))
        if (name == type) return at;
    ADD_FAILURE() << "no " << type;
    return 0;
}

// The same file with one bit of its compressed image data flipped: every
// checksum but the image data's own still holds.
Bytes withDamagedBody(Bytes file) {
    file[find(file, "IDAT") + 12] ^= 0x40;
    return file;
}

TEST(PictureCheck, FindsDamageToTheFileAndRefusesNothingTheDecoderTakes) {
    const Bytes good = encoded();
    const std::size_t data = find(good, "IDAT") + 8;
    struct Case {
        const char* name;
        Bytes file;
        bool passes;   // the check's verdict
        bool decodes;  // the decoder's
    };
    auto flipped = [&](std::size_t at) {
        Bytes b = good;
        b[at] ^= 0x5a;
        return b;
    };
    auto cut = [&](std::size_t size) {
        return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    };
    const Bytes rows = greyRows(5, 4);
    const Bytes interlacedRows = [] {
        // 5 x 3 grey, Adam7: passes 1..7 hold 1x1, 1x1, (none), 1x1... as their sizes say.
        Bytes raw;
        const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : pass) {
            const int w = 5 > p[0] ? (5 - p[0] + p[2] - 1) / p[2] : 0;
            const int h = 3 > p[1] ? (3 - p[1] + p[3] - 1) / p[3] : 0;
            if (w == 0 || h == 0) continue;
            for (int y = 0; y < h; ++y) {
                raw.push_back(0);
                for (int x = 0; x < w; ++x) raw.push_back(static_cast<std::uint8_t>(40 * x + y));
            }
        }
        return raw;
    }();
    const Bytes z = engine::testing::deflateBytes(rows, 15);
    Bytes zBadHeader = z;
    zBadHeader[0] ^= 0xff;
    Bytes text = chunk("tEXt", {'a', 0, 'b'});
    text.back() ^= 1;  // an ancillary chunk whose CRC is wrong
    const Case cases[] = {
        {"as the encoder wrote it", good, true, true},
        {"a byte of the image data changed", flipped(data + 5), false, false},
        {"the CRC of the image data changed", flipped(find(good, "IEND") - 2), false, false},
        {"the file cut inside the image data", cut(data + 10), false, false},
        // The decoder reads no further than the image data: the pixels are all there.
        {"the file cut before IEND", cut(find(good, "IEND")), true, true},
        {"hand-made grey rows", png({ihdr(5, 4, 8, 0), idat(rows), kEnd}), true, true},
        {"the image data split over three chunks",
         png({ihdr(5, 4, 8, 0), chunk("IDAT", Bytes(z.begin(), z.begin() + 3)),
              chunk("IDAT", Bytes(z.begin() + 3, z.begin() + 9)),
              chunk("IDAT", Bytes(z.begin() + 9, z.end())), kEnd}),
         true, true},
        {"no image data at all", png({ihdr(5, 4, 8, 0), kEnd}), false, false},
        {"an unknown critical chunk",
         png({ihdr(5, 4, 8, 0), chunk("ZZZZ", {1, 2}), idat(rows), kEnd}), false, false},
        {"a chunk type that is no name",
         png({ihdr(5, 4, 8, 0), chunk("t1XT", {1}), idat(rows), kEnd}), false, false},
        {"an ancillary chunk with a bad CRC", png({ihdr(5, 4, 8, 0), text, idat(rows), kEnd}), true,
         true},
        {"IHDR twice", png({ihdr(5, 4, 8, 0), ihdr(5, 4, 8, 0), idat(rows), kEnd}), false, false},
        {"a palette picture without its palette", png({ihdr(5, 4, 8, 3), idat(rows), kEnd}), false,
         false},
        {"a palette picture with its palette",
         png({ihdr(5, 4, 8, 3), chunk("PLTE", Bytes(3 * 256, 9)), idat(rows), kEnd}), true, true},
        {"a colour type and depth PNG does not allow", png({ihdr(5, 4, 3, 2), idat(rows), kEnd}),
         false, false},
        {"an interlaced picture", png({ihdr(5, 3, 8, 0, 1), idat(interlacedRows), kEnd}), true,
         true},
        // Every checksum right over wrong compressed data: an encoder's fault, not
        // damage to the file, and left to the decoder.
        {"a good CRC over a damaged zlib header",
         png({ihdr(5, 4, 8, 0), chunk("IDAT", zBadHeader), kEnd}), true, false},
        {"a good CRC over fewer rows than the header says",
         png({ihdr(5, 4, 8, 0), idat(greyRows(5, 3)), kEnd}), true, false},
        {"a good CRC over an interlaced picture one pass short",
         png({ihdr(5, 3, 8, 0, 1), idat(Bytes(interlacedRows.begin(), interlacedRows.end() - 6)),
              kEnd}),
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(decodePng(c.file).has_value(), c.decodes) << "the decoder's verdict";
        EXPECT_EQ(checkPng(c.file, &why), c.passes) << why;
        if (!c.passes) {
            EXPECT_FALSE(why.empty());
        }
    }
}

// Random damage of every kind the file can take. The check never refuses a
// picture the decoder takes, and it finds what the decoder refuses: all of it
// for a picture in one IDAT chunk; over several, all but damage to the name
// of a later IDAT chunk, which looks like the end of the image data.
TEST(PictureCheck, AgreesWithTheDecoderOnRandomDamage) {
    engine::Image noisy = engine::solidImage(96, 96, {0, 0, 0, 255});
    engine::Random pixels(5);
    for (auto& byte : noisy.rgba) byte = static_cast<std::uint8_t>(pixels.nextU32());
    struct Picture {
        const char* name;
        Bytes file;
        int mostMissed;
    };
    const Picture pictures[] = {{"one IDAT chunk", encoded(), 0},
                                {"several IDAT chunks", engine::encodePng(noisy), 3}};
    for (const Picture& pic : pictures) {
        SCOPED_TRACE(pic.name);
        ASSERT_TRUE(checkPng(pic.file));
        const auto chunks = chunksOf(pic.file);
        const auto idats = std::count_if(chunks.begin(), chunks.end(),
                                         [](const auto& c) { return c.second == "IDAT"; });
        EXPECT_EQ(idats > 1, pic.mostMissed > 0) << idats << " IDAT chunks";
        engine::Random rnd(2024);
        int refused = 0, missed = 0;
        for (int i = 0; i < 3000; ++i) {
            Bytes b = pic.file;
            const int kind = rnd.intInRange(0, 2);
            const auto at =
                static_cast<std::size_t>(rnd.intInRange(33, static_cast<int>(b.size()) - 1));
            if (kind == 0)
                b[at] = static_cast<std::uint8_t>(b[at] ^ (1 + rnd.intInRange(0, 254)));
            else if (kind == 1)
                b.resize(at);
            else
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                         static_cast<std::uint8_t>(rnd.nextU32()));
            const bool decodes = decodePng(b).has_value();
            std::string why;
            const bool passes = checkPng(b, &why);
            ASSERT_TRUE(passes || !decodes)
                << "a false alarm, damage " << kind << " at " << at << ": " << why;
            refused += decodes ? 0 : 1;
            missed += passes && !decodes ? 1 : 0;
        }
        EXPECT_GT(refused, 2000) << "most damage is fatal";
        EXPECT_LE(missed, pic.mostMissed);
    }
}

// The picture cache finds the damage when it first reads the file, so the
// headless backend reports it as a GL one would: once, naming the file, and
// the picture becomes the empty placeholder.
TEST(PictureCheck, ADamagedBodyIsLoggedOnceAtLoadAndGivesTheEmptyPicture) {
    testing_support::Harness h({{"fine.png", {6, 4}}});
    const Bytes bad = withDamagedBody(encoded());
    h.assets.file("room/damaged.png", std::string(bad.begin(), bad.end()));
    for (int i = 0; i < 3; ++i) {
        auto* s = engine::Sprite::create("room/damaged.png");
        EXPECT_EQ(s->getContentSize(), (engine::Size{0, 0}));
        EXPECT_EQ(s->getTexture()->pixels(), nullptr);
        EXPECT_EQ(engine::Sprite::create("fine.png")->getContentSize(), (engine::Size{6, 4}));
    }
    ASSERT_EQ(h.runner.log().lines().size(), 1u);
    const std::string& line = h.runner.log().lines()[0].text;
    EXPECT_NE(line.find("\"room/damaged.png\""), std::string::npos) << line;
    EXPECT_NE(line.find("damaged"), std::string::npos) << line;
    EXPECT_EQ(h.director().textureCache().fileReads(), 2u);
}

// A renderer decodes a picture straight into its own buffer (inside a border,
// rows further apart than the picture is wide): the same pixels as pixels()
// gives, where they belong, and not a byte outside them; nothing at all is
// written for a file the decoder refuses or one that is not the size the
// picture was named with.
TEST(PictureDecode, StraightIntoALargerBufferWritesOnlyThePicture) {
    const Bytes file = encoded();  // 37 x 23
    const auto plain = decodePng(file);
    ASSERT_TRUE(plain);
    const Bytes broken = withDamagedBody(file);
    struct Case {
        const char* name;
        engine::Ref<engine::Texture> texture;
        bool decodes;
        bool holdsPixels;  // afterwards
    };
    using engine::Texture;
    const Case cases[] = {
        {"encoded", engine::Ref<Texture>(new Texture("p.png", 37, 23, file)), true, false},
        {"already decoded", engine::Ref<Texture>(new Texture("p.png", *plain)), true, true},
        {"damaged body", engine::Ref<Texture>(new Texture("p.png", 37, 23, broken)), false, false},
        {"named narrower than the file", engine::Ref<Texture>(new Texture("p.png", 36, 23, file)),
         false, false},
        {"named taller than the file", engine::Ref<Texture>(new Texture("p.png", 37, 24, file)),
         false, false},
    };
    constexpr int kBorder = 3;
    for (const Case& c : cases) {
        const int w = c.texture->width(), h = c.texture->height();
        const std::size_t stride = static_cast<std::size_t>(w + 2 * kBorder) * 4;
        std::vector<std::uint8_t> buffer(stride * static_cast<std::size_t>(h + 2 * kBorder), 0xa5);
        std::uint8_t* inside = buffer.data() + kBorder * stride + kBorder * 4;
        EXPECT_EQ(c.texture->decodeInto(inside, stride), c.decodes) << c.name;
        EXPECT_EQ(c.texture->hasPixels(), c.holdsPixels) << c.name;
        int wrong = 0;
        for (int y = 0; y < h + 2 * kBorder; ++y) {
            for (int x = 0; x < (w + 2 * kBorder) * 4; ++x) {
                const int px = x / 4 - kBorder, py = y - kBorder;
                const bool picture = c.decodes && px >= 0 && px < w && py >= 0 && py < h;
                const std::uint8_t want =
                    picture ? plain->rgba[(static_cast<std::size_t>(py) * 37 + px) * 4 + x % 4]
                            : 0xa5;
                if (buffer[static_cast<std::size_t>(y) * stride + x] != want) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

}  // namespace
