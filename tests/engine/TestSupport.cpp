/*
 * Gives engine tests a throw-away folder of generated pictures and files, and a headless runner
 * that takes its assets from there. The harness fills the folder before it builds the runner, and
 * member order destroys the runner first, while the folder still exists.
 */
#include "TestSupport.h"

#include <filesystem>
#include <fstream>

namespace testing_support {

namespace {
std::string makeTempDir() {
    // The process id keeps test programs running side by side apart, the counter the folders
    // within one process.
    static int counter = 0;
    auto base = std::filesystem::temp_directory_path() /
                ("glintwick-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(base);
    return base.string();
}

headless::Runner::Options optionsFor(const std::string& root) {
    headless::Runner::Options o;
    o.assetRoot = root;
    return o;
}
}  // namespace

TempAssets::TempAssets() : root_(makeTempDir()) {}

TempAssets::~TempAssets() {
    // With an error code passed in, a failed removal is not thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void TempAssets::picture(const std::string& path, int w, int h, std::uint32_t rgba) {
    // Red is the top byte: 0xff8040ff becomes 255, 128, 64, 255.
    const engine::Color4B colour{
        static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
        static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
    const engine::Bytes png = engine::encodePng(engine::solidImage(w, h, colour));
    file(path, std::string(png.begin(), png.end()));
}

void TempAssets::file(const std::string& path, const std::string& content) {
    const auto full = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << content;
}

// The comma operator runs the lambda first and passes only the options on.
Harness::Harness(std::initializer_list<std::pair<std::string, std::pair<int, int>>> pictures)
    : runner((
          [&] {
              for (const auto& [path, size] : pictures)
                  assets.picture(path, size.first, size.second);
          }(),
          optionsFor(assets.root()))) {}

}  // namespace testing_support
