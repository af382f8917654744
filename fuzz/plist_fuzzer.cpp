// libFuzzer target: bytes into the property-list reader, then into the
// sprite-sheet and particle-definition readers. Aborts when a reader breaks a
// promise about its output (see plist_pipeline.h), besides the sanitizers'
// own findings.

#include <cstdio>
#include <cstdlib>

#include "fuzz/plist_pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = engine::fuzzing::runPlistPipeline(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "plist pipeline: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
