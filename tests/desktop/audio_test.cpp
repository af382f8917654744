// SDL2_mixer audio on SDL's dummy driver (a real mixer with no speakers), with
// no device at all, and with no mixer library to load.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "DesktopTestSupport.h"
#include "platform/sdl/SdlMixerAudio.h"
#include "platform/sdl/SdlMixerAudioLibrary.h"

using namespace desktop_test;
using sdl::MixerLibrary;
using sdl::SdlMixerAudio;

namespace {

// An effect and a music of ten seconds each (long enough to be still playing when checked).
void addTones(MemoryAssets& assets) {
    assets.add("sounds/tone.wav", toneWav(10.0));
    assets.add("music/theme.wav", toneWav(10.0));
}

// A mixer library that is not there: where the engine tried to load it, it would say so.
constexpr const char* kNoSuchLibrary = "/nonexistent-folder/libSDL2_mixer-2.0.so.0";

// The engine is handed pointers to `assets` and `log`. It is declared last, so it is destroyed
// first, while both still exist.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets.add("sounds/tone.wav", toneWav(0.5));
        // Starts like a WAV file but ends after seven bytes, so the file is found and its decoding
        // fails.
        assets.add("sounds/broken.wav", engine::Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
        audio = std::make_unique<SdlMixerAudio>(&assets, &log);
        // Completes the start before the test body runs, so the tests below can check what is
        // playing at once instead of waiting for the mixer.
        audio->finishStart();
        // Skipping in SetUp also keeps the test body from running. A machine without the dummy
        // driver therefore skips, while any other failure to open the device fails the assertion
        // below.
        if (log.count("no audio device"))
            GTEST_SKIP() << "SDL's dummy audio driver is not available: " << log.lines.front();
        ASSERT_TRUE(audio->deviceOpen());
    }
    MemoryAssets assets;
    LinesLog log;
    std::unique_ptr<SdlMixerAudio> audio;
};

TEST_F(AudioTest, MissingOrDamagedSoundIsLoggedOnceAndPlaysAsSilence) {
    for (const char* path : {"sounds/none.wav", "sounds/broken.wav"}) {
        // Each file is asked for twice, the second time looping, so that both the fresh ids and
        // the single log line are tested on a repeat. Even a looping play of such a file must not
        // count as playing.
        const auto first = audio->playEffect(path);
        const auto second = audio->playEffect(path, true);
        EXPECT_NE(first, engine::AudioEngine::kNoSound);
        EXPECT_NE(first, second);
        EXPECT_FALSE(audio->isEffectPlaying(second));
        audio->stopEffect(second);  // a silent id can be stopped like any other
        EXPECT_EQ(log.count(std::string("\"") + path + "\""), 1u) << path;
    }
    // Totals over both files: the missing one accounts for the \"not found\" line and the broken
    // one for the \"damaged\" line, so neither is reported as the other.
    EXPECT_EQ(log.count("sound not found"), 1u);
    EXPECT_EQ(log.count("damaged"), 1u);
}

TEST_F(AudioTest, LoopingEffectPlaysUntilStoppedById) {
    // Both plays use one file, so stopping by id has to tell two plays of the same sound apart,
    // and the decoded count at the end must be 1, not 2.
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
    // SDL_mixer starts with 8 channels by default, so 80 plays need the engine to provide more.
    // They loop so that none can end by itself before it is checked.
    for (int i = 0; i < 80; ++i) ids.push_back(audio->playEffect("sounds/tone.wav", true));
    for (auto id : ids) EXPECT_TRUE(audio->isEffectPlaying(id));
}

TEST_F(AudioTest, MusicPlaysAndStops) {
    // Added after the engine has started, so this works only if music is looked up when it is
    // asked for.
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
    // The fragment includes the quoted path, so a line about another file cannot satisfy the
    // count.
    EXPECT_EQ(log.count("music not found: \"music/none.mp3\""), 1u);
}

// An audio driver that does not start, and one that starts but opens no device.
struct NoDeviceCase {
    const char* name;
    // Put into SDL_AUDIODRIVER for the test, in place of the dummy driver that the shared test
    // environment sets by default.
    const char* driver;
    const char* diskFile;  // where SDL's disk driver would write (null: not set)
};

class AudioWithoutDevice : public ::testing::TestWithParam<NoDeviceCase> {};

