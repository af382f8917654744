#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

struct ParticleConfig;

// A particle effect made from a particle-definition file (gravity or radial
// emitter). It emits while active, for `duration` seconds (-1: for ever), at
// `emissionRate` particles per second; emitted particles live out their own
// lifetime after it stops. Particles live in the effect's own space.
class ParticleSystem final : public Node {
  public:
    enum class Mode { Gravity, Radius };

    // A missing or damaged definition gives an effect that emits nothing
    // (logged once).
    static ParticleSystem* create(const std::string& plistPath);
    static ParticleSystem* create(const ParticleConfig& config, const std::string& name);
    ParticleSystem();
    ~ParticleSystem() override;
    const char* typeName() const override { return "ParticleSystem"; }

    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setGravity(Vec2 g) { gravity_ = g; }
    Vec2 getGravity() const { return gravity_; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return maxParticles_; }
    void setBlendAdditive(bool on) { blend_ = on ? BlendMode::Additive : BlendMode::Normal; }
    bool isBlendAdditive() const { return blend_ == BlendMode::Additive; }

    // Stops emitting; particles already out live on.
    void stopSystem();
    // Starts again from the beginning: clears every particle and emits anew.
    void resetSystem();
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }
    const std::string& definition() const { return name_; }
    Texture* texture() const { return texture_.get(); }

    void update(float dt) override;
    void onEnter() override;

  protected:
    void draw(RenderContext& ctx, const Affine& toWorld, std::uint8_t displayedOpacity) override;

  private:
    struct Particle {
        Vec2 pos, dir;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float life = 0;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    void apply(const ParticleConfig& c);
    void emit();
    float rnd();  // uniform in [-1, 1] from the scene runner's random source

    std::string name_;
    Ref<Texture> texture_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;

    // Settings from the definition.
    Mode mode_ = Mode::Gravity;
    int maxParticles_ = 0;
    float duration_ = -1;
    float emissionRate_ = 0;
    float life_ = 1, lifeVar_ = 0;
    float angle_ = 90, angleVar_ = 0;
    float startSize_ = 10, startSizeVar_ = 0, endSize_ = -1, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    Vec2 posVar_;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    bool rotationIsDir_ = false;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
