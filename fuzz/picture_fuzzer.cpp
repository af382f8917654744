// libFuzzer target: bytes as a picture file, through the PNG header reader,
// the picture cache and the decoder. Aborts when a step breaks a promise about
// its output (see picture_pipeline.h), besides the sanitizers' own findings.

#include <cstdio>
#include <cstdlib>

#include "fuzz/picture_pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = engine::fuzzing::runPicturePipeline(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "picture pipeline: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
