// Plays every input of the script fuzzer's corpus on the real game, so that
// the normal build keeps checking each input the fuzzer ever found.

#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/corpus.h"
#include "fuzz/script_pipeline.h"

namespace {

TEST(ScriptCorpus, EveryInputKeepsTheScriptReadersPromises) {
    const auto dir = std::filesystem::path(GLINTWICK_SOURCE_DIR) / "fuzz" / "corpus" / "script";
    const auto inputs = engine::fuzzing::corpusInputs(dir);
    for (const auto& [name, bytes] : inputs)
        EXPECT_EQ(
            glintwick::fuzzing::runScriptPipeline(bytes.data(), bytes.size(), GLINTWICK_ASSETS), "")
            << name;
    EXPECT_GE(inputs.size(), 5u) << "the corpus at " << dir << " is missing";
}

}  // namespace
