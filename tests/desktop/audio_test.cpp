// SDL2_mixer audio on SDL's dummy driver (a real mixer with no speakers), and
// with no device at all.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "DesktopTestSupport.h"
#include "platform/sdl/SdlMixerAudio.h"

using namespace desktop_test;
using sdl::SdlMixerAudio;

namespace {

void put16(engine::Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(engine::Bytes& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

// A 16-bit stereo PCM WAV file of a quiet sine tone.
engine::Bytes toneWav(double seconds) {
    constexpr std::uint32_t kRate = 44100;
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    engine::Bytes b;
    b.reserve(44 + frames * 4);
    auto tag = [&](const char* t) {
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(t[k]));
    };
    tag("RIFF");
    put32(b, 36 + frames * 4);
    tag("WAVE");
    tag("fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 2);
    put32(b, kRate);
    put32(b, kRate * 4);
    put16(b, 4);
    put16(b, 16);
    tag("data");
    put32(b, frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(std::lround(3000 * std::sin(i * 0.05)));
        put16(b, static_cast<std::uint16_t>(s));
        put16(b, static_cast<std::uint16_t>(s));
    }
    return b;
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets.add("sounds/tone.wav", toneWav(0.5));
        assets.add("sounds/broken.wav", engine::Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
        audio = std::make_unique<SdlMixerAudio>(&assets, &log);
        if (!audio->deviceOpen())
            GTEST_SKIP() << "SDL's dummy audio driver is not available: " << log.lines.front();
    }
    MemoryAssets assets;
    LinesLog log;
    std::unique_ptr<SdlMixerAudio> audio;
};

TEST_F(AudioTest, MissingOrDamagedSoundIsLoggedOnceAndPlaysAsSilence) {
    for (const char* path : {"sounds/none.wav", "sounds/broken.wav"}) {
        const auto first = audio->playEffect(path);
        const auto second = audio->playEffect(path, true);
        EXPECT_NE(first, engine::AudioEngine::kNoSound);
        EXPECT_NE(first, second);
        EXPECT_FALSE(audio->isEffectPlaying(second));
        audio->stopEffect(second);  // a silent id can be stopped like any other
        EXPECT_EQ(log.count(std::string("\"") + path + "\""), 1u) << path;
    }
    EXPECT_EQ(log.count("sound not found"), 1u);
    EXPECT_EQ(log.count("damaged"), 1u);
}

TEST_F(AudioTest, LoopingEffectPlaysUntilStoppedById) {
    const auto loop = audio->playEffect("sounds/tone.wav", true);
    const auto once = audio->playEffect("sounds/tone.wav");
    EXPECT_TRUE(audio->isEffectPlaying(loop));
    EXPECT_TRUE(audio->isEffectPlaying(once));
    audio->stopEffect(loop);
    EXPECT_FALSE(audio->isEffectPlaying(loop));
    EXPECT_TRUE(audio->isEffectPlaying(once)) << "stopping one id leaves the others alone";
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(once));
    EXPECT_EQ(audio->decodedEffects(), 1u) << "the file is decoded once for both plays";
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AudioTest, ManyEffectsAtOnceAllGetAChannel) {
    std::vector<engine::AudioEngine::SoundId> ids;
    for (int i = 0; i < 80; ++i) ids.push_back(audio->playEffect("sounds/tone.wav", true));
    for (auto id : ids) EXPECT_TRUE(audio->isEffectPlaying(id));
}

TEST_F(AudioTest, MusicPlaysAndStops) {
    assets.add("music/theme.wav", toneWav(1.0));
    audio->playBackgroundMusic("music/theme.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("music/theme.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "kept loaded, plays again";
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioTest, MissingMusicIsLoggedOnce) {
    audio->playBackgroundMusic("music/none.mp3", true);
    audio->playBackgroundMusic("music/none.mp3", true);
    EXPECT_EQ(log.count("music not found: \"music/none.mp3\""), 1u);
}

// An audio driver that does not start, and one that starts but opens no device.
struct NoDeviceCase {
    const char* name;
    const char* driver;
    const char* diskFile;  // where SDL's disk driver would write (null: not set)
};

class AudioWithoutDevice : public ::testing::TestWithParam<NoDeviceCase> {};

TEST_P(AudioWithoutDevice, FallsBackToSilenceWithOneLogLine) {
    const NoDeviceCase& c = GetParam();
    auto setFor = [](const char* name, const char* value) {
        const char* before = std::getenv(name);
        std::optional<std::string> saved;
        if (before) saved = before;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
        return saved;
    };
    auto restore = [](const char* name, const std::optional<std::string>& saved) {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto driver = setFor("SDL_AUDIODRIVER", c.driver);
    const auto diskFile = setFor("SDL_DISKAUDIOFILE", c.diskFile);
    MemoryAssets assets;
    LinesLog log;
    {
        SdlMixerAudio audio(&assets, &log);
        EXPECT_FALSE(audio.deviceOpen());
        EXPECT_NE(audio.playEffect("sounds/a.wav"), audio.playEffect("sounds/a.wav"));
        audio.playBackgroundMusic("music/theme.mp3", true);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "silent music still counts as playing";
        audio.stopBackgroundMusic();
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    }
    // SDL's audio is stopped again once the engine is gone.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    restore("SDL_AUDIODRIVER", driver);
    restore("SDL_DISKAUDIOFILE", diskFile);
    EXPECT_EQ(log.count("no audio device"), 1u);
    // Missing files are still worth one line each, even in silence.
    EXPECT_EQ(log.count("sound not found: \"sounds/a.wav\""), 1u);
    EXPECT_EQ(log.count("music not found: \"music/theme.mp3\""), 1u);
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioWithoutDevice,
                         ::testing::Values(NoDeviceCase{"UnknownDriver", "no-such-driver", nullptr},
                                           NoDeviceCase{"DeviceThatDoesNotOpen", "disk",
                                                        "/nonexistent-folder/glintwick-audio.raw"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
