#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/FileSystem.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/render/DrawList.h"

namespace headless {

// Receives each recorded event as one line of text ("sound sounds/x.wav").
using EventObserver = std::function<void(const std::string&)>;

// Draws nothing; counts what a batching renderer would send to the GPU
// (consecutive quads sharing a picture and a blend mode make one draw call).
class CountingRenderer final : public engine::Renderer {
  public:
    void render(const engine::DrawList& list, engine::Size designSize) override;
    engine::RenderStats lastFrameStats() const override { return stats_; }
    std::uint64_t framesRendered() const { return frames_; }

  private:
    engine::RenderStats stats_;
    std::uint64_t frames_ = 0;
};

// Every audio call, in order.
struct AudioCall {
    enum class Kind { PlayEffect, StopEffect, StopAllEffects, PlayMusic, StopMusic } kind;
    std::string path;
    bool loop = false;
    unsigned id = 0;
    double time = 0;
};

class RecordingAudio final : public engine::AudioEngine {
  public:
    SoundId playEffect(std::string_view path, bool loop) override;
    void stopEffect(SoundId id) override;
    void stopAllEffects() override;
    void playBackgroundMusic(std::string_view path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }

    const std::vector<AudioCall>& calls() const { return calls_; }
    // Effects played with this path so far.
    std::size_t countEffect(std::string_view path) const;
    void clear() { calls_.clear(); }
    const std::string& musicPath() const { return music_; }

    void setObserver(EventObserver o) { observer_ = std::move(o); }

  private:
    EventObserver observer_;
    void record(AudioCall c);
    std::vector<AudioCall> calls_;
    SoundId next_ = 0;
    bool musicPlaying_ = false;
    std::string music_;
};

// Host calls, recorded by method name; boolean answers and missing methods are settings.
struct HostCall {
    std::string className;
    std::string method;
    std::string signature;
    std::optional<std::string> arg;
    double time = 0;
};

class RecordingHost final : public engine::HostBridge {
  public:
    bool callStaticVoid(std::string_view className, std::string_view method,
                        std::string_view signature) override;
    bool callStaticVoidWithString(std::string_view className, std::string_view method,
                                  std::string_view signature, std::string_view arg) override;
    std::optional<bool> callStaticBool(std::string_view className, std::string_view method,
                                       std::string_view signature) override;

    void setAnswer(const std::string& method, bool answer) { answers_[method] = answer; }
    void setMissing(const std::string& method, bool missing = true);
    const std::vector<HostCall>& calls() const { return calls_; }
    std::size_t count(std::string_view method) const;
    void clear() { calls_.clear(); }

    void setObserver(EventObserver o) { observer_ = std::move(o); }

  private:
    EventObserver observer_;
    bool present(std::string_view method) const;
    std::vector<HostCall> calls_;
    std::map<std::string, bool, std::less<>> answers_;
    std::set<std::string, std::less<>> missing_;
};

struct LogLine {
    bool system = false;
    engine::LogPriority priority = engine::LogPriority::Debug;
    std::string tag;
    std::string text;
    double time = 0;
};

class RecordingLog final : public engine::LogSink {
  public:
    void debug(std::string_view line) override;
    void system(engine::LogPriority priority, std::string_view tag, std::string_view line) override;
    const std::vector<LogLine>& lines() const { return lines_; }
    std::size_t count(std::string_view text) const;
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }
    // Also echo lines to stderr (off by default).
    void setEcho(bool on) { echo_ = on; }

    void setObserver(EventObserver o) { observer_ = std::move(o); }

  private:
    EventObserver observer_;
    std::vector<LogLine> lines_;
    bool echo_ = false;
};

// Game time of the current director, for stamping records.
double now();

}  // namespace headless
