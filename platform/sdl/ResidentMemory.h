#pragma once

#include <cstdint>

namespace sdl {

// The process's resident memory in bytes, read from Linux's /proc; 0 where
// the system does not say.
std::uint64_t residentBytes();

}  // namespace sdl
