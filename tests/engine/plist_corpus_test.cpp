// Runs every input of the plist and picture fuzzers' corpora through their
// readers, so that the normal build keeps checking each input the fuzzers
// ever found.

#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/corpus.h"
#include "fuzz/picture_pipeline.h"
#include "fuzz/plist_pipeline.h"

namespace engine {
namespace {

const std::filesystem::path kCorpora =
    std::filesystem::path(GLINTWICK_FIXTURES) / ".." / ".." / "fuzz" / "corpus";

TEST(PlistCorpus, EveryInputKeepsTheReadersPromises) {
    const auto inputs = fuzzing::corpusInputs(kCorpora / "plist");
    for (const auto& [name, bytes] : inputs)
        EXPECT_EQ(fuzzing::runPlistPipeline(bytes.data(), bytes.size()), "") << name;
    EXPECT_GE(inputs.size(), 10u) << "the corpus at " << kCorpora / "plist"
                                  << " is missing";
}

TEST(PictureCorpus, EveryInputKeepsThePictureLoadersPromises) {
    const auto inputs = fuzzing::corpusInputs(kCorpora / "picture");
    for (const auto& [name, bytes] : inputs)
        EXPECT_EQ(fuzzing::runPicturePipeline(bytes.data(), bytes.size()), "") << name;
    EXPECT_GE(inputs.size(), 10u) << "the corpus at " << kCorpora / "picture"
                                  << " is missing";
}

}  // namespace
}  // namespace engine
