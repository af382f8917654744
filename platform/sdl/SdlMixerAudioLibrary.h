#pragma once

#include <SDL2/SDL_mixer.h>

#include <memory>
#include <string>

namespace sdl {

// SDL2_mixer, loaded at run time instead of linked. Its Debian build brings
// twenty-odd codec, synthesiser and sound-server libraries with it (a MIDI
// synthesiser with its GLib chain, JACK, PulseAudio, FLAC, Vorbis, Opus, ...),
// and linking them costs every start a few milliseconds in the dynamic linker
// and their constructors, and a few MiB of resident pages, before `main`, even
// on a machine with no sound device, where they are never used. Loaded only
// once a device is known to open, they cost nothing elsewhere. The functions
// the audio engine calls are looked up once, here; their types come from the
// header, so a changed signature is a compile error, not a crash.
#define GLINTWICK_MIXER_FUNCTIONS(X) \
    X(Mix_Init)                      \
    X(Mix_Quit)                      \
    X(Mix_OpenAudio)                 \
    X(Mix_CloseAudio)                \
    X(Mix_AllocateChannels)          \
    X(Mix_LoadWAV_RW)                \
    X(Mix_FreeChunk)                 \
    X(Mix_PlayChannel)               \
    X(Mix_HaltChannel)               \
    X(Mix_Playing)                   \
    X(Mix_LoadMUS_RW)                \
    X(Mix_FreeMusic)                 \
    X(Mix_PlayMusic)                 \
    X(Mix_HaltMusic)                 \
    X(Mix_PlayingMusic)

class MixerLibrary {
  public:
    // The run-time library's name (its soname) as Debian installs it.
    static constexpr const char* kDefaultPath = "libSDL2_mixer-2.0.so.0";

    // Loads the library at `path` (a name the dynamic linker searches for, or
    // a file) and finds every function. Null when it cannot be loaded or
    // lacks one; `error` then says which (one line). Safe to call on any
    // thread: it runs the libraries' constructors and calls nothing in SDL.
    static std::unique_ptr<MixerLibrary> load(const std::string& path, std::string* error);
    // Gives the handle back; the library itself stays loaded (see load()).
    ~MixerLibrary();
    MixerLibrary(const MixerLibrary&) = delete;
    MixerLibrary& operator=(const MixerLibrary&) = delete;

#define GLINTWICK_MIXER_MEMBER(name) decltype(&::name) name = nullptr;
    GLINTWICK_MIXER_FUNCTIONS(GLINTWICK_MIXER_MEMBER)
#undef GLINTWICK_MIXER_MEMBER

  private:
    explicit MixerLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace sdl
