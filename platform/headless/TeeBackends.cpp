/*
 * Forwards audio, host and log calls to a recorder and then to a second backend. Callers work with
 * the recorder's results: its sound ids, and its word on whether a host method exists. Only a
 * boolean host answer may come from the real side.
 */
#include "platform/headless/TeeBackends.h"

namespace headless {

TeeAudio::SoundId TeeAudio::playEffect(std::string_view path, bool loop) {
    const SoundId id = recorder_.playEffect(path, loop);
    // The two backends number their sounds independently. The caller holds the recorder's id, and
    // this map leads from it to the player's.
    played_[id] = player_.playEffect(path, loop);
    return id;
}

void TeeAudio::stopEffect(SoundId id) {
    recorder_.stopEffect(id);
    auto it = played_.find(id);
    // An id already stopped, or cleared by stopAllEffects(), is recorded again but does not reach
    // the player.
    if (it == played_.end()) return;
    player_.stopEffect(it->second);
    played_.erase(it);
}

void TeeAudio::stopAllEffects() {
    recorder_.stopAllEffects();
    player_.stopAllEffects();
    played_.clear();
}

void TeeAudio::playBackgroundMusic(std::string_view path, bool loop) {
    recorder_.playBackgroundMusic(path, loop);
    player_.playBackgroundMusic(path, loop);
}

void TeeAudio::stopBackgroundMusic(bool releaseData) {
    recorder_.stopBackgroundMusic(releaseData);
    player_.stopBackgroundMusic(releaseData);
}

bool TeeHost::callStaticVoid(std::string_view c, std::string_view m, std::string_view s) {
    if (!recorder_.callStaticVoid(c, m, s)) return false;
    // The real host's result is dropped, so the caller sees success whenever the recorder knows
    // the method.
    host_.callStaticVoid(c, m, s);
    return true;
}

bool TeeHost::callStaticVoidWithString(std::string_view c, std::string_view m, std::string_view s,
                                       std::string_view arg) {
    if (!recorder_.callStaticVoidWithString(c, m, s, arg)) return false;
    host_.callStaticVoidWithString(c, m, s, arg);
    return true;
}

std::optional<bool> TeeHost::callStaticBool(std::string_view c, std::string_view m,
                                            std::string_view s) {
    const std::optional<bool> recorded = recorder_.callStaticBool(c, m, s);
    if (!recorded) return std::nullopt;
    // The real host hears the question either way (its ad runs on it).
    const std::optional<bool> real = host_.callStaticBool(c, m, s);
    // The real answer is used only in the other mode, for a method not named through answered(),
    // and when the host gave one.
    if (answers_ == Answers::Script || answered_.count(m) || !real) return recorded;
    return real;
}

void TeeLog::debug(std::string_view line) {
    recorder_.debug(line);
    platform_.debug(line);
}

void TeeLog::system(engine::LogPriority p, std::string_view tag, std::string_view line) {
    recorder_.system(p, tag, line);
    platform_.system(p, tag, line);
}

}  // namespace headless
