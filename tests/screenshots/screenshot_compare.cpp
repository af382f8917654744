// Compares a screenshot made now with the committed one, within a tolerance
// for small differences between GL drivers (rounding of blends and filtering):
// a pixel differs when one of its channels is off by more than kChannelSlack,
// and the pictures differ when more than kMaxDifferingShare of the pixels do.
// On a difference it writes the new picture and a picture of the difference
// (differing pixels red over a faded copy of the reference) to DIFFS.
//   screenshot_compare REFERENCE NEW DIFFS

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Image.h"

namespace {

constexpr int kChannelSlack = 12;
constexpr double kMaxDifferingShare = 0.002;

std::optional<engine::Image> load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const engine::Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return engine::decodePng(bytes);
}

bool save(const engine::Image& image, const std::filesystem::path& path) {
    const engine::Bytes bytes = engine::encodePng(image);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: screenshot_compare REFERENCE NEW DIFFS\n");
        return 2;
    }
    const std::string reference = argv[1], made = argv[2];
    const std::filesystem::path diffs = argv[3];
    const std::string name = std::filesystem::path(made).filename().string();
    const auto want = load(reference);
    const auto got = load(made);
    if (!got) {
        std::fprintf(stderr, "screenshot %s: the new picture %s cannot be read\n", name.c_str(),
                     made.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(diffs, ec);
    const std::filesystem::path newCopy = diffs / name;
    if (!want) {
        save(*got, newCopy);
        std::fprintf(stderr, "screenshot %s: no committed picture %s; the new one is %s\n",
                     name.c_str(), reference.c_str(), newCopy.c_str());
        return 1;
    }
    if (want->width != got->width || want->height != got->height) {
        save(*got, newCopy);
        std::fprintf(
            stderr, "screenshot %s: %d x %d, the committed one is %d x %d; the new one is %s\n",
            name.c_str(), got->width, got->height, want->width, want->height, newCopy.c_str());
        return 1;
    }
    engine::Image diff = *want;
    std::size_t differing = 0;
    int worst = 0;
    for (std::size_t i = 0; i < want->rgba.size(); i += 4) {
        int off = 0;
        for (std::size_t c = 0; c < 4; ++c)
            off = std::max(off, std::abs(int{want->rgba[i + c]} - int{got->rgba[i + c]}));
        worst = std::max(worst, off);
        const bool differs = off > kChannelSlack;
        differing += differs;
        for (std::size_t c = 0; c < 3; ++c)
            diff.rgba[i + c] =
                differs ? (c == 0 ? 255 : 0) : static_cast<std::uint8_t>(want->rgba[i + c] / 4);
        diff.rgba[i + 3] = 255;
    }
    const double share =
        static_cast<double>(differing) / static_cast<double>(want->rgba.size() / 4);
    if (share <= kMaxDifferingShare) return 0;
    const std::filesystem::path diffPicture =
        diffs / (std::filesystem::path(name).stem().string() + "-difference.png");
    save(*got, newCopy);
    save(diff, diffPicture);
    std::fprintf(
        stderr,
        "screenshot %s differs from the committed one: %zu pixels (%.2f%%) off by more than "
        "%d (at most %d); the new picture is %s, the difference %s\n",
        name.c_str(), differing, share * 100, kChannelSlack, worst, newCopy.c_str(),
        diffPicture.c_str());
    return 1;
}
