#include "platform/sdl/HeapTuning.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace sdl {

void tuneHeap() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    // A fixed threshold also stops the heap from moving it.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes));
#endif
}

}  // namespace sdl
