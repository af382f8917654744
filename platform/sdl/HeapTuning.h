#pragma once

namespace sdl {

// Sets the C library's heap up for a game that frees and allocates picture-
// sized blocks at every scene change: blocks of kMappedBlockBytes and more are
// mapped from the system one by one and given back as soon as they are freed.
// Without it the heap raises that limit to the largest block freed so far, so
// pictures and textures of one screen land in the heap, and what the next
// screen frees stays resident in pieces. Called once at start, before the
// window opens.
void tuneHeap();

inline constexpr long kMappedBlockBytes = 256 * 1024;

}  // namespace sdl
