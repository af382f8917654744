#pragma once

#include <string_view>

namespace engine {

// Sound effects and background music, by asset path. A sound that cannot be
// found or decoded is logged once by the backend and plays as silence; its id
// is still valid and can be stopped.
class AudioEngine {
  public:
    using SoundId = unsigned;
    static constexpr SoundId kNoSound = 0;

    virtual ~AudioEngine() = default;

    // Plays an effect once or looping, as recorded: its own pitch, centred, full volume.
    virtual SoundId playEffect(std::string_view path, bool loop = false) = 0;
    virtual void stopEffect(SoundId id) = 0;
    virtual void stopAllEffects() = 0;
    // Plays music from its beginning, replacing any music playing now.
    virtual void playBackgroundMusic(std::string_view path, bool loop) = 0;
    // Stops the music; with releaseData false it stays loaded for a quick restart.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
};

// Plays nothing; used when no audio device is wanted.
class SilentAudio final : public AudioEngine {
  public:
    SoundId playEffect(std::string_view, bool) override { return ++next_; }
    void stopEffect(SoundId) override {}
    void stopAllEffects() override {}
    void playBackgroundMusic(std::string_view, bool) override { playing_ = true; }
    void stopBackgroundMusic(bool) override { playing_ = false; }
    bool isBackgroundMusicPlaying() const override { return playing_; }

  private:
    SoundId next_ = 0;
    bool playing_ = false;
};

}  // namespace engine
