#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FileSystem.h"
#include "engine/core/Math.h"

namespace engine {

class PlistValue;

// Most particles one effect may hold. Larger counts in a file are lowered to
// this, so that no definition can make an effect reserve absurd memory.
inline constexpr int kMaxParticleCount = 100000;
// Longest particle life and largest particle side a definition may give;
// beyond these a value is taken for damage (it would keep particles for ever
// or cover the canvas many times over).
inline constexpr float kMaxParticleLifespan = 3600;  // seconds
inline constexpr float kMaxParticleSize = 8192;      // points

// A particle definition, as read from a particle-designer style plist. Field
// names follow the file's keys; angles are in degrees, times in seconds,
// sizes and positions in points, colours 0..1. Every value is finite.
struct ParticleConfig {
    int maxParticles = 0;  // 0 .. kMaxParticleCount
    float angle = 0, angleVariance = 0;
    float duration = -1;  // seconds of emission; -1 emits until stopped
    // GL blend factors (1 ONE, 770 SRC_ALPHA, 771 ONE_MINUS_SRC_ALPHA, ...).
    int blendFuncSource = 770, blendFuncDestination = 771;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};
    float startParticleSize = 0;  // 0 .. kMaxParticleSize
    float startParticleSizeVariance = 0;
    // Negative: keeps the start size; at most kMaxParticleSize.
    float finishParticleSize = -1, finishParticleSizeVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    int emitterType = 0;  // 0 gravity, 1 radius
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    bool rotationIsDir = false;
    // Radius mode.
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    float particleLifespan = 0;  // 0 .. kMaxParticleLifespan
    float particleLifespanVariance = 0;
    // Particles per second; a file without it gets maxParticles /
    // particleLifespan (0 when the lifespan is not positive).
    float emissionRate = 0;
    // Picture file name, relative to the definition's folder; empty when the
    // file names none or names one outside the asset folder. An empty name
    // with no embedded picture is warned about: the effect draws nothing.
    std::string textureFileName;
    Bytes textureImageData;  // decoded PNG bytes of an embedded picture
    // One line per entry that was damaged and replaced by its default, for
    // the caller to log.
    std::vector<std::string> warnings;
};

// Reads a particle definition. Missing entries keep the defaults above;
// entries of the wrong type or out of range are replaced by their defaults
// with a warning. Numbers may be written as <real>, <integer> or <string>.
// The embedded picture ("textureImageData": base64 of gzip- or
// zlib-compressed PNG bytes) is inflated up to kMaxInflatedBytes; a damaged
// one is dropped with a warning. nullopt (reason in *error) only when the
// file is no plist or its top level is no dict.
std::optional<ParticleConfig> parseParticleConfig(const PlistValue& root,
                                                  std::string* error = nullptr);
std::optional<ParticleConfig> parseParticleConfig(const Bytes& plist, std::string* error = nullptr);

}  // namespace engine
