#pragma once

// The inputs of one fuzzer's committed corpus (fuzz/corpus/NAME), for the
// normal build's corpus tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/FileSystem.h"

namespace engine::fuzzing {

// Every file of the corpus with its bytes, by file name.
inline std::vector<std::pair<std::string, Bytes>> corpusInputs(const std::filesystem::path& dir) {
    std::vector<std::pair<std::string, Bytes>> inputs;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.emplace_back(
            entry.path().filename().string(),
            Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    return inputs;
}

}  // namespace engine::fuzzing
