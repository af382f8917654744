/*
 * Recording backends for drawing, audio, host calls and log lines: nothing is shown or played, and
 * what was asked for is kept as data to query afterwards. The audio, host and log recorders append
 * entries in call order, stamp them with game time through now(), and send a one-line text to the
 * observer if one is set. The renderer keeps counts only, the latest frame's stats and a running
 * total of frames.
 */
#include "platform/headless/Headless.h"

#include <algorithm>
#include <cstdio>

#include "engine/runner/Director.h"

namespace headless {

// Falls back to 0 when no director is current, so a backend can record calls made outside an
// engine's lifetime.
double now() {
    engine::Director* d = engine::Director::current();
    return d ? d->totalTime() : 0.0;
}

// Walks the draw list in order and starts a new batch whenever the texture or blend mode changes.
// Quads with textures A, A, B, A and one blend mode give 3 draw calls and 4 quads, since only
// neighbours can share a batch.
void CountingRenderer::render(const engine::DrawList& list, engine::Size) {
    stats_ = {};
    const engine::Texture* lastTexture = nullptr;
    engine::BlendMode lastBlend = engine::BlendMode::Normal;
    // Makes the first quad count as a draw call even if its texture is null and its blend Normal,
    // which would otherwise match the initial values above.
    bool open = false;
    for (const auto& op : list.ops()) {
        if (op.type != engine::DrawOp::Type::Quads) {
            // A group boundary ends the current batch.
            open = false;
            continue;
        }
        for (std::uint32_t i = op.first; i < op.first + op.count; ++i) {
            const auto& q = list.quads()[i];
            if (!open || q.texture != lastTexture || q.blend != lastBlend) {
                ++stats_.drawCalls;
                lastTexture = q.texture;
                lastBlend = q.blend;
                open = true;
            }
            ++stats_.quads;
        }
    }
    ++frames_;
}

// Stamps the time here, so callers leave that field at its default.
void RecordingAudio::record(AudioCall c) {
    c.time = now();
    if (observer_) {
        switch (c.kind) {
            case AudioCall::Kind::PlayEffect:
                observer_("sound " + c.path + (c.loop ? " loop" : ""));
                break;
            case AudioCall::Kind::StopEffect:
                observer_("stop-sound " + c.path);
                break;
            case AudioCall::Kind::StopAllEffects:
                observer_("stop-sounds");
                break;
            case AudioCall::Kind::PlayMusic:
                observer_("music " + c.path + (c.loop ? " loop" : ""));
                break;
            case AudioCall::Kind::StopMusic:
                observer_("stop-music");
                break;
        }
    }
    // Appended after the observer has run, so an observer reading calls() does not find the
    // current entry yet. The host and log recorders append first and notify second.
    calls_.push_back(std::move(c));
}

engine::AudioEngine::SoundId RecordingAudio::playEffect(std::string_view path, bool loop) {
    // Ids start at 1, which leaves 0 for entries that concern no single effect. clear() does not
    // reset the counter, so ids are not reused after it.
    const SoundId id = ++next_;
    record({AudioCall::Kind::PlayEffect, std::string(path), loop, id});
    return id;
}

// The caller gives only an id, so the path is looked up among the recorded plays. If none matches,
// for instance because clear() dropped the entry, the stop is still recorded, with an empty path.
void RecordingAudio::stopEffect(SoundId id) {
    std::string path;
    for (const auto& c : calls_)
        if (c.kind == AudioCall::Kind::PlayEffect && c.id == id) path = c.path;
    record({AudioCall::Kind::StopEffect, path, false, id});
}

void RecordingAudio::stopAllEffects() {
    record({AudioCall::Kind::StopAllEffects, "", false, 0});
}

void RecordingAudio::playBackgroundMusic(std::string_view path, bool loop) {
    musicPlaying_ = true;
    music_ = std::string(path);
    record({AudioCall::Kind::PlayMusic, music_, loop, 0});
}

// The release flag has no effect here. music_ keeps its value, so the stop entry and musicPath()
// still name the last track.
void RecordingAudio::stopBackgroundMusic(bool) {
    musicPlaying_ = false;
    record({AudioCall::Kind::StopMusic, music_, false, 0});
}

// Counts plays since the last clear(), including effects that were stopped later.
std::size_t RecordingAudio::countEffect(std::string_view path) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const AudioCall& c) {
            return c.kind == AudioCall::Kind::PlayEffect && c.path == path;
        }));
}

void RecordingHost::setMissing(const std::string& method, bool missing) {
    if (missing)
        missing_.insert(method);
    else
        missing_.erase(method);
}

// Matches on the method name alone, so marking a name as missing hides it for every class.
bool RecordingHost::present(std::string_view method) const {
    return missing_.find(method) == missing_.end();
}

bool RecordingHost::callStaticVoid(std::string_view className, std::string_view method,
                                   std::string_view signature) {
    // A missing method leaves no trace: no entry is added and the observer is not told.
    if (!present(method)) return false;
    calls_.push_back(
        {std::string(className), std::string(method), std::string(signature), std::nullopt, now()});
    if (observer_) observer_("host " + std::string(method));
    return true;
}

bool RecordingHost::callStaticVoidWithString(std::string_view className, std::string_view method,
                                             std::string_view signature, std::string_view arg) {
    if (!present(method)) return false;
    calls_.push_back({std::string(className), std::string(method), std::string(signature),
                      std::string(arg), now()});
    if (observer_) observer_("host " + std::string(method) + " " + std::string(arg));
    return true;
}

// Gives one of three results: empty if the method is missing, the answer set for it, or false if
// it exists but has no answer set.
std::optional<bool> RecordingHost::callStaticBool(std::string_view className,
                                                  std::string_view method,
                                                  std::string_view signature) {
    if (!present(method)) return std::nullopt;
    calls_.push_back(
        {std::string(className), std::string(method), std::string(signature), std::nullopt, now()});
    if (observer_) observer_("host " + std::string(method));
    auto it = answers_.find(method);
    return it == answers_.end() ? false : it->second;
}

std::size_t RecordingHost::count(std::string_view method) const {
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&](const HostCall& c) { return c.method == method; }));
}

void RecordingLog::debug(std::string_view line) {
    lines_.push_back({false, engine::LogPriority::Debug, "", std::string(line), now()});
    if (observer_) observer_("log " + std::string(line));
    // A string_view need not end in a null character, so the length is passed to the format
    // explicitly.
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void RecordingLog::system(engine::LogPriority priority, std::string_view tag,
                          std::string_view line) {
    lines_.push_back({true, priority, std::string(tag), std::string(line), now()});
    if (observer_) observer_("syslog " + std::string(tag) + " " + std::string(line));
    if (echo_)
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                     static_cast<int>(line.size()), line.data());
}

// Compares the whole text, without the tag, across both debug and system lines; contains() accepts
// a partial match.
std::size_t RecordingLog::count(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

bool RecordingLog::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    });
}

}  // namespace headless
