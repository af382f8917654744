/*
 * Builds the events, pictures, quads and sound data that the desktop tests feed in, and compares
 * the pictures that come back. A global environment, registered during static initialisation,
 * picks the SDL drivers before the first test runs. A GL test opens its window through the
 * fixture, draws, and gives the pixels to the comparison, which measures them channel by channel.
 * Environment variables and temporary folders are tied to the lifetime of an object, so a test
 * that returns early still puts them back.
 */
#include "DesktopTestSupport.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/sdl/GlDrivers.h"

namespace desktop_test {

namespace {

// Offscreen video and silent audio unless the caller chose otherwise.
class DriverDefaults final : public ::testing::Environment {
  public:
    void SetUp() override {
        // The last argument 0 keeps a value that is already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        sdl::GlWindow::Config config;
        config.offscreen = true;
        config.width = config.height = 16;
        // The probe window lives until the end of the if, so a context still exists when the
        // drivers are pinned; without one the call is left out.
        if (auto probe = sdl::GlWindow::create(config, nullptr, nullptr))
            sdl::keepGlDriversLoaded();
    }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const kDriverDefaults =
    ::testing::AddGlobalTestEnvironment(new DriverDefaults);

}  // namespace

SDL_Event mouseEvent(Uint32 type, int x, int y, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
std::size_t LinesLog::count(std::string_view fragment) const {
    std::size_t n = 0;
    for (const auto& l : lines) n += l.find(fragment) != std::string::npos;
    return n;
}

engine::Image makeImage(int w, int h, const std::function<engine::Color4B(int, int)>& pixel) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Color4B c = pixel(x, y);
            std::uint8_t* p =
                img.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                   static_cast<std::size_t>(x)) *
                                      4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return img;
}

// The caller keeps x and y inside the picture; nothing here checks them.
engine::Color4B pixelAt(const engine::Image& image, int x, int y) {
    const std::uint8_t* p =
        image.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(x)) *
                                4;
    return {p[0], p[1], p[2], p[3]};
}

engine::Quad quad(const engine::Texture* texture, float x, float y, float w, float h,
                  engine::Color4B color, engine::BlendMode blend) {
    engine::Quad q;
    q.texture = texture;
    // y grows upwards but v grows downwards, so the lower corners take v = 1 and the picture's
    // first row lands at y + h.
    q.v[0] = {x, y, 0, 1};
    q.v[1] = {x + w, y, 1, 1};
    q.v[2] = {x, y + h, 0, 0};
    q.v[3] = {x + w, y + h, 1, 0};
    q.color = color;
    q.blend = blend;
    return q;
}

ImageDiff compareImages(const engine::Image& a, const engine::Image& b, int threshold) {
    ImageDiff d;
    // Different sizes give the largest differences, while pixels and pixelsOver stay 0: read
    // maxDifference to notice them.
    if (a.width != b.width || a.height != b.height) {
        d.maxDifference = 255;
        d.meanDifference = 255;
        return d;
    }
    d.pixels = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
    double sum = 0;
    for (std::size_t i = 0; i < d.pixels; ++i) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            const int diff =
                std::abs(static_cast<int>(a.rgba[i * 4 + c]) - static_cast<int>(b.rgba[i * 4 + c]));
            // A pixel counts once, by its worst channel: channels off by 3 and 5 at threshold 4
            // add one to pixelsOver and 8 to the sum.
            worst = std::max(worst, diff);
            sum += diff;
        }
        d.maxDifference = std::max(d.maxDifference, worst);
        if (worst > threshold) ++d.pixelsOver;
    }
    d.meanDifference = sum / static_cast<double>(d.pixels * 4);
    return d;
}

// Returns the path so that it can be streamed into an assertion, which evaluates it only on
// failure.
std::string writeOutput(const std::string& name, const engine::Image& image) {
    const std::string path = std::string(GLINTWICK_TEST_OUTPUT) + "/" + name;
    const engine::Bytes png = engine::encodePng(image);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return path;
}

void GlTest::openWindow(int width, int height) {
    sdl::GlWindow::Config config;
    config.width = width;
    config.height = height;
    config.offscreen = true;
    config.resizable = false;
    sdl::WindowError error = sdl::WindowError::None;
    std::string message;
    window = sdl::GlWindow::create(config, &error, &message);
    // The skip returns from this method alone, so a SetUp that goes on afterwards must ask
    // IsSkipped() first.
    if (!window)
        GTEST_SKIP() << "no OpenGL ES 2 context can be created on this machine: " << message;
}

namespace {

// Low byte first, as WAV wants: 44100 (0xAC44) goes out through put32 as 44 AC 00 00.
void put16(engine::Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(engine::Bytes& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

engine::Bytes toneWav(double seconds) {
    constexpr std::uint32_t kRate = 44100;
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    engine::Bytes b;
    b.reserve(44 + frames * 4);
    auto tag = [&](const char* t) {
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(t[k]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes: 44 of header less 8 is 36, plus 4 bytes a frame.
    put32(b, 36 + frames * 4);
    tag("WAVE");
    tag("fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 2);
    put32(b, kRate);
    put32(b, kRate * 4);
    put16(b, 4);
    put16(b, 16);
    tag("data");
    put32(b, frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // 0.05 radians a sample is about 351 Hz; the same sample goes to left and right.
        const auto s = static_cast<std::int16_t>(std::lround(3000 * std::sin(i * 0.05)));
        put16(b, static_cast<std::uint16_t>(s));
        put16(b, static_cast<std::uint16_t>(s));
    }
    return b;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the change, since setenv may invalidate the pointer. An empty optional means
    // the variable was unset, which differs from set but empty.
    if (const char* before = std::getenv(name)) saved_ = before;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (saved_)
        setenv(name_, saved_->c_str(), 1);
    else
        unsetenv(name_);
}

TempFolder::TempFolder() {
    // Needs a running test, whose name it takes; the process id keeps test processes running side
    // by side apart.
    root = std::filesystem::temp_directory_path() /
           ("glintwick-desktop-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failure instead of throwing out of the destructor.
    std::filesystem::remove_all(root, ec);
}

void TempFolder::picture(const std::string& name, const engine::Image& image) {
    const engine::Bytes png = engine::encodePng(image);
    std::ofstream(root / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

}  // namespace desktop_test
