#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/runner/Director.h"

namespace engine {

namespace {
Color4F clampColor(Color4F c) {
    auto k = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {k(c.r), k(c.g), k(c.b), k(c.a)};
}
}  // namespace

ParticleSystem::ParticleSystem() {
    setAnchorPoint({0, 0});
}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& plistPath) {
    Director* d = Director::current();
    const AssetSource* assets = d ? d->assets() : nullptr;
    std::optional<Bytes> bytes = assets ? assets->read(plistPath) : std::nullopt;
    std::string error;
    std::optional<ParticleConfig> config;
    if (bytes) config = parseParticleConfig(*bytes, &error);
    if (!config) {
        if (d)
            d->logOnce("engine: particle definition " +
                       std::string(bytes ? "is damaged" : "not found") + ": \"" + plistPath + "\"" +
                       (error.empty() ? "" : " (" + error + ")"));
        auto* empty = makeAutoreleased<ParticleSystem>();
        empty->name_ = plistPath;
        empty->active_ = false;
        return empty;
    }
    if (d)
        for (const std::string& w : config->warnings)
            d->logOnce("engine: particle definition \"" + plistPath + "\": " + w);
    auto* ps = create(*config, plistPath);
    // The picture: a file beside the definition, else the embedded one.
    if (d) {
        const std::string dir = directoryOf(plistPath);
        if (!config->textureFileName.empty() && assets->exists(dir + config->textureFileName)) {
            ps->texture_ = d->textureCache().get(dir + config->textureFileName);
        } else if (!config->textureImageData.empty()) {
            const std::string key = plistPath + "#texture";
            if (d->textureCache().contains(key)) {
                ps->texture_ = d->textureCache().get(key);
            } else if (auto img = decodePng(config->textureImageData)) {
                ps->texture_ = d->textureCache().addImage(key, std::move(*img));
            }
        } else if (!config->textureFileName.empty()) {
            ps->texture_ = d->textureCache().get(dir + config->textureFileName);  // logs once
        }
    }
    return ps;
}

ParticleSystem* ParticleSystem::create(const ParticleConfig& config, const std::string& name) {
    auto* ps = makeAutoreleased<ParticleSystem>();
    ps->name_ = name;
    ps->apply(config);
    return ps;
}

void ParticleSystem::apply(const ParticleConfig& c) {
    mode_ = c.emitterType == 1 ? Mode::Radius : Mode::Gravity;
    setTotalParticles(c.maxParticles);
    duration_ = c.duration;
    life_ = c.particleLifespan;
    lifeVar_ = c.particleLifespanVariance;
    emissionRate_ = c.emissionRate;
    angle_ = c.angle;
    angleVar_ = c.angleVariance;
    startSize_ = c.startParticleSize;
    startSizeVar_ = c.startParticleSizeVariance;
    endSize_ = c.finishParticleSize;
    endSizeVar_ = c.finishParticleSizeVariance;
    startSpin_ = c.rotationStart;
    startSpinVar_ = c.rotationStartVariance;
    endSpin_ = c.rotationEnd;
    endSpinVar_ = c.rotationEndVariance;
    startColor_ = c.startColor;
    startColorVar_ = c.startColorVariance;
    endColor_ = c.finishColor;
    endColorVar_ = c.finishColorVariance;
    // A definition's source position is where the effect starts; particles
    // are emitted around the effect's own origin.
    setPosition(c.sourcePosition);
    posVar_ = c.sourcePositionVariance;
    gravity_ = c.gravity;
    speed_ = c.speed;
    speedVar_ = c.speedVariance;
    radialAccel_ = c.radialAcceleration;
    radialAccelVar_ = c.radialAccelVariance;
    tangentialAccel_ = c.tangentialAcceleration;
    tangentialAccelVar_ = c.tangentialAccelVariance;
    rotationIsDir_ = c.rotationIsDir;
    startRadius_ = c.maxRadius;
    startRadiusVar_ = c.maxRadiusVariance;
    endRadius_ = c.minRadius;
    endRadiusVar_ = c.minRadiusVariance;
    rotatePerSecond_ = c.rotatePerSecond;
    rotatePerSecondVar_ = c.rotatePerSecondVariance;
    // Adding the source onto the destination (GL_ONE) reads as additive light.
    blend_ = c.blendFuncDestination == 1 ? BlendMode::Additive : BlendMode::Normal;
}

void ParticleSystem::setTotalParticles(int n) {
    maxParticles_ = std::clamp(n, 0, 100000);
    particles_.reserve(static_cast<std::size_t>(maxParticles_));
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
    scheduleUpdate();
}

float ParticleSystem::rnd() {
    Director* d = Director::current();
    return d ? d->random().uniformMinus1To1() : 0.0f;
}

