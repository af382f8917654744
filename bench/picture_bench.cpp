// What reading a picture costs at load, where the whole file is now checked,
// against reading its header only and against decoding it to pixels (what a
// GL renderer pays later); over every committed picture. Also one frame of a
// full sparkle effect.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchAssets.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/runner/Director.h"

namespace {

// Every PNG under the committed asset folder, read once.
const std::vector<engine::Bytes>& committedPictures() {
    static const std::vector<engine::Bytes> files = [] {
        std::vector<engine::Bytes> out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(GLINTWICK_ASSETS)) {
            if (entry.path().extension() != ".png") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return out;
    }();
    return files;
}

template <class Read>
void overAllPictures(benchmark::State& state, Read read) {
    const auto& files = committedPictures();
    std::int64_t bytes = 0;
    for (const auto& f : files) bytes += static_cast<std::int64_t>(f.size());
    std::int64_t refused = 0;
    for (auto _ : state)
        for (const auto& f : files) refused += read(f) ? 0 : 1;
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["pictures"] = static_cast<double>(files.size());
    state.counters["refused"] =
        static_cast<double>(refused) / static_cast<double>(state.iterations());
}

void BM_PictureHeaderOnly(benchmark::State& state) {
    overAllPictures(state,
                    [](const engine::Bytes& f) { return engine::readPngSize(f).has_value(); });
}
BENCHMARK(BM_PictureHeaderOnly)->Unit(benchmark::kMillisecond);

void BM_PictureCheck(benchmark::State& state) {
    overAllPictures(state, [](const engine::Bytes& f) { return engine::checkPng(f); });
}
BENCHMARK(BM_PictureCheck)->Unit(benchmark::kMillisecond);

void BM_PictureDecode(benchmark::State& state) {
    overAllPictures(state, [](const engine::Bytes& f) { return engine::decodePng(f).has_value(); });
}
BENCHMARK(BM_PictureDecode)->Unit(benchmark::kMillisecond);

class NullLog final : public engine::LogSink {
  public:
    void debug(std::string_view) override {}
    void system(engine::LogPriority, std::string_view, std::string_view) override {}
};

// One frame of an effect holding `n` particles: movement, colour, size and spin.
void BM_ParticleFrame(benchmark::State& state) {
    NullLog log;
    engine::Services services;
    services.log = &log;
    engine::Director director(services);
    engine::ParticleConfig c;
    c.maxParticles = static_cast<int>(state.range(0));
    c.emissionRate = 1e6f;
    c.particleLifespan = 1000;
    c.angleVariance = 360;
    c.speed = 100;
    c.speedVariance = 50;
    c.gravity = {0, -200};
    c.radialAcceleration = -10;
    c.tangentialAcceleration = 7;
    c.startParticleSize = 24;
    c.finishParticleSize = 4;
    c.rotationEnd = 180;
    c.startColor = {1, 0.9f, 0.75f, 1};
    c.finishColor = {1, 0.5f, 0.25f, 0};
    engine::Ref<engine::ParticleSystem> ps(engine::ParticleSystem::create(c, "bench"));
    ps->update(1.0f / 60);  // fills the pool
    for (auto _ : state) ps->update(1.0f / 60);
    state.counters["particles"] = static_cast<double>(ps->getParticleCount());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ps->getParticleCount()));
}
BENCHMARK(BM_ParticleFrame)->Arg(280)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
