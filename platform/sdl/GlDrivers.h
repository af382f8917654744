#pragma once

namespace sdl {

// Keeps the GL driver libraries that are loaded now loaded until the process
// ends, although SDL lets them go when its video part stops. What a driver
// allocates for the life of the process can then still be traced to it, so
// the leak checker of sanitizer builds matches it by library name (see
// cmake/gl-driver-leaks.supp) instead of reporting it as ours. Call it once a
// GL context exists.
void keepGlDriversLoaded();

}  // namespace sdl
