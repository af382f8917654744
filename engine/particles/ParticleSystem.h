#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// A particle effect made from a particle-definition file (gravity or radial
// emitter). It emits while active, for `duration` seconds (-1: for ever), at
// `emissionRate` particles per second; emitted particles live out their own
// lifetime after it stops. Particles live in the effect's own space.
class ParticleSystem final : public Node {
  public:
    // A missing or damaged definition gives an effect that emits nothing
    // (logged once).
    static ParticleSystem* create(const std::string& plistPath);
    static ParticleSystem* create(const ParticleConfig& config, const std::string& name);
    ParticleSystem();
    ~ParticleSystem() override;
    const char* typeName() const override { return "ParticleSystem"; }

    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    float getEmissionRate() const { return config_.emissionRate; }
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    void setGravity(Vec2 g) { config_.gravity = g; }
    Vec2 getGravity() const { return config_.gravity; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return config_.maxParticles; }
    void setBlendAdditive(bool on);
    bool isBlendAdditive() const { return blendMode() == BlendMode::Additive; }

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
    void emit();
    float rnd();  // uniform in [-1, 1] from the scene runner's random source
    bool radiusMode() const { return config_.emitterType == 1; }
    BlendMode blendMode() const;

    std::string name_;
    Ref<Texture> texture_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    // The definition's settings; the picture bytes and load warnings are not kept.
    ParticleConfig config_;
};

}  // namespace engine
