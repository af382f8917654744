#pragma once
// The sprite stress workload as both of its programs run it: the engine's
// (bench/sprite_stress.cpp) and the hand-written batcher's
// (bench/peers/hand_batcher.cpp). The same cases, picture, scatter, switches
// and output lines, so the two differ only in how they draw. Standard C++
// only: the batcher uses none of the engine's code.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace stress {

constexpr int kW = 960;
constexpr int kH = 640;
constexpr int kPicture = 64;

// Deterministic positions spread over the 960 x 640 canvas.
struct Scatter {
    std::uint32_t state = 12345;
    float next(float range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * range;
    }
};

// A round, soft-edged kPicture x kPicture picture (RGBA, not premultiplied).
inline std::vector<std::uint8_t> softSpot(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(kPicture * kPicture * 4);
    for (int y = 0; y < kPicture; ++y) {
        for (int x = 0; x < kPicture; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kPicture - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / kPicture - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy) * 2;
            std::uint8_t* p = &px[static_cast<std::size_t>(y * kPicture + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<std::uint8_t>(std::clamp(1.0f - d, 0.0f, 1.0f) * 255.0f);
        }
    }
    return px;
}

inline double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

//     [--frames N] [--case N/size/textures]
struct Options {
    int frames = 60;
    const char* only = nullptr;  // one case alone ("20000/eighth/1tex"), for profiling
};

inline Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) o.frames = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--case")) o.only = argv[i + 1];
    }
    return o;
}

struct Result {
    double medianMs;
    int drawCalls;
};

// Runs `run(n, scale, textures)` for every case (or the one asked for) and
// prints its two lines:
//     sprite_frame_ms<TAB>N/size/textures<TAB>median ms
//     sprite_draw_calls<TAB>N/size/textures<TAB>calls
template <typename Run>
void forEachCase(const Options& o, Run run) {
    for (int n : {1000, 5000, 20000}) {
        for (const char* size : {"full", "eighth"}) {
            for (int textures : {1, 2}) {
                char name[32];
                std::snprintf(name, sizeof name, "%d/%s/%dtex", n, size, textures);
                if (o.only && std::strcmp(o.only, name) != 0) continue;
                const float scale = std::strcmp(size, "full") == 0 ? 1.0f : 0.125f;
                const Result r = run(n, scale, textures);
                std::printf("sprite_frame_ms\t%s\t%.3f\n", name, r.medianMs);
                std::printf("sprite_draw_calls\t%s\t%d\n", name, r.drawCalls);
                std::fflush(stdout);
            }
        }
    }
}

}  // namespace stress
