#pragma once

#include <optional>
#include <string>

#include "engine/assets/FileSystem.h"
#include "engine/core/Math.h"

namespace engine {

// A particle definition, as read from a particle-designer style plist.
struct ParticleConfig {
    int maxParticles = 0;
    float angle = 0, angleVariance = 0;
    float duration = -1;
    int blendFuncSource = 770, blendFuncDestination = 771;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};
    float startParticleSize = 0, startParticleSizeVariance = 0;
    float finishParticleSize = -1, finishParticleSizeVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    int emitterType = 0;
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    bool rotationIsDir = false;
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    float particleLifespan = 0, particleLifespanVariance = 0;
    float emissionRate = 0;
    std::string textureFileName;
    Bytes textureImageData;  // decoded PNG bytes of an embedded picture
};

std::optional<ParticleConfig> parseParticleConfig(const Bytes& plist, std::string* error = nullptr);

}  // namespace engine
