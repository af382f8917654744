/*
 * Simulates a particle effect on the CPU and turns its live particles into textured quads. The
 * settings sit in config_, which the setters may change while the effect runs. Once the node
 * enters the scene, update() adds particles through emit(), moves them and drops the dead, and
 * draw() only reads the result. active_ governs emission alone: updates go on until an inactive
 * effect has no particles left, after which resetSystem() or a new onEnter() has to schedule them
 * again.
 */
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
        // The caller still gets a real node on failure. It is inactive and holds no particles, so
        // its first update() unschedules itself.
        auto* empty = makeAutoreleased<ParticleSystem>();
        empty->name_ = plistPath;
        empty->active_ = false;
        return empty;
    }
    if (d)
        for (const std::string& w : config->warnings)
            d->logOnce("engine: particle definition \"" + plistPath + "\": " + w);
    // The effect copies the settings without the picture bytes, so the code below reads those from
    // the local config instead.
    auto* ps = create(*config, plistPath);
    // The picture: a file beside the definition, else the embedded one.
    if (d) {
        const std::string dir = directoryOf(plistPath);
        // A parsed config means the bytes were read, so assets cannot be null here.
        if (!config->textureFileName.empty() && assets->exists(dir + config->textureFileName)) {
            ps->texture_ = d->textureCache().get(dir + config->textureFileName);
        } else if (!config->textureImageData.empty()) {
            // Effects made from the same definition share one texture under this key, and the
            // embedded picture is decoded only when the cache lacks it.
            const std::string key = plistPath + "#texture";
            if (d->textureCache().contains(key)) {
                ps->texture_ = d->textureCache().get(key);
            } else if (std::string why; auto img = decodePng(config->textureImageData, &why)) {
                ps->texture_ = d->textureCache().addImage(key, std::move(*img));
            } else {
                d->logOnce("engine: particle definition \"" + plistPath +
                           "\": the embedded picture is damaged (" + why + ")");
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
    ps->config_ = config;
    ps->config_.textureImageData = Bytes();
    ps->config_.warnings.clear();
    ps->setTotalParticles(config.maxParticles);
    // A definition's source position is where the effect starts; particles
    // are emitted around the effect's own origin.
    ps->setPosition(config.sourcePosition);
    return ps;
}

namespace {
constexpr int kGlOne = 1;                   // GL_ONE
constexpr int kGlOneMinusSrcAlpha = 0x303;  // GL_ONE_MINUS_SRC_ALPHA
}  // namespace

// Looks at the destination factor alone: whatever is not GL_ONE counts as normal blending.
BlendMode ParticleSystem::blendMode() const {
    // Adding the source onto the destination (GL_ONE) reads as additive light.
    return config_.blendFuncDestination == kGlOne ? BlendMode::Additive : BlendMode::Normal;
}

void ParticleSystem::setBlendAdditive(bool on) {
    config_.blendFuncDestination = on ? kGlOne : kGlOneMinusSrcAlpha;
}

// Lowering the limit removes no live particle; update() just emits none until enough have died. A
// negative n becomes 0, which halts emission but leaves active_ as it is.
void ParticleSystem::setTotalParticles(int n) {
    config_.maxParticles = std::clamp(n, 0, kMaxParticleCount);
    particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The update stays scheduled, because particles already out must still move and age; update()
// unschedules itself when the last one is gone.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
    scheduleUpdate();
}

// Without a current director this gives 0, so each setting takes its base value with no variance.
float ParticleSystem::rnd() {
    Director* d = Director::current();
    return d ? d->random().uniformMinus1To1() : 0.0f;
}

// The random draws come in a fixed order. Adding, dropping or swapping an rnd() call changes what
// a given seed produces from there on.
void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    p.life = std::max(0.0f, c.particleLifespan + c.particleLifespanVariance * rnd());
    // A particle with no lifetime is dropped here, which also keeps the divisions by p.life below
    // from dividing by zero.
    if (p.life <= 0) return;
    p.pos = {c.sourcePositionVariance.x * rnd(), c.sourcePositionVariance.y * rnd()};
    auto vary = [&](const Color4F& base, const Color4F& var) {
        // Channel by channel, in this order, so that a seed gives the same colours.
        const float r = base.r + var.r * rnd();
        const float g = base.g + var.g * rnd();
        const float b = base.b + var.b * rnd();
        const float a = base.a + var.a * rnd();
        return clampColor({r, g, b, a});
    };
    const Color4F start = vary(c.startColor, c.startColorVariance);
    const Color4F end = vary(c.finishColor, c.finishColorVariance);
    p.color = start;
    // Deltas are per second, spread over the lifetime: alpha going from 1 to 0 in 2 seconds gives
    // -0.5.
    p.deltaColor = {(end.r - start.r) / p.life, (end.g - start.g) / p.life,
                    (end.b - start.b) / p.life, (end.a - start.a) / p.life};
    p.size = std::max(0.0f, c.startParticleSize + c.startParticleSizeVariance * rnd());
    // A negative finish size means the size stays constant: deltaSize keeps its 0 and no random
    // number is drawn.
    if (c.finishParticleSize >= 0) {
        const float endSize =
            std::max(0.0f, c.finishParticleSize + c.finishParticleSizeVariance * rnd());
        p.deltaSize = (endSize - p.size) / p.life;
    }
    const float spinStart = c.rotationStart + c.rotationStartVariance * rnd();
    const float spinEnd = c.rotationEnd + c.rotationEndVariance * rnd();
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) / p.life;
    const float a = degreesToRadians(c.angle + c.angleVariance * rnd());
    if (!radiusMode()) {
        const float s = c.speed + c.speedVariance * rnd();
        p.dir = {std::cos(a) * s, std::sin(a) * s};
        p.radialAccel = c.radialAcceleration + c.radialAccelVariance * rnd();
        p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelVariance * rnd();
        // atan2 measures counter-clockwise but draw() turns clockwise, hence the minus sign. A
        // particle flying straight up gets -90, which points the picture's right edge up.
        // deltaRotation still applies on top.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) * 180.0f / kPi;
    } else {
        // The radius runs from maxRadius at birth to minRadius at death.
        const float r0 = c.maxRadius + c.maxRadiusVariance * rnd();
        const float r1 = c.minRadius + c.minRadiusVariance * rnd();
        p.radius = r0;
        p.deltaRadius = (r1 - r0) / p.life;
        p.angle = a;
        // This holds radians per second, the unit of p.angle, so update() can add the two
        // directly.
        p.degreesPerSecond =
            degreesToRadians(c.rotatePerSecond + c.rotatePerSecondVariance * rnd());
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    const int maxParticles = config_.maxParticles;
    if (active_ && config_.emissionRate > 0) {
        const float rate = 1.0f / config_.emissionRate;
        emitCounter_ += dt;
        // Time left over is carried to the next frame. At 50 particles per second rate is 0.02, so
        // a step of 0.05 emits two and keeps about 0.01. The counter also drops when emit() adds
        // nothing, so the loop ends even if every lifetime comes out as zero.
        while (static_cast<int>(particles_.size()) < maxParticles && emitCounter_ >= rate) {
            emit();
            emitCounter_ -= rate;
        }
        // While the effect is full, at most one particle's worth of time is saved up; otherwise a
        // burst would follow as soon as places came free.
        if (static_cast<int>(particles_.size()) >= maxParticles)
            emitCounter_ = std::min(emitCounter_, rate);
        elapsed_ += dt;
        // A negative duration never ends. The check follows the emission, so even a duration of 0
        // emits for one step.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }
    const bool radius = radiusMode();
    const Vec2 gravity = config_.gravity;
    // Particles emitted just above are moved by the whole dt as well. In radial mode this replaces
    // the position emit() chose before it is ever drawn.
    for (auto& p : particles_) {
        p.life -= dt;
        if (p.life <= 0) continue;
        if (!radius) {
            Vec2 radial;
            // A particle exactly on the origin has no outward direction; radial stays zero rather
            // than dividing by a zero length, and only gravity acts on it.
            if (p.pos.x != 0 || p.pos.y != 0) {
                const float len = p.pos.length();
                radial = {p.pos.x / len, p.pos.y / len};
            }
            const Vec2 tangential = Vec2{-radial.y, radial.x} * p.tangentialAccel;
            const Vec2 accel = radial * p.radialAccel + tangential + gravity;
            // Velocity changes before position, so the new speed already counts in this step;
            // swapping the lines would alter the paths.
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
    // Removal waits until the loop is over, and keeps the survivors in order, so older particles
    // are still drawn first.
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0; });
    if (!active_ && particles_.empty()) unscheduleUpdate();
}

void ParticleSystem::draw(RenderContext& ctx, const Affine& toWorld,
                          std::uint8_t displayedOpacity) {
    if (!texture_ || !texture_->valid() || particles_.empty()) return;
    const BlendMode blend = blendMode();
    for (const auto& p : particles_) {
        const float h = p.size * 0.5f;
        const float rad = degreesToRadians(p.rotation);
        const float cs = std::cos(rad), sn = std::sin(rad);
        // Corner offsets turned clockwise by the particle's rotation.
        auto corner = [&](float x, float y) {
            return toWorld.apply({p.pos.x + x * cs + y * sn, p.pos.y - x * sn + y * cs});
        };
        // The order has to match Quad: bottom-left, bottom-right, top-left, top-right. The bottom
        // corners take v = 1, since v = 0 is the picture's top row.
        const Vec2 c[4] = {corner(-h, -h), corner(h, -h), corner(-h, h), corner(h, h)};
        Quad q;
        // The quad holds a plain pointer, so the texture has to outlive the use of the draw list.
        q.texture = texture_.get();
        q.v[0] = {c[0].x, c[0].y, 0, 1};
        q.v[1] = {c[1].x, c[1].y, 1, 1};
        q.v[2] = {c[2].x, c[2].y, 0, 0};
        q.v[3] = {c[3].x, c[3].y, 1, 0};
        // Clamping keeps the products below within a byte. The casts cut off the fraction, so 0.5
        // becomes 127.
        const Color4F k = clampColor(p.color);
        q.color = {static_cast<std::uint8_t>(k.r * 255), static_cast<std::uint8_t>(k.g * 255),
                   static_cast<std::uint8_t>(k.b * 255),
                   static_cast<std::uint8_t>(k.a * static_cast<float>(displayedOpacity))};
        q.blend = blend;
        ctx.list.addQuad(q);
    }
}

}  // namespace engine
