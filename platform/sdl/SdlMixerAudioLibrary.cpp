#include "platform/sdl/SdlMixerAudioLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace sdl {

std::unique_ptr<MixerLibrary> MixerLibrary::load(const std::string& path, std::string* error) {
    // Lazy binding: only the functions called are bound, as when linked. Once
    // loaded, it stays for the process's life (RTLD_NODELETE), as a linked
    // library would: its chain was not made to be unloaded (the OpenMP
    // run-time's start-up allocations, held only by its own globals, would
    // become leaks, and a library that had started a thread of its own would
    // be unmapped under it). The process's end lets go of it.
    void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = ::dlerror();
        if (error) *error = why ? why : "not found";
        return nullptr;
    }
    std::unique_ptr<MixerLibrary> lib(new MixerLibrary(handle));
    // A data pointer turned into a function pointer, as dlsym is meant to be used.
    auto find = [&](auto& slot, const char* name) {
        if (void* symbol = ::dlsym(handle, name)) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
            return true;
        }
        if (error) *error = "\"" + path + "\" has no " + name;
        return false;
    };
#define GLINTWICK_MIXER_FIND(name) \
    if (!find(lib->name, #name)) return nullptr;
    GLINTWICK_MIXER_FUNCTIONS(GLINTWICK_MIXER_FIND)
#undef GLINTWICK_MIXER_FIND
    return lib;
}

MixerLibrary::~MixerLibrary() {
    ::dlclose(handle_);
}

}  // namespace sdl
