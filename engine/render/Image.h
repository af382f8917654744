#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FileSystem.h"
#include "engine/core/Math.h"

namespace engine {

// Decoded picture: 8-bit RGBA rows, top row first, straight (not premultiplied) alpha.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Largest picture side accepted by the decoder; anything beyond is refused as damaged.
inline constexpr int kMaxImageSide = 8192;

// Reads width and height from a PNG header without decoding it.
std::optional<std::pair<int, int>> readPngSize(const Bytes& data);

// Checks a whole PNG without decoding it to pixels: the chunk layout, the
// CRC of every critical chunk, and the compressed image data, inflated into
// a small scratch buffer, up to the last byte of the last row (with each
// row's filter type). What it refuses, the decoder refuses too; `error`
// then says why. Costs the inflate, not the pixel conversion or memory.
bool checkPng(const Bytes& data, std::string* error = nullptr);

// Decodes a PNG (any colour type and depth) to RGBA8. Returns nullopt on a
// damaged file or one with absurd dimensions; `error` then says why.
std::optional<Image> decodePng(const Bytes& data, std::string* error = nullptr);

// A picture of one colour (straight alpha).
Image solidImage(int width, int height, Color4B colour);

// Encodes RGBA8 rows (top row first) as PNG.
Bytes encodePng(const Image& image);

}  // namespace engine
