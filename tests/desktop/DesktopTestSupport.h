#pragma once

#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/FileSystem.h"
#include "engine/assets/MemoryAssets.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "platform/sdl/GlWindow.h"

namespace desktop_test {

using engine::MemoryAssets;
using engine::solidImage;

// Every log line, in order.
class LinesLog final : public engine::LogSink {
  public:
    void debug(std::string_view line) override { lines.emplace_back(line); }
    void system(engine::LogPriority, std::string_view tag, std::string_view line) override {
        lines.push_back(std::string(tag) + ": " + std::string(line));
    }
    // Lines that contain `fragment`.
    std::size_t count(std::string_view fragment) const;
    std::vector<std::string> lines;
};

engine::Image makeImage(int w, int h, const std::function<engine::Color4B(int x, int y)>& pixel);
engine::Color4B pixelAt(const engine::Image& image, int x, int y);

// An axis-aligned quad with a whole picture (or none: a solid rectangle).
engine::Quad quad(const engine::Texture* texture, float x, float y, float w, float h,
                  engine::Color4B color = {}, engine::BlendMode blend = engine::BlendMode::Normal);

// Channel differences between two pictures of one size.
struct ImageDiff {
    int maxDifference = 0;
    double meanDifference = 0;
    std::size_t pixelsOver = 0;  // pixels with a channel off by more than the threshold
    std::size_t pixels = 0;
};
ImageDiff compareImages(const engine::Image& a, const engine::Image& b, int threshold);

// Writes a picture under the test output folder (for looking at failures).
std::string writeOutput(const std::string& name, const engine::Image& image);

// A mouse event at window pixel (x, y): a motion, or a press or release of `button`.
SDL_Event mouseEvent(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT);

// An offscreen window with a current GLES 2 context; tests that need one skip
// only when no context can be made at all.
class GlTest : public ::testing::Test {
  protected:
    void openWindow(int width, int height);
    std::unique_ptr<sdl::GlWindow> window;
};

// Sets an environment variable (null: unsets it) for the scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

// A folder of its own for the running test, removed afterwards.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // Writes `image` as a PNG file under the folder.
    void picture(const std::string& name, const engine::Image& image);
    std::filesystem::path root;
};

// A 16-bit stereo PCM WAV file of a quiet sine tone.
engine::Bytes toneWav(double seconds);

}  // namespace desktop_test
