/*
 * Parses the bytes once into a tree, measures the tree's depth, then hands the same tree to the
 * sheet reader and the particle reader, each with a check function for its result. Failure travels
 * as a string: empty means nothing broke, and the first non-empty one ends the run. A reader may
 * refuse its input, but only with an error text. The small helpers called first have their results
 * dropped, so they are exercised only for crashes and sanitizer findings.
 */
#pragma once

// Runs one input through every reader of property-list assets and checks what
// each reader promises about its output. Shared by the fuzzer and by the
// corpus test of the normal build.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/FileSystem.h"
#include "engine/assets/Plist.h"
#include "engine/assets/SpriteSheetData.h"
#include "engine/particles/ParticleConfig.h"

namespace engine::fuzzing {

// Depth of nested containers, touching every scalar getter on the way.
inline int walkPlist(const PlistValue& v) {
    (void)v.string();
    (void)v.date();
    (void)v.number();
    (void)v.integer();
    (void)v.boolean();
    // A scalar counts 0 and a container one more than its deepest child: an empty dictionary gives
    // 1, and an array holding a dictionary of numbers gives 2. The function calls itself once per
    // level, so its stack use grows with the nesting.
    int deepest = 0;
    if (const PlistValue::Dict* d = v.dict())
        for (const auto& entry : *d) deepest = std::max(deepest, walkPlist(entry.second));
    if (const PlistValue::Array* a = v.array())
        for (const PlistValue& item : *a) deepest = std::max(deepest, walkPlist(item));
    return v.dict() || v.array() ? deepest + 1 : 0;
}

inline std::string checkSheet(const SpriteSheetData& sheet) {
    // Both ends are allowed: formats 0 and 3 pass.
    if (sheet.format < 0 || sheet.format > 3) return "sheet format out of range";
    // An empty path passes, since a sheet may name no picture.
    if (!sheet.texturePath.empty() && !isSafeRelativePath(sheet.texturePath))
        return "sheet picture path leaves the asset folder";
    for (const SpriteSheetFrame& f : sheet.frames) {
        const float values[] = {f.rect.origin.x,      f.rect.origin.y,      f.rect.size.width,
                                f.rect.size.height,   f.offset.x,           f.offset.y,
                                f.originalSize.width, f.originalSize.height};
        // This test comes before the range tests because every ordered comparison with NaN is
        // false, so a NaN size would slip through them unnoticed.
        for (float x : values)
            if (!std::isfinite(x)) return "frame \"" + f.name + "\" has a value that is not finite";
        if (f.name.empty()) return "frame without a name";
        if (f.rect.size.width < 0 || f.rect.size.height < 0) return "frame with a negative size";
        // The bounds apply to the pixels covered in the picture, not to the logical rect: a
        // rotated 30 x 50 region covers 50 x 30 there.
        const Rect area = f.sheetArea();
        if (area.minX() < 0 || area.minY() < 0) return "frame left of or above the picture";
        // A sheet whose texture width is 0 gives no upper bound to test here; the frame cache
        // compares such frames with the loaded picture instead.
        if (sheet.textureSize.width > 0 &&
            (area.maxX() > sheet.textureSize.width || area.maxY() > sheet.textureSize.height))
            return "frame \"" + f.name + "\" outside the picture";
    }
    return {};
}

inline std::string checkParticles(const ParticleConfig& c) {
    // The list is kept by hand: a float added to ParticleConfig is checked for NaN and infinity
    // only once it is listed here too.
    const float values[] = {c.angle,
                            c.angleVariance,
                            c.duration,
                            c.startColor.r,
                            c.startColor.g,
                            c.startColor.b,
                            c.startColor.a,
                            c.startColorVariance.r,
                            c.startColorVariance.g,
                            c.startColorVariance.b,
                            c.startColorVariance.a,
                            c.finishColor.r,
                            c.finishColor.g,
                            c.finishColor.b,
                            c.finishColor.a,
                            c.finishColorVariance.r,
                            c.finishColorVariance.g,
                            c.finishColorVariance.b,
                            c.finishColorVariance.a,
                            c.startParticleSize,
                            c.startParticleSizeVariance,
                            c.finishParticleSize,
                            c.finishParticleSizeVariance,
                            c.sourcePosition.x,
                            c.sourcePosition.y,
                            c.sourcePositionVariance.x,
                            c.sourcePositionVariance.y,
                            c.rotationStart,
                            c.rotationStartVariance,
                            c.rotationEnd,
                            c.rotationEndVariance,
                            c.gravity.x,
                            c.gravity.y,
                            c.speed,
                            c.speedVariance,
                            c.radialAcceleration,
                            c.radialAccelVariance,
                            c.tangentialAcceleration,
                            c.tangentialAccelVariance,
                            c.maxRadius,
                            c.maxRadiusVariance,
                            c.minRadius,
                            c.minRadiusVariance,
                            c.rotatePerSecond,
                            c.rotatePerSecondVariance,
                            c.particleLifespan,
                            c.particleLifespanVariance,
                            c.emissionRate};
    for (float x : values)
        if (!std::isfinite(x)) return "particle value that is not finite";
    // Zero particles is accepted, and so is exactly the maximum.
    if (c.maxParticles < 0 || c.maxParticles > kMaxParticleCount)
        return "maxParticles out of range";
    if (c.emitterType != 0 && c.emitterType != 1) return "unknown emitter type";
    // The one negative duration accepted is -1, which a float holds exactly, so comparing with !=
    // is reliable. 0 and -1 pass, -0.5 does not.
    if (c.duration < 0 && c.duration != -1) return "negative duration other than -1";
    if (!c.textureFileName.empty() && !isSafeRelativePath(c.textureFileName))
        return "particle picture path leaves the asset folder";
    // The cap is counted in bytes of the image data as held in the config; no data at all passes.
    if (c.textureImageData.size() > kMaxInflatedBytes) return "embedded picture over the cap";
    return {};
}

// Empty when every promise holds, else what broke.
inline std::string runPlistPipeline(const std::uint8_t* data, std::size_t size) {
    // The byte readers get an owned copy, while the string helpers get a view of the caller's
    // memory, which has no terminating zero and must outlive the run.
    const Bytes bytes(data, data + size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The helpers take any input on their own too.
    (void)decodeBase64(text);
    (void)inflateBytes(bytes, 1u << 20);
    (void)parseRectString(text);
    (void)parsePointString(text);

    std::string error;
    const std::optional<PlistValue> root = parsePlist(bytes, &error);
    // Most random input ends here. A refusal with a reason keeps the promise and returns an empty
    // string; there is then no tree for the later steps.
    if (!root) return error.empty() ? "plist refused without a reason" : std::string();
    if (walkPlist(*root) > kMaxPlistDepth) return "plist nested deeper than the limit";

    // Text left over from the previous reader would otherwise pass for this reader's reason and
    // hide a silent refusal.
    error.clear();
    if (const auto sheet = parseSpriteSheet(*root, "fuzz/sheet.plist", &error)) {
        if (std::string broken = checkSheet(*sheet); !broken.empty()) return broken;
    } else if (error.empty()) {
        return "sheet refused without a reason";
    }

    error.clear();
    // The particle reader gets the tree even when the sheet reader refused it, so one input tests
    // both.
    if (const auto config = parseParticleConfig(*root, &error)) {
        if (std::string broken = checkParticles(*config); !broken.empty()) return broken;
    } else if (error.empty()) {
        return "particle definition refused without a reason";
    }
    return {};
}

}  // namespace engine::fuzzing