// Asks for an effect before the start completes, then checks that losing the device drops it, that
// later requests still get ids, and that music keeps its playing state without any sound. The
// inner block ends the engine before SDL's state and the log are checked.
TEST_P(AudioWithoutDevice, FallsBackToSilenceWithOneLogLine) {
    const NoDeviceCase& c = GetParam();
    MemoryAssets assets;
    addTones(assets);
    LinesLog log;
    {
        // Both variables are set before the engine is made and, being declared first, are put back
        // only after it is gone.
        const ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        const ScopedEnv diskFile("SDL_DISKAUDIOFILE", c.diskFile);
        // The path leads nowhere on purpose: any attempt to load the mixer would leave a log line,
        // and the count of \"sound mixer\" lines below must be 0.
        SdlMixerAudio audio(&assets, &log, SdlMixerAudio::Options{kNoSuchLibrary});
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio starts with start(), not before";
        const auto early = audio.playEffect("sounds/tone.wav", true);
        EXPECT_TRUE(audio.isEffectPlaying(early)) << "waits for the mixer";
        audio.finishStart();
        EXPECT_TRUE(audio.started());
        EXPECT_FALSE(audio.isEffectPlaying(early)) << "asked for early, dropped with the device";
        EXPECT_FALSE(audio.deviceOpen());
        EXPECT_FALSE(audio.mixerLoaded());
        // Two plays of a missing file in one line: the ids must differ although nothing sounds,
        // and together they may add only one line to the log.
        EXPECT_NE(audio.playEffect("sounds/a.wav"), audio.playEffect("sounds/a.wav"));
        // Only theme.wav was added, so this .mp3 is missing; it counts as playing all the same and
        // earns its own log line.
        audio.playBackgroundMusic("music/theme.mp3", true);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "silent music still counts as playing";
        audio.stopBackgroundMusic();
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    }
    // SDL's audio is stopped again once the engine is gone.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(log.count("no audio device"), 1u);
    // Missing files are still worth one line each, even in silence.
    EXPECT_EQ(log.count("sound not found: \"sounds/a.wav\""), 1u);
    EXPECT_EQ(log.count("music not found: \"music/theme.mp3\""), 1u);
    EXPECT_EQ(log.count("sound mixer"), 0u) << "with no device the mixer is not even looked for";
    // One line each for the device, a.wav and theme.mp3. The early tone.wav exists, so dropping it
    // must add nothing.
    EXPECT_EQ(log.lines.size(), 3u);
}

// The first driver name is unknown to SDL, so audio cannot initialise. The disk driver does
// initialise, but opening its device fails because the output file's folder does not exist.
INSTANTIATE_TEST_SUITE_P(Audio, AudioWithoutDevice,
                         ::testing::Values(NoDeviceCase{"UnknownDriver", "no-such-driver", nullptr},
                                           NoDeviceCase{"DeviceThatDoesNotOpen", "disk",
                                                        "/nonexistent-folder/glintwick-audio.raw"}),
                         [](const auto& p) { return std::string(p.param.name); });

// A device opens, but the mixer's library is not there or is not the mixer.
struct NoMixerCase {
    const char* name;
    const char* library;
    // Text that must appear in the one line logged, so that a missing library and a library
    // without the needed function can be told apart.
    const char* why;  // in the log line
};

class AudioWithoutMixer : public ::testing::TestWithParam<NoMixerCase> {};

