#pragma once

// Runs one input through the picture loading path (the PNG header reader, the
// picture cache, the decoder) and checks what each step promises. Shared by
// the fuzzer and by the corpus test of the normal build.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/MemoryAssets.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine::fuzzing {

// Counts the lines the picture cache writes.
struct CountingLog final : LogSink {
    int lines = 0;
    std::string last;
    void debug(std::string_view line) override {
        ++lines;
        last = line;
    }
    void system(LogPriority, std::string_view, std::string_view) override {}
};

// Empty when every promise holds, else what broke.
inline std::string runPicturePipeline(const std::uint8_t* data, std::size_t size) {
    const Bytes bytes(data, data + size);
    const auto header = readPngSize(bytes);
    if (header && (header->first < 1 || header->second < 1 || header->first > kMaxImageSide ||
                   header->second > kMaxImageSide))
        return "header size out of range";

    std::string error;
    const auto decoded = decodePng(bytes, &error);
    if (decoded) {
        if (!header) return "decoded a picture whose header was refused";
        if (decoded->width != header->first || decoded->height != header->second)
            return "decoded size differs from the header's";
        if (decoded->rgba.size() != static_cast<std::size_t>(decoded->width) *
                                        static_cast<std::size_t>(decoded->height) * 4)
            return "decoded pixels do not fill the picture";
    } else if (error.empty()) {
        return "picture refused without a reason";
    }

    // Through the cache, as a scene names it: the size from the header, the
    // pixels on first use, one log line for a picture it cannot read.
    MemoryAssets assets;
    assets.add("fuzz/picture.png", bytes);
    CountingLog log;
    TextureCache cache(&assets, &log);
    const Ref<Texture> tex = cache.get("fuzz/picture.png");
    if (cache.get("fuzz/picture.png").get() != tex.get()) return "the cache made a second texture";
    // The cache takes a picture whose header and chunks are sound, at the
    // header's size; anything else is a 0 x 0 placeholder, logged once.
    std::string why;
    const bool sound = checkPng(bytes, &why);
    // The check may be the stricter of the two: it reads every image-data
    // chunk's checksum without inflating, where the decoder stops at the end
    // of the compressed stream and never reads a damaged chunk after it.
    if (!sound && why.empty()) return "the check refused a picture without a reason";
    if (sound) {
        if (tex->width() != header->first || tex->height() != header->second)
            return "texture size differs from the header's";
    } else if (tex->width() != 0 || tex->height() != 0) {
        return "a refused picture has a size";
    }
    if (log.lines > 1) return "the cache logged one picture more than once";
    if (sound != (log.lines == 0)) return "a refused picture was not logged, or a sound one was";
    if (log.lines == 1 && log.last.find("\"fuzz/picture.png\"") == std::string::npos)
        return "the log line does not name the file";
    const Image* pixels = tex->pixels();
    if (pixels) {
        if (!decoded) return "the texture decoded what the decoder refused";
        if (pixels->width != tex->width() || pixels->height != tex->height())
            return "texture pixels differ from its size";
    } else if (decoded && sound) {
        return "the texture lost a picture the decoder read";
    }
    if (tex->pixels() != pixels) return "a second look at the pixels differs";
    return {};
}

}  // namespace engine::fuzzing
