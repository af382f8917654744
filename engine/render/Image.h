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

// Checks a PNG's body without decoding it: the chunk layout and the CRC of
// every critical chunk, up to the end of the image data, as the decoder reads
// them. Any byte changed or lost in the file is found; what it refuses, the
// decoder refuses too (`error` then says why). A picture whose checksums are
// all right but whose compressed data is wrong, which only a faulty encoder
// writes, is left to the decoder. Costs a CRC pass over the file.
bool checkPng(const Bytes& data, std::string* error = nullptr);

// Decodes a PNG (any colour type and depth) to RGBA8. Returns nullopt on a
// damaged file or one with absurd dimensions; `error` then says why.
std::optional<Image> decodePng(const Bytes& data, std::string* error = nullptr);
// The same into `out`, whose pixel buffer's room is used when it is large
// enough (memory given by another thread's heap, for one).
bool decodePngInto(const Bytes& data, Image& out, std::string* error = nullptr);

// A picture of one colour (straight alpha).
Image solidImage(int width, int height, Color4B colour);

// Encodes RGBA8 rows (top row first) as PNG.
Bytes encodePng(const Image& image);

}  // namespace engine
