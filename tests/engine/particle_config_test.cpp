/*
 * Feeds particle definitions, from fixture files and from small property lists built in the tests,
 * through the parser and checks the fields and warnings of the result. A damaged entry costs only
 * itself: its field is clamped or falls back to its default, usually with a warning that names the
 * key. Input that yields no dict at the top is refused with an error instead. parseOrFail turns
 * such a refusal into a test failure and still hands back a config, so the tests can go straight
 * to the fields.
 */
#include "engine/particles/ParticleConfig.h"

#include <gtest/gtest.h>

#include "engine/assets/Plist.h"
#include "plist_fixtures.h"

namespace engine {
namespace {

using testing::base64;
using testing::deflateBytes;
using testing::plistDocument;
using testing::readPlistFixture;
using testing::toBytes;

// On refusal this records a failure with the parser's message and returns a default config, so the
// caller goes on and may report further failures that follow from the first.
ParticleConfig parseOrFail(const Bytes& plist) {
    std::string error;
    std::optional<ParticleConfig> c = parseParticleConfig(plist, &error);
    EXPECT_TRUE(c) << error;
    return c.value_or(ParticleConfig{});
}

// The key is looked for in its quoted form, so that a search for angle is not met by a warning
// about angleVariance.
bool warnsAbout(const ParticleConfig& c, std::string_view key) {
    return testing::anyLineHas(c.warnings, {testing::quoted(key)});
}

// The text goes into the XML unescaped, so it must hold no markup characters; base64 has none.
std::string withImage(std::string_view imageData) {
    return plistDocument(
        "<dict><key>maxParticles</key><integer>5</integer>"
        "<key>textureImageData</key><string>" +
        std::string(imageData) + "</string></dict>");
}

TEST(ParticleConfig, GravityModeFixtureFillsEveryField) {
    const ParticleConfig c = parseOrFail(readPlistFixture("particle_gravity.plist"));
    // The message after << is built only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(c.warnings.empty()) << c.warnings.front();
    EXPECT_EQ(c.maxParticles, 250);
    EXPECT_EQ(c.angle, 90);
    EXPECT_EQ(c.angleVariance, 360);
    EXPECT_EQ(c.duration, -1);
    EXPECT_EQ(c.blendFuncSource, 770);
    EXPECT_EQ(c.blendFuncDestination, 1);
    EXPECT_EQ(c.startColor, (Color4F{1, 0.9f, 0.75f, 1}));
    EXPECT_EQ(c.startColorVariance, (Color4F{0.4f, 0.3f, 0.2f, 0.1f}));
    EXPECT_EQ(c.finishColor, (Color4F{1, 0.5f, 0.25f, 0}));
    EXPECT_EQ(c.finishColorVariance, (Color4F{0, 0, 0, 0}));
    EXPECT_EQ(c.startParticleSize, 24);
    EXPECT_EQ(c.startParticleSizeVariance, 8);
    EXPECT_EQ(c.finishParticleSize, -1);
    EXPECT_EQ(c.finishParticleSizeVariance, 0);
    EXPECT_EQ(c.sourcePosition, (Vec2{160, 240}));
    EXPECT_EQ(c.sourcePositionVariance, (Vec2{12, 6}));
    EXPECT_EQ(c.rotationStart, 0);
    EXPECT_EQ(c.rotationStartVariance, 15);
    EXPECT_EQ(c.rotationEnd, 180);
    EXPECT_EQ(c.rotationEndVariance, 30);
    EXPECT_EQ(c.emitterType, 0);
    EXPECT_EQ(c.gravity, (Vec2{0, -200}));
    EXPECT_EQ(c.speed, 150);            // written as a string
    EXPECT_EQ(c.speedVariance, 30.5f);  // a string with spaces
    EXPECT_EQ(c.radialAcceleration, -10);
    EXPECT_EQ(c.radialAccelVariance, 5);
    EXPECT_EQ(c.tangentialAcceleration, 7);
    EXPECT_EQ(c.tangentialAccelVariance, 3);
    EXPECT_TRUE(c.rotationIsDir);
    // Exact comparison with a float: 0.8 without the f would be a double, and the stored float
    // would not equal it.
    EXPECT_EQ(c.particleLifespan, 0.8f);
    EXPECT_EQ(c.particleLifespanVariance, 0.2f);
    EXPECT_EQ(c.emissionRate, 120.5f);
    EXPECT_EQ(c.textureFileName, "star.png");
    EXPECT_TRUE(c.textureImageData.empty());
}

TEST(ParticleConfig, RadiusModeFixtureAndDefaults) {
    const ParticleConfig c = parseOrFail(readPlistFixture("particle_radius.plist"));
    EXPECT_TRUE(c.warnings.empty()) << c.warnings.front();
    EXPECT_EQ(c.emitterType, 1);
    EXPECT_EQ(c.maxParticles, 200);
    EXPECT_EQ(c.duration, 0.7f);
    EXPECT_EQ(c.maxRadius, 120);
    EXPECT_EQ(c.maxRadiusVariance, 10);
    EXPECT_EQ(c.minRadius, 0);
    EXPECT_EQ(c.minRadiusVariance, 2);
    EXPECT_EQ(c.rotatePerSecond, 90);
    EXPECT_EQ(c.rotatePerSecondVariance, 45);
    EXPECT_EQ(c.startParticleSize, 16);
    EXPECT_EQ(c.finishParticleSize, 4);
    // No emission rate in the file: enough to keep 200 particles of 2.5 s.
    EXPECT_EQ(c.emissionRate, 80);
    // Entries the file leaves out keep their defaults.
    const ParticleConfig d;
    // Compared with a default-made config instead of numbers, so a change of the defaults does not
    // break these checks.
    EXPECT_EQ(c.startColor, d.startColor);
    EXPECT_EQ(c.finishColorVariance, d.finishColorVariance);
    EXPECT_EQ(c.blendFuncSource, d.blendFuncSource);
    EXPECT_EQ(c.blendFuncDestination, d.blendFuncDestination);
    EXPECT_EQ(c.gravity, d.gravity);
    EXPECT_FALSE(c.rotationIsDir);
}

TEST(ParticleConfig, EmbeddedPictureIsInflated) {
    const Bytes png = readPlistFixture("tiny.png");
    // Stops here if the expected picture is empty; a parse that found no picture would otherwise
    // match it.
    ASSERT_FALSE(png.empty());
    for (const char* fixture : {"particle_embedded.plist", "particle_embedded_zlib.plist"}) {
        const ParticleConfig c = parseOrFail(readPlistFixture(fixture));
        EXPECT_EQ(c.textureImageData, png) << fixture;
        EXPECT_TRUE(c.warnings.empty()) << fixture;
    }
    // A picture stored without compression is kept as it stands.
    EXPECT_EQ(parseOrFail(toBytes(withImage(base64(png)))).textureImageData, png);
    // So is one held in <data>.
    const ParticleConfig c = parseOrFail(toBytes(
        plistDocument("<dict><key>textureImageData</key><data>" + base64(png) + "</data></dict>")));
    EXPECT_EQ(c.textureImageData, png);
}

TEST(ParticleConfig, InflateBombIsDroppedNotExpanded) {
    // One byte over the limit once inflated, yet small as stored because it is all zeros. 15 + 16
    // is zlib's window setting for the largest window with a gzip wrapper.
    const Bytes bomb = deflateBytes(Bytes(kMaxInflatedBytes + 1, 0), 15 + 16);

    const ParticleConfig c = parseOrFail(toBytes(withImage(base64(bomb))));
    // The picture is dropped whole rather than cut at the limit, and the definition itself is
    // still accepted with one warning.
    EXPECT_TRUE(c.textureImageData.empty());
    ASSERT_EQ(c.warnings.size(), 1u);
    EXPECT_NE(c.warnings[0].find("more than"), std::string::npos) << c.warnings[0];
}

TEST(ParticleConfig, WrongTypesFallBackToDefaultsWithWarnings) {
    const ParticleConfig c = parseOrFail(readPlistFixture("particle_wrong_types.plist"));
    const ParticleConfig d;
    // Too large a count is clamped to the limit and not reset to the default like the angle below;
    // both ways warn.
    EXPECT_EQ(c.maxParticles, kMaxParticleCount);         // 1e12, clamped
    EXPECT_EQ(c.angle, d.angle);                          // a dict
    EXPECT_EQ(c.angleVariance, d.angleVariance);          // "abc"
    EXPECT_EQ(c.duration, -1);                            // any negative duration is "forever"
    EXPECT_EQ(c.emitterType, 0);                          // 7
    EXPECT_EQ(c.blendFuncSource, d.blendFuncSource);      // 12345 is no blend factor
    EXPECT_EQ(c.blendFuncDestination, 0x0303);            // hexadecimal in a string
    EXPECT_EQ(c.startColor.r, d.startColor.r);            // <true/>
    EXPECT_EQ(c.startParticleSize, d.startParticleSize);  // beyond float range
    EXPECT_EQ(c.rotationIsDir, d.rotationIsDir);          // "sometimes"
    EXPECT_EQ(c.emissionRate, 0);             // no rate and a zero lifespan: no division by zero
    EXPECT_EQ(c.textureFileName, "");         // "../../secret.png"
    EXPECT_TRUE(c.textureImageData.empty());  // "hello world" is not compressed

    for (const char* key : {"maxParticles", "angle", "angleVariance", "emitterType",
                            "blendFuncSource", "startColorRed", "startParticleSize",
                            "rotationIsDir", "textureFileName", "textureImageData"})
        EXPECT_TRUE(warnsAbout(c, key)) << key;
    EXPECT_FALSE(warnsAbout(c, "blendFuncDestination"));
    // The ten keys above and no others: the negative duration, the hexadecimal blend factor and
    // the missing emission rate are handled without a warning.
    EXPECT_EQ(c.warnings.size(), 10u);
}

TEST(ParticleConfig, EntriesInOtherSpellingsAndRanges) {
    struct Case {
        const char* entries;
        // Pointer to the member a case checks, so one table can cover different fields; it is read
        // as config.*c.field, where c.field is taken first.
        float ParticleConfig::*field;
        float expected;
    };
    // In the last case the rate given is not a number, so it is derived: 30 / 1.5 = 20. With a
    // particle count or a lifespan below zero the derived rate is 0, not negative.
    const Case cases[] = {
        {"<key>radialAccelerationVariance</key><real>4</real>",
         &ParticleConfig::radialAccelVariance, 4},
        {"<key>tangentialAccelerationVariance</key><real>6</real>",
         &ParticleConfig::tangentialAccelVariance, 6},
        // The file's own spelling wins when both are there.
        {"<key>radialAccelVariance</key><real>1</real>"
         "<key>radialAccelerationVariance</key><real>4</real>",
         &ParticleConfig::radialAccelVariance, 1},
        {"<key>duration</key><integer>3</integer>", &ParticleConfig::duration, 3},
        {"<key>duration</key><real>-0.5</real>", &ParticleConfig::duration, -1},
        {"<key>maxParticles</key><real>-20</real><key>particleLifespan</key><real>1</real>",
         &ParticleConfig::emissionRate, 0},
        {"<key>maxParticles</key><integer>30</integer><key>particleLifespan</key><real>-1</real>",
         &ParticleConfig::emissionRate, 0},
        {"<key>maxParticles</key><integer>30</integer><key>particleLifespan</key><real>1.5</real>"
         "<key>emissionRate</key><string>oops</string>",
         &ParticleConfig::emissionRate, 20},
    };
    for (const Case& c : cases) {
        const ParticleConfig config =
            parseOrFail(toBytes(plistDocument("<dict>" + std::string(c.entries) + "</dict>")));
        EXPECT_EQ(config.*c.field, c.expected) << c.entries;
    }
}

// Numbers that are finite but no sane definition holds, and a picture name
// that names nothing: each warns and falls back to the default.
TEST(ParticleConfig, AbsurdLifespansAndSizesAndAnEmptyPictureNameWarn) {
    struct Case {
        const char* entries;
        float ParticleConfig::*field;  // null: only the warning is checked
        float expected;
        const char* warned;  // null: no warning
    };
    // The limits are tried from both sides: a lifespan of 3600 and a size of 8192 are kept, while
    // 1e30 and 1e38 are not. -1 is refused as a lifespan and -4 as a start size, but -1 is valid
    // as a finish size, where it is also the default, so a refused finish size ends up there too.
    const Case cases[] = {
        {"<key>particleLifespan</key><real>-1</real>", &ParticleConfig::particleLifespan, 0,
         "particleLifespan"},
        {"<key>particleLifespan</key><real>1e30</real>", &ParticleConfig::particleLifespan, 0,
         "particleLifespan"},
        {"<key>particleLifespan</key><real>3600</real>", &ParticleConfig::particleLifespan, 3600,
         nullptr},
        {"<key>particleLifespan</key><real>0</real>", &ParticleConfig::particleLifespan, 0,
         nullptr},
        {"<key>startParticleSize</key><real>1e38</real>", &ParticleConfig::startParticleSize, 0,
         "startParticleSize"},
        {"<key>startParticleSize</key><real>-4</real>", &ParticleConfig::startParticleSize, 0,
         "startParticleSize"},
        {"<key>startParticleSize</key><real>8192</real>", &ParticleConfig::startParticleSize, 8192,
         nullptr},
        {"<key>finishParticleSize</key><real>1e38</real>", &ParticleConfig::finishParticleSize, -1,
         "finishParticleSize"},
        {"<key>finishParticleSize</key><real>-1</real>", &ParticleConfig::finishParticleSize, -1,
         nullptr},
        {"<key>finishParticleSize</key><real>12</real>", &ParticleConfig::finishParticleSize, 12,
         nullptr},
        {"<key>textureFileName</key><string></string>", nullptr, 0, "textureFileName"},
        {"<key>textureFileName</key><string>star.png</string>", nullptr, 0, nullptr},
        // No picture named at all is a definition of defaults, not damage.
        {"<key>maxParticles</key><integer>3</integer>", nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Names the case in each failure of this pass, since the checks below carry no name of
        // their own.
        SCOPED_TRACE(c.entries);
        const ParticleConfig config =
            parseOrFail(toBytes(plistDocument("<dict>" + std::string(c.entries) + "</dict>")));
        if (c.field) {
            EXPECT_EQ(config.*c.field, c.expected);
        }
        if (c.warned) {
            // Exactly one, so a single bad entry must not set off warnings about fields derived
            // from it.
            EXPECT_EQ(config.warnings.size(), 1u);
            EXPECT_TRUE(warnsAbout(config, c.warned));
        } else {
            EXPECT_TRUE(config.warnings.empty()) << config.warnings.front();
        }
    }
    // An empty name beside an embedded picture is no loss: the picture is drawn.
    const std::string embedded =
        "<dict><key>textureFileName</key><string></string><key>textureImageData</key><string>" +
        base64(readPlistFixture("tiny.png")) + "</string></dict>";
    // The same empty name warns in the table above; here the embedded picture takes its place.
    EXPECT_TRUE(parseOrFail(toBytes(plistDocument(embedded))).warnings.empty());
}

TEST(ParticleConfig, RefusedOnlyWhenNoDefinitionIsThere) {
    struct Case {
        const char* name;
        Bytes plist;
        // Only a part of the message is compared, so the wording around it may change.
        const char* reason;
    };
    // The first two are sound property lists with the wrong type at the top; the other two are
    // already wrong as documents.
    const Case cases[] = {
        {"array at the top", toBytes(plistDocument("<array/>")), "top level is not a dict"},
        {"string at the top", toBytes(plistDocument("<string>x</string>")),
         "top level is not a dict"},
        {"damaged XML", readPlistFixture("truncated.plist"), "damaged XML"},
        {"wrong root", readPlistFixture("wrong_root.plist"), "not <plist>"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The parser must both return nothing and fill in the reason.
        EXPECT_FALSE(parseParticleConfig(c.plist, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // An empty dict is a definition made only of defaults.
    const ParticleConfig empty = parseOrFail(toBytes(plistDocument("<dict/>")));
    // Accepted without a warning: leaving entries out is not an error, and the count then stays at
    // 0.
    EXPECT_EQ(empty.maxParticles, 0);
    EXPECT_TRUE(empty.warnings.empty());
}

}  // namespace
}  // namespace engine
