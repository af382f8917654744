#include "platform/sdl/SdlMixerAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "platform/sdl/SdlMixerAudioLibrary.h"

namespace sdl {

namespace {
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
// What the mixer asks of the device (Mix_OpenAudio's own allowed changes).
constexpr int kFrequency = 44100;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kProbeSamples = 64;
}  // namespace

void SdlMixerAudio::ChunkFree::operator()(Mix_Chunk* c) const {
    mix->Mix_FreeChunk(c);
}

void SdlMixerAudio::MusicFree::operator()(_Mix_Music* m) const {
    mix->Mix_FreeMusic(m);
}

SdlMixerAudio::SdlMixerAudio(const engine::AssetSource* assets, engine::LogSink* log)
    : SdlMixerAudio(assets, log, Options{}) {}

SdlMixerAudio::SdlMixerAudio(const engine::AssetSource* assets, engine::LogSink* log,
                             Options options)
    : assets_(assets), log_(log), options_(std::move(options)) {
    if (options_.mixerLibrary.empty()) options_.mixerLibrary = MixerLibrary::kDefaultPath;
}

void SdlMixerAudio::start() {
    if (started_) return;
    started_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        soundOff(std::string("no audio device (") + SDL_GetError() + "): sound is off");
        return;
    }
    audioStarted_ = true;
    if (!deviceOpens()) {
        soundOff(std::string("no audio device (") + SDL_GetError() + "): sound is off");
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
    // A device opens: the mixer's libraries load beside whatever the caller
    // does next. Loading calls nothing in SDL (SDL 2's start-up is not safe to
    // enter from two threads), only the dynamic linker and the libraries' own
    // constructors.
    starting_ = true;
    loading_ = std::async(std::launch::async, [path = options_.mixerLibrary] {
        Loaded loaded;
        loaded.library = MixerLibrary::load(path, &loaded.error);
        return loaded;
    });
}

void SdlMixerAudio::soundOff(const std::string& why) {
    info(why);
    // What was asked for before the audio started never plays.
    pending_.clear();
    pendingMusic_.reset();
}

bool SdlMixerAudio::deviceOpens() {
    // SDL's audio starting says nothing of a device (ALSA starts with no
    // card), and a list of devices may be empty where the default one opens:
    // opening it is the one sure answer. It stays open, paused, until the
    // mixer opens its own. Closing it waits for SDL's audio thread to finish
    // the buffers under way (two or three of them), so it asks for a short
    // buffer: 64 samples close in about 2 ms, the mixer's 1,024 in 45-70.
    SDL_AudioSpec want{};
    want.freq = kFrequency;
    want.format = kFormat;
    want.channels = static_cast<Uint8>(kChannels);
    want.samples = static_cast<Uint16>(kProbeSamples);
    SDL_AudioSpec have{};
    probe_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    return probe_ != 0;
}

void SdlMixerAudio::finishStart() {
    start();
    if (!starting_) return;
    starting_ = false;
    Loaded loaded = loading_.get();
    if (probe_) {
        SDL_CloseAudioDevice(probe_);
        probe_ = 0;
    }
    mix_ = std::move(loaded.library);
    if (!mix_) {
        warnOnce("the sound mixer cannot be loaded (" + loaded.error + "): sound is off");
    } else {
        openMixer();
    }
    std::vector<Pending> effects = std::move(pending_);
    pending_.clear();
    std::optional<std::pair<std::string, bool>> music = std::move(pendingMusic_);
    pendingMusic_.reset();
    if (!open_) return;
    for (const Pending& p : effects) play(p.id, p.path, p.loop);
    if (music) playMusic(music->first, music->second);
}

void SdlMixerAudio::openMixer() {
    if ((mix_->Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        info(std::string("MP3 music cannot be decoded here (") + Mix_GetError() + ")");
    if (mix_->Mix_OpenAudio(kFrequency, kFormat, kChannels, kChunkSize) != 0) {
        info(std::string("no audio device (") + Mix_GetError() + "): sound is off");
        return;
    }
    open_ = true;
    channelOwner_.assign(static_cast<std::size_t>(mix_->Mix_AllocateChannels(kInitialChannels)), 0);
}

SdlMixerAudio::~SdlMixerAudio() {
    // A library still loading is waited for: it cannot be left half-loaded.
    if (loading_.valid()) mix_ = loading_.get().library;
    if (probe_) SDL_CloseAudioDevice(probe_);
    if (open_) {
        mix_->Mix_HaltChannel(-1);
        mix_->Mix_HaltMusic();
    }
    releaseMusic();
    effects_.clear();
    if (open_) mix_->Mix_CloseAudio();
    if (closer_.joinable()) closer_.join();
    if (mix_) mix_->Mix_Quit();
    // The driver may be gone already: then only the counts.
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mix_.reset();  // last, once nothing made with the mixer is left
}

bool SdlMixerAudio::mixerLoaded() const {
    return mix_ != nullptr;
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
    Effect& e =
        effects_.try_emplace(path, Effect{ChunkPtr(nullptr, ChunkFree{mix_.get()})}).first->second;
    std::optional<engine::Bytes> bytes = assets_ ? assets_->read(path) : std::nullopt;
    if (!bytes) {
        warnOnce("sound not found: \"" + path + "\"");
        return e;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    e.chunk.reset(rw ? mix_->Mix_LoadWAV_RW(rw, 1) : nullptr);
    if (!e.chunk)
        warnOnce("sound is damaged or in an unknown format: \"" + path + "\" (" + Mix_GetError() +
                 ")");
    return e;
}

int SdlMixerAudio::freeChannel() {
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch)
        if (!mix_->Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    if (channelOwner_.size() >= static_cast<std::size_t>(kMaxChannels)) return -1;
    const std::size_t first = channelOwner_.size();
    channelOwner_.resize(
        static_cast<std::size_t>(mix_->Mix_AllocateChannels(static_cast<int>(first * 2))), 0);
    return channelOwner_.size() > first ? static_cast<int>(first) : -1;
}

engine::AudioEngine::SoundId SdlMixerAudio::playEffect(std::string_view path, bool loop) {
    if (++next_ == kNoSound) ++next_;
    const SoundId id = next_;
    std::string key(path);
    if (!open_) {
        // Silent, but a sound missing from the package is still worth saying.
        if (assets_ && !assets_->exists(key)) {
            warnOnce("sound not found: \"" + key + "\"");
        } else if (queueing()) {
            pending_.push_back({id, std::move(key), loop});
        }
        return id;
    }
    play(id, key, loop);
    return id;
}

void SdlMixerAudio::play(SoundId id, const std::string& path, bool loop) {
    Mix_Chunk* chunk = effect(path).chunk.get();
    if (!chunk) return;
    const int ch = freeChannel();
    if (ch < 0) {
        warnOnce("all " + std::to_string(kMaxChannels) +
                 " mixer channels are busy; effects are dropped");
        return;
    }
    if (mix_->Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return;
    channelOwner_[static_cast<std::size_t>(ch)] = id;
}

bool SdlMixerAudio::isEffectPlaying(SoundId id) const {
    if (id == kNoSound) return false;
    if (!open_)
        return std::any_of(pending_.begin(), pending_.end(),
                           [id](const Pending& p) { return p.id == id; });
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch)
        if (channelOwner_[ch] == id) return mix_->Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

void SdlMixerAudio::stopEffect(SoundId id) {
    if (id == kNoSound) return;
    if (!open_) {
        std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
        return;
    }
    for (std::size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        if (channelOwner_[ch] != id) continue;
        mix_->Mix_HaltChannel(static_cast<int>(ch));
        channelOwner_[ch] = kNoSound;
    }
}

void SdlMixerAudio::stopAllEffects() {
    pending_.clear();
    if (!open_) return;
    mix_->Mix_HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), kNoSound);
}

void SdlMixerAudio::releaseMusic() {
    if (open_ && music_) mix_->Mix_HaltMusic();
    music_.reset();
    musicData_.clear();
    musicData_.shrink_to_fit();
    musicPath_.clear();
}

void SdlMixerAudio::playBackgroundMusic(std::string_view path, bool loop) {
    musicWanted_ = true;
    std::string key(path);
    if (!open_) {
        pendingMusic_.reset();
        if (assets_ && !assets_->exists(key)) {
            warnOnce("music not found: \"" + key + "\"");
        } else if (queueing()) {
            pendingMusic_.emplace(std::move(key), loop);
        }
        return;
    }
    playMusic(key, loop);
}

void SdlMixerAudio::playMusic(const std::string& key, bool loop) {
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
        music_ = std::unique_ptr<_Mix_Music, MusicFree>(rw ? mix_->Mix_LoadMUS_RW(rw, 1) : nullptr,
                                                        MusicFree{mix_.get()});
        if (!music_) {
            warnOnce("music is damaged or in an unknown format: \"" + key + "\" (" +
                     Mix_GetError() + ")");
            musicData_.clear();
            return;
        }
    }
    mix_->Mix_HaltMusic();
    if (mix_->Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0)
        warnOnce("music cannot be played: \"" + key + "\" (" + Mix_GetError() + ")");
}

void SdlMixerAudio::stopBackgroundMusic(bool releaseData) {
    musicWanted_ = false;
    pendingMusic_.reset();
    if (open_) mix_->Mix_HaltMusic();
    if (releaseData) releaseMusic();
}

bool SdlMixerAudio::isBackgroundMusicPlaying() const {
    // Music that could not be loaded plays as silence for as long as it is wanted.
    if (open_ && music_) return mix_->Mix_PlayingMusic() != 0;
    return musicWanted_;
}

std::size_t SdlMixerAudio::decodedEffects() const {
    std::size_t n = 0;
    for (const auto& [path, e] : effects_) n += e.chunk ? 1 : 0;
    return n;
}

}  // namespace sdl