void ParticleSystem::emit() {
    Particle p;
    p.life = std::max(0.0f, life_ + lifeVar_ * rnd());
    if (p.life <= 0) return;
    p.pos = {posVar_.x * rnd(), posVar_.y * rnd()};
    const Color4F start = clampColor(
        {startColor_.r + startColorVar_.r * rnd(), startColor_.g + startColorVar_.g * rnd(),
         startColor_.b + startColorVar_.b * rnd(), startColor_.a + startColorVar_.a * rnd()});
    const Color4F end =
        clampColor({endColor_.r + endColorVar_.r * rnd(), endColor_.g + endColorVar_.g * rnd(),
                    endColor_.b + endColorVar_.b * rnd(), endColor_.a + endColorVar_.a * rnd()});
    p.color = start;
    p.deltaColor = {(end.r - start.r) / p.life, (end.g - start.g) / p.life,
                    (end.b - start.b) / p.life, (end.a - start.a) / p.life};
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * rnd());
    if (endSize_ >= 0) {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * rnd());
        p.deltaSize = (endSize - p.size) / p.life;
    }
    const float spinStart = startSpin_ + startSpinVar_ * rnd();
    const float spinEnd = endSpin_ + endSpinVar_ * rnd();
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) / p.life;
    const float a = degreesToRadians(angle_ + angleVar_ * rnd());
    if (mode_ == Mode::Gravity) {
        const float s = speed_ + speedVar_ * rnd();
        p.dir = {std::cos(a) * s, std::sin(a) * s};
        p.radialAccel = radialAccel_ + radialAccelVar_ * rnd();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * rnd();
        if (rotationIsDir_) p.rotation = -std::atan2(p.dir.y, p.dir.x) * 180.0f / kPi;
    } else {
        const float r0 = startRadius_ + startRadiusVar_ * rnd();
        const float r1 = endRadius_ + endRadiusVar_ * rnd();
        p.radius = r0;
        p.deltaRadius = (r1 - r0) / p.life;
        p.angle = a;
        p.degreesPerSecond = degreesToRadians(rotatePerSecond_ + rotatePerSecondVar_ * rnd());
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        const float rate = 1.0f / emissionRate_;
        emitCounter_ += dt;
        while (static_cast<int>(particles_.size()) < maxParticles_ && emitCounter_ >= rate) {
            emit();
            emitCounter_ -= rate;
        }
        if (static_cast<int>(particles_.size()) >= maxParticles_)
            emitCounter_ = std::min(emitCounter_, rate);
        elapsed_ += dt;
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    }
    for (auto& p : particles_) {
        p.life -= dt;
        if (p.life <= 0) continue;
        if (mode_ == Mode::Gravity) {
            Vec2 radial;
            if (p.pos.x != 0 || p.pos.y != 0) {
                const float len = p.pos.length();
                radial = {p.pos.x / len, p.pos.y / len};
            }
            const Vec2 tangential = Vec2{-radial.y, radial.x} * p.tangentialAccel;
            const Vec2 accel = radial * p.radialAccel + tangential + gravity_;
            p.dir = p.dir + accel * dt;
            p.pos = p.pos + p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0; });
    if (!active_ && particles_.empty()) unscheduleUpdate();
}

void ParticleSystem::draw(RenderContext& ctx, const Affine& toWorld,
                          std::uint8_t displayedOpacity) {
    if (!texture_ || !texture_->valid() || particles_.empty()) return;
    for (const auto& p : particles_) {
        const float h = p.size * 0.5f;
        const float rad = degreesToRadians(p.rotation);
        const float cs = std::cos(rad), sn = std::sin(rad);
        // Corner offsets turned clockwise by the particle's rotation.
        auto corner = [&](float x, float y) {
            return toWorld.apply({p.pos.x + x * cs + y * sn, p.pos.y - x * sn + y * cs});
        };
        const Vec2 c[4] = {corner(-h, -h), corner(h, -h), corner(-h, h), corner(h, h)};
        Quad q;
        q.texture = texture_.get();
        q.v[0] = {c[0].x, c[0].y, 0, 1};
        q.v[1] = {c[1].x, c[1].y, 1, 1};
        q.v[2] = {c[2].x, c[2].y, 0, 0};
        q.v[3] = {c[3].x, c[3].y, 1, 0};
        const Color4F k = clampColor(p.color);
        q.color = {static_cast<std::uint8_t>(k.r * 255), static_cast<std::uint8_t>(k.g * 255),
                   static_cast<std::uint8_t>(k.b * 255),
                   static_cast<std::uint8_t>(k.a * static_cast<float>(displayedOpacity))};
        q.blend = blend_;
        ctx.list.addQuad(q);
    }
}

}  // namespace engine
