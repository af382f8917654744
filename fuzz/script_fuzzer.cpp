// libFuzzer target: bytes as a headless-player script, read line by line and
// played on the real game with the committed assets. Aborts when the reader
// breaks a promise (see script_pipeline.h), besides the sanitizers' own
// findings.

#include <cstdio>
#include <cstdlib>

#include "fuzz/script_pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = glintwick::fuzzing::runScriptPipeline(data, size, GLINTWICK_ASSETS);
    if (!broken.empty()) {
        std::fprintf(stderr, "script pipeline: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
