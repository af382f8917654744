#pragma once

#include <map>
#include <memory>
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

// Sound effects and music through SDL2_mixer. Effects are decoded once per
// path and kept; each effect plays on a free mixer channel, at full volume.
// With no audio device everything plays as silence, after one log line (and
// SDL's audio subsystem is stopped at once, on a thread of its own); a
// missing or damaged sound file is logged once and plays as silence.
class SdlMixerAudio final : public engine::AudioEngine {
  public:
    SdlMixerAudio(const engine::AssetSource* assets, engine::LogSink* log);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    SoundId playEffect(std::string_view path, bool loop = false) override;
    void stopEffect(SoundId id) override;
    void stopAllEffects() override;
    void playBackgroundMusic(std::string_view path, bool loop) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    bool isBackgroundMusicPlaying() const override;

    // False when no device could be opened (everything is silent).
    bool deviceOpen() const { return open_; }
    bool isEffectPlaying(SoundId id) const;
    // Decoded effects kept.
    std::size_t decodedEffects() const;

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* c) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
    struct Effect {
        ChunkPtr chunk;  // null: missing or damaged
    };
    struct MusicFree {
        void operator()(_Mix_Music* m) const;
    };

    Effect& effect(const std::string& path);
    int freeChannel();
    void info(const std::string& line) const;
    void warnOnce(const std::string& line);
    void releaseMusic();

    const engine::AssetSource* assets_;
    engine::LogSink* log_;
    bool open_ = false;
    bool audioStarted_ = false;
    std::thread closer_;  // stops the audio driver when no device could be opened

    std::map<std::string, Effect, std::less<>> effects_;
    std::vector<SoundId> channelOwner_;  // effect id playing on each mixer channel
    SoundId next_ = 0;

    std::unique_ptr<_Mix_Music, MusicFree> music_;
    engine::Bytes musicData_;  // the music decoder streams from these bytes
    std::string musicPath_;
    bool musicWanted_ = false;
    std::set<std::string, std::less<>> logged_;
};

}  // namespace sdl
