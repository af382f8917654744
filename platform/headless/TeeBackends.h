#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "platform/headless/Headless.h"

namespace headless {

// Backends that pass every call to a recorder of this backend first (which
// prints the player's lines) and then to a platform's real backend (which
// plays, shows or logs it): a script played on a real platform prints the
// same lines as on the headless backend.

// Effects, music: recorded, then played.
class TeeAudio final : public engine::AudioEngine {
  public:
    TeeAudio(engine::AudioEngine& recorder, engine::AudioEngine& player)
        : recorder_(recorder), player_(player) {}
    SoundId playEffect(std::string_view path, bool loop) override;
    void stopEffect(SoundId id) override;
    void stopAllEffects() override;
    void playBackgroundMusic(std::string_view path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    bool isBackgroundMusicPlaying() const override { return recorder_.isBackgroundMusicPlaying(); }

  private:
    engine::AudioEngine& recorder_;
    engine::AudioEngine& player_;
    std::map<SoundId, SoundId> played_;
};

// Host calls: the recorder says whether the method exists (`host missing`)
// and prints the call; the real host then does it. Boolean answers come from
// the script alone (`Answers::Script`: the recorder's, false unless the
// script set one) or from the real host unless the script set one
// (`Answers::HostUnlessScripted`; the caller names each method the script
// answered).
class TeeHost final : public engine::HostBridge {
  public:
    enum class Answers { Script, HostUnlessScripted };
    TeeHost(RecordingHost& recorder, engine::HostBridge& host, Answers answers)
        : recorder_(recorder), host_(host), answers_(answers) {}
    bool callStaticVoid(std::string_view c, std::string_view m, std::string_view s) override;
    bool callStaticVoidWithString(std::string_view c, std::string_view m, std::string_view s,
                                  std::string_view arg) override;
    std::optional<bool> callStaticBool(std::string_view c, std::string_view m,
                                       std::string_view s) override;
    void answered(const std::string& method) { answered_.insert(method); }

  private:
    RecordingHost& recorder_;
    engine::HostBridge& host_;
    Answers answers_;
    std::set<std::string, std::less<>> answered_;
};

// Log lines: recorded (and printed), and to the platform's own log.
class TeeLog final : public engine::LogSink {
  public:
    TeeLog(engine::LogSink& recorder, engine::LogSink& platform)
        : recorder_(recorder), platform_(platform) {}
    void debug(std::string_view line) override;
    void system(engine::LogPriority p, std::string_view tag, std::string_view line) override;

  private:
    engine::LogSink& recorder_;
    engine::LogSink& platform_;
};

}  // namespace headless
