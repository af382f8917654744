// Runs every input of the plist and picture fuzzers' corpora through their
// readers, so that the normal build keeps checking each input the fuzzers
// ever found.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Image.h"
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

// A few hundred bytes whose text chunk says it holds 2 GB: the decoder
// refuses it before the decoding library allocates what the chunk claims.
TEST(PictureCorpus, TheDecoderRefusesAChunkLongerThanTheFile) {
    const auto inputs = fuzzing::corpusInputs(kCorpora / "picture");
    bool found = false;
    for (const auto& [name, bytes] : inputs) {
        if (name != "oom-text-chunk-longer-than-the-file.png") continue;
        found = true;
        std::string why;
        EXPECT_FALSE(decodePng(bytes, &why));
        EXPECT_EQ(why, "a chunk is longer than the rest of the file");
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace engine
