#pragma once

#include <SDL2/SDL_audio.h>

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/FileSystem.h"
#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {
class LogSink;
}

namespace sdl {

class MixerLibrary;

// Sound effects and music through SDL2_mixer. Effects are decoded once per
// path and kept; each effect plays on a free mixer channel, at full volume.
//
// Starting takes three steps. The constructor calls nothing in SDL: what is
// asked for from then on waits. start() starts SDL's audio and checks that a
// device opens (a few milliseconds of looking for sound servers and cards, so
// the desktop calls it while its first frame's draws are being filled); only
// then is the mixer's library loaded, on a thread of its own (see
// MixerLibrary), while the caller goes on. finishStart(), on the thread that
// made the engine, opens the mixer and plays what was asked for until then:
// effects in the order asked (less those stopped since), and the music last
// asked for unless stopped. With no audio device, or no mixer library,
// everything plays as silence after one log line (with no device, SDL's audio
// subsystem is stopped at once on a thread of its own, and the mixer is never
// loaded); a missing or damaged sound file is logged once and plays as silence.
class SdlMixerAudio final : public engine::AudioEngine {
  public:
    struct Options {
        // The mixer's run-time library: a name the dynamic linker searches
        // for, or a file (empty: MixerLibrary::kDefaultPath, the soname).
        std::string mixerLibrary;
    };

    SdlMixerAudio(const engine::AssetSource* assets, engine::LogSink* log);
    SdlMixerAudio(const engine::AssetSource* assets, engine::LogSink* log, Options options);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // Starts SDL's audio and opens the default device; where it opens, the
    // mixer's library starts loading. Only the first call does anything.
    void start();
    bool started() const { return started_; }
    // Starts the audio if start() has not, waits for the mixer's library if
    // it is still loading, opens the mixer and plays what was asked for so
    // far. Only the first call does anything.
    void finishStart();

    SoundId playEffect(std::string_view path, bool loop = false) override;
    void stopEffect(SoundId id) override;
    void stopAllEffects() override;
    void playBackgroundMusic(std::string_view path, bool loop) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    bool isBackgroundMusicPlaying() const override;

    // True once the mixer is open: false before finishStart() and where no
    // device could be opened or the mixer could not be loaded (everything is silent).
    bool deviceOpen() const { return open_; }
    // True from finishStart() on where a device opened and the mixer's
    // library was found (its loading started in start()).
    bool mixerLoaded() const;
    bool isEffectPlaying(SoundId id) const;
    // Decoded effects kept.
    std::size_t decodedEffects() const;

  private:
    struct ChunkFree {
        const MixerLibrary* mix = nullptr;
        void operator()(Mix_Chunk* c) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
    struct Effect {
        ChunkPtr chunk;  // null: missing or damaged
    };
    struct MusicFree {
        const MixerLibrary* mix = nullptr;
        void operator()(_Mix_Music* m) const;
    };

    // An effect asked for before the mixer is open.
    struct Pending {
        SoundId id;
        std::string path;
        bool loop;
    };
    struct Loaded {
        std::unique_ptr<MixerLibrary> library;
        std::string error;  // why there is none
    };

    bool deviceOpens();
    // Requests wait until the mixer opens: before start(), and after it where
    // a device opened.
    bool queueing() const { return !started_ || starting_; }
    void openMixer();
    void play(SoundId id, const std::string& path, bool loop);
    void playMusic(const std::string& path, bool loop);
    Effect& effect(const std::string& path);
    int freeChannel();
    void info(const std::string& line) const;
    void soundOff(const std::string& why);
    void warnOnce(const std::string& line);
    void releaseMusic();

    const engine::AssetSource* assets_;
    engine::LogSink* log_;
    Options options_;
    bool open_ = false;
    bool started_ = false;         // start() has run
    bool audioStarted_ = false;    // SDL's audio subsystem counted as started by this engine
    std::thread closer_;           // stops the audio driver when no device could be opened
    SDL_AudioDeviceID probe_ = 0;  // the device that opened, held until the mixer opens its own
    std::future<Loaded> loading_;  // the mixer's library, loading where a device opened
    bool starting_ = false;        // a device opened; finishStart() has not run yet
    std::unique_ptr<MixerLibrary> mix_;
    std::vector<Pending> pending_;
    std::optional<std::pair<std::string, bool>> pendingMusic_;  // path, loop

    std::map<std::string, Effect, std::less<>> effects_;
    std::vector<SoundId> channelOwner_;  // effect id playing on each mixer channel
    SoundId next_ = 0;

    std::unique_ptr<_Mix_Music, MusicFree> music_{nullptr, MusicFree{}};
    engine::Bytes musicData_;  // the music decoder streams from these bytes
    std::string musicPath_;
    bool musicWanted_ = false;
    std::set<std::string, std::less<>> logged_;
};

}  // namespace sdl
