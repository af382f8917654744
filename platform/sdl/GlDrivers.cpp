/*
 * Walks the libraries loaded in the process, collects the paths that look like GL drivers, then
 * reopens each to pin it.
 */
#include "platform/sdl/GlDrivers.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace sdl {

void keepGlDriversLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string::npos ||
                name.find("libgallium") != std::string::npos)
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            // Nonzero would end the walk here.
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD makes this touch only libraries already loaded; RTLD_NODELETE then keeps them
    // mapped whatever dlclose calls follow.
    for (const auto& d : drivers) dlopen(d.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace sdl