// Unlike the test without a device, both sounds asked for here exist, so the only line the log may
// hold is the one about the mixer.
TEST_P(AudioWithoutMixer, SaysSoOnceAndPlaysAsSilence) {
    const NoMixerCase& c = GetParam();
    MemoryAssets assets;
    addTones(assets);
    LinesLog log;
    {
        SdlMixerAudio audio(&assets, &log, SdlMixerAudio::Options{c.library});
        const auto early = audio.playEffect("sounds/tone.wav", true);
        audio.playBackgroundMusic("music/theme.wav", true);
        audio.finishStart();
        // The second call must change nothing; a repeated load attempt would show as a second log
        // line below.
        audio.finishStart();
        EXPECT_FALSE(audio.deviceOpen());
        EXPECT_FALSE(audio.mixerLoaded());
        EXPECT_FALSE(audio.isEffectPlaying(early)) << "asked for early, dropped with the mixer";
        const auto late = audio.playEffect("sounds/tone.wav");
        // The dropped request's id is not handed out again, so a caller still holding `early`
        // cannot stop a later sound by mistake.
        EXPECT_NE(late, early);
        EXPECT_FALSE(audio.isEffectPlaying(late));
        audio.stopEffect(late);
        audio.stopAllEffects();
        EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "silent music still counts as playing";
        audio.stopBackgroundMusic(true);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // Asserted, not just expected, because the messages below read the first line, which an empty
    // log does not have.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.count("the sound mixer cannot be loaded"), 1u) << log.lines.front();
    EXPECT_EQ(log.count(c.why), 1u) << log.lines.front();
}

// The second library is one that loads but lacks the mixer's functions. The expected text names
// Mix_Init, so that has to be the function reported as missing.
INSTANTIATE_TEST_SUITE_P(
    Audio, AudioWithoutMixer,
    ::testing::Values(NoMixerCase{"LibraryMissing", kNoSuchLibrary, kNoSuchLibrary},
                      // SDL itself: a library that loads but has no mixer in it.
                      NoMixerCase{"FunctionMissing", "libSDL2-2.0.so.0",
                                  "\"libSDL2-2.0.so.0\" has no Mix_Init"}),
    [](const auto& p) { return std::string(p.param.name); });

// What the game asks for before the mixer is open, and what then plays. The
// mixer's own counts are read through the library itself, not the engine.
struct EarlyCase {
    const char* name;
    std::vector<std::string>
        asked;  // "music FILE", "stop-music", "loop ID", "once ID", "stop ID", "stop-all"
    // Counted over all mixer channels, so an effect played twice by accident would show even
    // though its id looks right.
    int effectsPlaying;
    bool musicPlaying;          // as the mixer has it
    // Ids that were asked for but are not listed here must not be playing after the start.
    std::vector<char> playing;  // effect ids (as named in `asked`) playing once the mixer is open
};

class EarlyRequests : public ::testing::TestWithParam<EarlyCase> {};

// Replays the steps of a case before finishStart, so the requests have to wait, and then compares
// what the mixer really plays with what the case expects. Both the engine's answers by id and the
// mixer's own counts are checked, as either alone could hide a lost or doubled play.
TEST_P(EarlyRequests, PlayOnceTheMixerOpensInTheOrderAsked) {
    const EarlyCase& c = GetParam();
    MemoryAssets assets;
    addTones(assets);
    LinesLog log;
    SdlMixerAudio audio(&assets, &log);
    std::map<char, engine::AudioEngine::SoundId> ids;
    for (const std::string& step : c.asked) {
        // Takes the text after the first space. A step without one, such as \"stop-all\", gives
        // npos + 1 = 0 and so the whole step, which its branch doesn't use.
        const std::string arg = step.substr(step.find(' ') + 1);
        if (step.starts_with("music ")) {
            audio.playBackgroundMusic(arg, true);
        } else if (step == "stop-music") {
            audio.stopBackgroundMusic();
        } else if (step == "stop-all") {
            audio.stopAllEffects();
        } else if (step.starts_with("stop ")) {
            audio.stopEffect(ids.at(arg[0]));
        } else {
            // What is left is \"loop ID\" or \"once ID\". The id's letter becomes the key by which
            // a later \"stop ID\" finds the sound.
            ids[arg[0]] = audio.playEffect("sounds/tone.wav", step.starts_with("loop "));
        }
    }
    EXPECT_FALSE(audio.deviceOpen()) << "the mixer opens in finishStart()";
    // A waiting effect already counts as playing, as long as no later step stopped it.
    for (char name : c.playing) EXPECT_TRUE(audio.isEffectPlaying(ids.at(name))) << name;
    audio.finishStart();
    if (log.count("no audio device"))
        GTEST_SKIP() << "SDL's dummy audio driver is not available: " << log.lines.front();
    ASSERT_TRUE(audio.deviceOpen());
    std::string error;
    const auto mixer = MixerLibrary::load(MixerLibrary::kDefaultPath, &error);
    ASSERT_TRUE(mixer) << error;
    // Channel -1 asks for the number of playing channels instead of the state of a single one.
    EXPECT_EQ(mixer->Mix_Playing(-1), c.effectsPlaying) << "each effect asked for plays once";
    EXPECT_EQ(mixer->Mix_PlayingMusic() != 0, c.musicPlaying);
    // Goes over each id handed out, not just the wanted ones, so a stopped effect that comes back
    // is caught as well.
    for (const auto& [name, id] : ids) {
        const bool wanted = std::find(c.playing.begin(), c.playing.end(), name) != c.playing.end();
        EXPECT_EQ(audio.isEffectPlaying(id), wanted) << name;
    }
    // The waiting requests must be used up by the first call; playing them again would raise the
    // channel count.
    audio.finishStart();  // a second call plays nothing again
    EXPECT_EQ(mixer->Mix_Playing(-1), c.effectsPlaying);
    // A missing music is logged even when a later request replaces it: both cases that ask for
    // none.wav expect one line, whether it comes first or last.
    const bool askedForMissing =
        std::find(c.asked.begin(), c.asked.end(), "music music/none.wav") != c.asked.end();
    EXPECT_EQ(log.count("music not found"), askedForMissing ? 1u : 0u);
}

// A missing file asked for last still replaces the earlier music, so LastMusicAskedWins ends in
// silence. In StopAllDropsWhatCameBefore, `a` is dropped while the music stays, since stop-all
// touches effects only, and `b` comes afterwards: one effect and the music play.
INSTANTIATE_TEST_SUITE_P(
    Audio, EarlyRequests,
    ::testing::Values(
        EarlyCase{"MusicPlays", {"music music/theme.wav"}, 0, true, {}},
        EarlyCase{"MusicStoppedStaysOff", {"music music/theme.wav", "stop-music"}, 0, false, {}},
        EarlyCase{"MusicAfterAStopPlays", {"stop-music", "music music/theme.wav"}, 0, true, {}},
        EarlyCase{
            "LastMusicAskedWins", {"music music/theme.wav", "music music/none.wav"}, 0, false, {}},
        EarlyCase{"FoundMusicAfterMissingPlays",
                  {"music music/none.wav", "music music/theme.wav"},
                  0,
                  true,
                  {}},
        EarlyCase{"EachEffectPlaysOnce", {"loop a", "once b", "loop c"}, 3, false, {'a', 'b', 'c'}},
        EarlyCase{"StoppedEffectIsNotPlayed", {"loop a", "once b", "stop a"}, 1, false, {'b'}},
        EarlyCase{"StopAllDropsWhatCameBefore",
                  {"loop a", "music music/theme.wav", "stop-all", "once b"},
                  1,
                  true,
                  {'b'}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
