#include "platform/sdl/SdlMixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"

namespace sdl {

namespace {
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
}  // namespace

void SdlMixerAudio::ChunkFree::operator()(Mix_Chunk* c) const {
    Mix_FreeChunk(c);
}

void SdlMixerAudio::MusicFree::operator()(_Mix_Music* m) const {
    Mix_FreeMusic(m);
}

SdlMixerAudio::SdlMixerAudio(const engine::AssetSource* assets, engine::LogSink* log)
    : assets_(assets), log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        info(std::string("no audio device (") + SDL_GetError() + "): sound is off");
        return;
    }
    audioStarted_ = true;
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        info(std::string("MP3 music cannot be decoded here (") + Mix_GetError() + ")");
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        info(std::string("no audio device (") + Mix_GetError() + "): sound is off");
        // Sound stays off for good, so the audio driver goes now. Stopping it
        // waits for SDL's device-watching thread (up to a tenth of a second or
        // more), which is done on a thread of its own while the game runs.
        // That thread stops the driver alone: the subsystem counts that SDL
        // shares with the video stay on this thread (the destructor gives the
        // subsystem back once the driver has gone), and nothing here calls
        // into SDL's audio or the mixer once the device is known to be missing.
        closer_ = std::thread([] { SDL_AudioQuit(); });
        return;
    }
    open_ = true;
    channelOwner_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
}

SdlMixerAudio::~SdlMixerAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    releaseMusic();
    effects_.clear();
    if (open_) Mix_CloseAudio();
    if (closer_.joinable()) closer_.join();
    if (audioStarted_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // the driver may be gone already: then only the counts
    }
}

void SdlMixerAudio::info(const std::string& line) const {
    if (log_)
        log_->system(engine::LogPriority::Info, "audio", line);
    else
        std::fprintf(stderr, "audio: %s\n", line.c_str());
}

void SdlMixerAudio::warnOnce(const std::string& line) {
    if (!logged_.insert(line).second) return;
    if (log_)
        log_->system(engine::LogPriority::Warn, "audio", line);
    else
        std::fprintf(stderr, "audio: %s\n", line.c_str());
}

SdlMixerAudio::Effect& SdlMixerAudio::effect(const std::string& path) {
    if (auto it = effects_.find(path); it != effects_.end()) return it->second;
    Effect& e = effects_[path];
    std::optional<engine::Bytes> bytes = assets_ ? assets_->read(path) : std::nullopt;
    if (!bytes) {
        warnOnce("sound not found: \"" + path + "\"");
        return e;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    e.chunk.reset(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
    if (!e.chunk)
        warnOnce("sound is damaged or in an unknown format: \"" + path + "\" (" + Mix_GetError() +
                 ")");
    return e;
}

int SdlMixerAudio::freeChannel() {
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    if (channelOwner_.size() >= static_cast<std::size_t>(kMaxChannels)) return -1;
    const std::size_t first = channelOwner_.size();
    channelOwner_.resize(
        static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(first * 2))), 0);
    return channelOwner_.size() > first ? static_cast<int>(first) : -1;
}

engine::AudioEngine::SoundId SdlMixerAudio::playEffect(std::string_view path, bool loop) {
    if (++next_ == kNoSound) ++next_;
    const SoundId id = next_;
    const std::string key(path);
    if (!open_) {
        // Silent, but a sound missing from the package is still worth saying.
        if (assets_ && !assets_->exists(key)) warnOnce("sound not found: \"" + key + "\"");
        return id;
    }
    Mix_Chunk* chunk = effect(key).chunk.get();
    if (!chunk) return id;
    const int ch = freeChannel();
    if (ch < 0) {
        warnOnce("all " + std::to_string(kMaxChannels) +
                 " mixer channels are busy; effects are dropped");
        return id;
    }
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return id;
    channelOwner_[static_cast<std::size_t>(ch)] = id;
    return id;
}

bool SdlMixerAudio::isEffectPlaying(SoundId id) const {
    if (!open_ || id == kNoSound) return false;
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch)
        if (channelOwner_[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

void SdlMixerAudio::stopEffect(SoundId id) {
    if (!open_ || id == kNoSound) return;
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        if (channelOwner_[ch] != id) continue;
        Mix_HaltChannel(static_cast<int>(ch));
        channelOwner_[ch] = kNoSound;
    }
}

void SdlMixerAudio::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), kNoSound);
}

void SdlMixerAudio::releaseMusic() {
    if (open_ && music_) Mix_HaltMusic();
    music_.reset();
    musicData_.clear();
    musicData_.shrink_to_fit();
    musicPath_.clear();
}

void SdlMixerAudio::playBackgroundMusic(std::string_view path, bool loop) {
    musicWanted_ = true;
    const std::string key(path);
    if (!open_) {
        if (assets_ && !assets_->exists(key)) warnOnce("music not found: \"" + key + "\"");
        return;
    }
    if (!music_ || musicPath_ != key) {
        releaseMusic();
        musicPath_ = key;
        std::optional<engine::Bytes> bytes = assets_ ? assets_->read(key) : std::nullopt;
        if (!bytes) {
            warnOnce("music not found: \"" + key + "\"");
            return;
        }
        musicData_ = std::move(*bytes);
        SDL_RWops* rw = SDL_RWFromConstMem(musicData_.data(), static_cast<int>(musicData_.size()));
        music_.reset(rw ? Mix_LoadMUS_RW(rw, 1) : nullptr);
        if (!music_) {
            warnOnce("music is damaged or in an unknown format: \"" + key + "\" (" +
                     Mix_GetError() + ")");
            musicData_.clear();
            return;
        }
    }
    Mix_HaltMusic();
    if (Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0)
        warnOnce("music cannot be played: \"" + key + "\" (" + Mix_GetError() + ")");
}

void SdlMixerAudio::stopBackgroundMusic(bool releaseData) {
    musicWanted_ = false;
    if (open_) Mix_HaltMusic();
    if (releaseData) releaseMusic();
}

bool SdlMixerAudio::isBackgroundMusicPlaying() const {
    // Music that could not be loaded plays as silence for as long as it is wanted.
    if (open_ && music_) return Mix_PlayingMusic() != 0;
    return musicWanted_;
}

std::size_t SdlMixerAudio::decodedEffects() const {
    std::size_t n = 0;
    for (const auto& [path, e] : effects_) n += e.chunk ? 1 : 0;
    return n;
}

}  // namespace sdl
