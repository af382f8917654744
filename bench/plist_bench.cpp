// Reading speed of sprite sheets and particle definitions.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/Plist.h"
#include "engine/assets/SpriteSheetData.h"
#include "engine/particles/ParticleConfig.h"

namespace {

// A format-2 sheet of `frames` frames on a 2048 x 2048 picture.
engine::Bytes makeSheet(int frames) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>frames</key>\n<dict>\n";
    for (int i = 0; i < frames; ++i) {
        // Frames fill a grid of 64 columns with 32-pixel cells, row by row: frame 65 lands at x
        // 32, y 32. The picture holds 64 rows, so up to 4096 frames stay inside its 2048 pixels; a
        // larger count would put frames beyond the size given in the metadata.
        const int x = (i % 64) * 32, y = (i / 64) * 32;
        const std::string name = "frame" + std::to_string(i) + ".png";
        // The numbers of a frame agree with each other. A 30 x 28 rectangle at 2,3 in a 32 x 32
        // source has its centre at 17,17, one right of and one below the source centre 16,16,
        // which is the offset 1,-1 with y pointing up. Every third frame is marked rotated, so
        // both values of the flag occur.
        xml += "<key>" + name + "</key>\n<dict>\n<key>frame</key><string>{{" + std::to_string(x) +
               "," + std::to_string(y) +
               "},{30,28}}</string>\n<key>offset</key><string>{1,-1}</string>\n"
               "<key>rotated</key>" +
               (i % 3 == 0 ? "<true/>" : "<false/>") +
               "\n<key>sourceColorRect</key><string>{{2,3},{30,28}}</string>\n"
               "<key>sourceSize</key><string>{32,32}</string>\n</dict>\n";
    }
    xml +=
        "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
        "<key>size</key><string>{2048,2048}</string>\n"
        "<key>textureFileName</key><string>sheet.png</string>\n</dict>\n</dict>\n</plist>\n";
    return engine::Bytes(xml.begin(), xml.end());
}

// The sheet is built before the loop, so only parsing is timed. DoNotOptimize keeps the unused
// result from being optimised away.
void BM_ParsePlistSheet(benchmark::State& state) {
    const engine::Bytes sheet = makeSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(engine::parsePlist(sheet));
    // Read after the loop, when the iteration count is final, so the report shows bytes a second
    // over all passes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(sheet.size()));
}
// Three sizes show how the time grows with the frame count; 4000 still fits the 4096 cells of the
// grid.
BENCHMARK(BM_ParsePlistSheet)->Arg(100)->Arg(1000)->Arg(4000);

// Takes the same documents as the plain plist benchmark, so the two times for one frame count can
// be compared.
void BM_ParseSpriteSheet(benchmark::State& state) {
    const engine::Bytes sheet = makeSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(engine::parseSpriteSheet(sheet, "a/sheet.plist"));
    // An item is one frame: 50 passes over a 1000-frame sheet count as 50000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ParseSpriteSheet)->Arg(100)->Arg(1000)->Arg(4000);

void BM_ParseParticleConfig(benchmark::State& state) {
    std::string xml = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>";
    // Each key gets the same real value 1, whole-number settings included, so the text is valid
    // input but no sensible effect. The texture name is added after the loop because it is a
    // string.
    for (const char* key : {"maxParticles",
                            "angle",
                            "angleVariance",
                            "duration",
                            "blendFuncSource",
                            "blendFuncDestination",
                            "startColorRed",
                            "startColorGreen",
                            "startColorBlue",
                            "startColorAlpha",
                            "startColorVarianceRed",
                            "startColorVarianceGreen",
                            "startColorVarianceBlue",
                            "startColorVarianceAlpha",
                            "finishColorRed",
                            "finishColorGreen",
                            "finishColorBlue",
                            "finishColorAlpha",
                            "startParticleSize",
                            "startParticleSizeVariance",
                            "finishParticleSize",
                            "finishParticleSizeVariance",
                            "sourcePositionx",
                            "sourcePositiony",
                            "sourcePositionVariancex",
                            "sourcePositionVariancey",
                            "rotationStart",
                            "rotationEnd",
                            "emitterType",
                            "gravityx",
                            "gravityy",
                            "speed",
                            "speedVariance",
                            "radialAcceleration",
                            "radialAccelVariance",
                            "tangentialAcceleration",
                            "tangentialAccelVariance",
                            "maxRadius",
                            "minRadius",
                            "rotatePerSecond",
                            "particleLifespan",
                            "particleLifespanVariance",
                            "emissionRate"})
        xml += std::string("<key>") + key + "</key><real>1</real>";
    xml += "<key>textureFileName</key><string>star.png</string></dict></plist>";
    const engine::Bytes bytes(xml.begin(), xml.end());
    // No byte or item count is set, so the result is simply the time for one definition.
    for (auto _ : state) benchmark::DoNotOptimize(engine::parseParticleConfig(bytes));
}
BENCHMARK(BM_ParseParticleConfig);

}  // namespace
