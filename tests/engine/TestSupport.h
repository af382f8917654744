#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/render/Image.h"
#include "platform/headless/Runner.h"

namespace testing_support {

// A temporary asset folder with solid-colour PNGs of chosen sizes.
class TempAssets {
  public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Writes a w x h picture at the relative path (folders are made).
    void picture(const std::string& path, int w, int h, std::uint32_t rgba = 0xff8040ffu);
    void file(const std::string& path, const std::string& content);
    const std::string& root() const { return root_; }

  private:
    std::string root_;
};

// A headless runner over a TempAssets folder.
struct Harness {
    TempAssets assets;
    headless::Runner runner;
    explicit Harness(
        std::initializer_list<std::pair<std::string, std::pair<int, int>>> pictures = {});
    engine::Director& director() { return runner.director(); }
};

}  // namespace testing_support
