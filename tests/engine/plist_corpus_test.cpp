// Runs every input of the plist fuzzer's corpus through the readers, so that
// the normal build keeps checking each input the fuzzer ever found.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/plist_pipeline.h"

namespace engine {
namespace {

TEST(PlistCorpus, EveryInputKeepsTheReadersPromises) {
    const std::filesystem::path corpus =
        std::filesystem::path(GLINTWICK_FIXTURES) / ".." / ".." / "fuzz" / "corpus" / "plist";
    std::size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(fuzzing::runPlistPipeline(bytes.data(), bytes.size()), "")
            << entry.path().filename();
        ++inputs;
    }
    EXPECT_GE(inputs, 10u) << "the corpus at " << corpus << " is missing";
}

}  // namespace
}  // namespace engine
