#pragma once

#include "engine/audio/AudioEngine.h"

namespace web {

// Sound effects and music through the browser's Web Audio, which decodes the
// packaged MP3 and WAV files itself (bridge.js). Browsers start audio only
// after a gesture: until the first touch, click or key, effects are dropped
// and the music waits, then starts. Music loops seamlessly; each effect has
// its own id and can be stopped.
class WebAudio final : public engine::AudioEngine {
  public:
    // `root` is the asset folder in the page's file system ("/assets").
    explicit WebAudio(const char* root);

    SoundId playEffect(std::string_view path, bool loop) override;
    void stopEffect(SoundId id) override;
    void stopAllEffects() override;
    void playBackgroundMusic(std::string_view path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }

    // The tab was hidden or shown again: everything pauses and resumes.
    void suspend();
    void resume();

  private:
    SoundId next_ = kNoSound;
    bool musicPlaying_ = false;
};

}  // namespace web
