#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
// The same straight into memory the caller owns: `width` x `height` RGBA8
// pixels, top row first, each row `rowStride` bytes after the one before (a
// picture inside a larger buffer, for one). Nothing is written unless the
// PNG is that size; false (and `error` says why) when it is not, or damaged.
bool decodePngInto(const Bytes& data, std::uint8_t* pixels, std::size_t rowStride, int width,
                   int height, std::string* error = nullptr);

// Allocates like std::allocator but leaves a new element uninitialised where
// std::vector would zero it: for pixel buffers that are written whole right
// after they are made, so no page of them is written twice.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    UninitialisedAllocator() noexcept = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>& other) noexcept
        : std::allocator<T>(other) {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// RGBA8 pixels whose resize() does not clear what it adds.
using PixelBuffer = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// A picture of one colour (straight alpha).
Image solidImage(int width, int height, Color4B colour);

// Encodes RGBA8 rows (top row first) as PNG.
Bytes encodePng(const Image& image);

}  // namespace engine
