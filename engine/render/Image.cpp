/*
 * Checks, decodes and encodes PNG data, with libpng doing the pixel work and zlib the checksums.
 * readPngSize() is the gate for both checking and decoding: it proves that the header is there and
 * the sides are in range, and later code relies on that. checkPng() walks the chunks without
 * decompressing them. Decoding runs in two halves, beginDecoding() and then finishDecoding(), and
 * libpng's state must be freed if the second half is not reached.
 */
#include "engine/render/Image.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

namespace engine {

namespace {
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before the shift; as a plain int, a high first byte would
    // be shifted into the sign bit.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Whether PNG allows this bit depth for this colour type.
bool validDepth(int colourType, int depth) {
    switch (colourType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

bool isLetter(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::optional<std::pair<int, int>> readPngSize(const Bytes& data) {
    // Signature, then the IHDR chunk: length(4) "IHDR"(4) width(4) height(4).
    if (data.size() < 24 || std::memcmp(data.data(), kSignature, 8) != 0) return std::nullopt;
    if (std::memcmp(data.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t w = readBigEndian32(data.data() + 16);
    const std::uint32_t h = readBigEndian32(data.data() + 20);
    // The limits are tested while the values are unsigned, so a huge side cannot turn negative in
    // the casts below.
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) return std::nullopt;
    return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

bool checkPng(const Bytes& data, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!readPngSize(data)) return fail("not a PNG, or its dimensions are out of range");
    const std::uint8_t* const p = data.data();
    const std::size_t size = data.size();
    int colourType = 0;
    bool palette = false, imageData = false;
    // at starts past the signature and never exceeds size, because a chunk is stepped over only
    // once it is known to fit; size - at therefore cannot wrap.
    for (std::size_t at = 8; at < size;) {
        // The decoder reads on only to the end of the image data, so once
        // there is some, whatever follows that is no IDAT chunk is not read.
        if (imageData && (size - at < 8 || std::memcmp(p + at + 4, "IDAT", 4) != 0)) return true;
        // A chunk takes 12 bytes besides its body: length, type and CRC, 4 each.
        if (size - at < 12) return fail("the file ends inside a chunk");
        const std::uint32_t length = readBigEndian32(p + at);
        const std::uint8_t* type = p + at + 4;
        // With 40 bytes left, a length of 30 is refused, as only 28 remain for the body.
        if (length > 0x7fffffffu || size - at - 12 < length)
            return fail("the file ends inside a chunk");
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return fail("a chunk has an invalid type");
        const std::string name(reinterpret_cast<const char*>(type), 4);
        const std::uint8_t* body = type + 4;
        // It skips a damaged ancillary chunk; a damaged critical one is fatal.
        const bool critical = type[0] <= 'Z';
        // The CRC covers the type and the body but not the length field, hence length + 4 bytes
        // from type. The stored value follows the body.
        if (critical &&
            crc32(crc32(0, nullptr, 0), type, length + 4) != readBigEndian32(body + length))
            return fail("the " + name + " chunk fails its CRC check");
        // One comparison covers both faults: another chunk in first place, and an IHDR further on.
        if ((at == 8) != (name == "IHDR"))
            return fail("IHDR is not the first chunk, or not the only one");
        if (name == "IHDR") {
            // This has to come before the reads of body[8] to body[12], which need all 13 bytes.
            if (length != 13) return fail("IHDR has the wrong length");
            colourType = body[9];
            if (!validDepth(colourType, body[8]))
                return fail("IHDR gives a colour type and depth PNG does not allow");
            if (body[10] != 0 || body[11] != 0 || body[12] > 1)
                return fail("IHDR names an unknown compression, filter or interlace method");
        } else if (name == "PLTE") {
            if (palette) return fail("PLTE comes twice");
            // Palette entries are 3 bytes each, at most 256 of them. The length matters only for
            // colour type 3, which needs the palette.
            if (colourType == 3 && (length == 0 || length % 3 != 0 || length > 3 * 256))
                return fail("PLTE has the wrong length");
            palette = true;
        } else if (name == "IDAT") {
            if (colourType == 3 && !palette) return fail("a palette picture has no PLTE");
            imageData = true;
        } else if (name == "IEND") {
            // Once image data has been seen, the test at the top of the loop returns first, so an
            // IEND that gets here came too early.
            return fail("the file has no image data");
        } else if (critical) {
            return fail("unknown critical chunk " + name);
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    // Reached when the last chunk ends exactly at the end of the file.
    return imageData ? true : fail("the file has no image data");
}

// True when no chunk before the image data says it is longer than what is
// left of the file. The decoding library allocates what a
// chunk says it holds before reading it, so a few bytes could otherwise ask
// it for gigabytes.
namespace {
// Call this only after readPngSize() has accepted the data; with fewer than 8 bytes the
// subtraction would wrap.
bool chunksFitTheFile(const Bytes& data) {
    for (std::size_t at = 8; data.size() - at >= 12;) {
        const std::uint32_t length = readBigEndian32(data.data() + at);
        // Tested before the IDAT check, so the first image data chunk's own length is covered too.
        if (length > data.size() - at - 12) return false;
        if (std::memcmp(data.data() + at + 4, "IDAT", 4) == 0) break;
        at += 12 + static_cast<std::size_t>(length);
    }
    return true;
}
}  // namespace

namespace {

// Reads the PNG's header: false (and `error` says why) when it cannot be decoded.
bool beginDecoding(const Bytes& data, png_image& image, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!readPngSize(data)) return fail("not a PNG, or its dimensions are out of range");
    if (!chunksFitTheFile(data)) return fail("a chunk is longer than the rest of the file");
    // libpng expects a zeroed structure with only the version set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
        return fail(image.message);
    // Set after the header is read, since that call stores the file's own format here. Asking for
    // RGBA makes libpng convert other colour types and depths.
    image.format = PNG_FORMAT_RGBA;
    return true;
}

// Decodes the rest of it into rows `rowStride` bytes apart.
bool finishDecoding(png_image& image, std::uint8_t* pixels, std::size_t rowStride,
                    std::string* error) {
    // A positive stride puts the top row first. No background colour is passed because the alpha
    // channel is kept.
    if (png_image_finish_read(&image, nullptr, pixels, static_cast<png_int_32>(rowStride), nullptr))
        return true;
    std::string why = image.message;
    png_image_free(&image);
    if (error) *error = why;
    return false;
}

}  // namespace

bool decodePngInto(const Bytes& data, Image& out, std::string* error) {
    png_image image;
    if (!beginDecoding(data, image, error)) return false;
    // out is resized before the pixels are decoded, so after a failure it may hold a new size and
    // incomplete pixels; go by the return value.
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return finishDecoding(image, out.rgba.data(), PNG_IMAGE_ROW_STRIDE(image), error);
}

bool decodePngInto(const Bytes& data, std::uint8_t* pixels, std::size_t rowStride, int width,
                   int height, std::string* error) {
    png_image image;
    if (!beginDecoding(data, image, error)) return false;
    if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height ||
        rowStride < static_cast<std::size_t>(width) * 4) {
        // beginDecoding() succeeded, so its libpng state has to be released on this early exit.
        png_image_free(&image);
        if (error) *error = "the picture is not the size its buffer was made for";
        return false;
    }
    return finishDecoding(image, pixels, rowStride, error);
}

std::optional<Image> decodePng(const Bytes& data, std::string* error) {
    Image out;
    if (!decodePngInto(data, out, error)) return std::nullopt;
    return out;
}

Image solidImage(int width, int height, Color4B colour) {
    Image img;
    // A negative side counts as 0, which gives an empty buffer and skips the loop.
    img.width = width > 0 ? width : 0;
    img.height = height > 0 ? height : 0;
    img.rgba.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = colour.r;
        img.rgba[i + 1] = colour.g;
        img.rgba[i + 2] = colour.b;
        img.rgba[i + 3] = colour.a;
    }
    return img;
}

// Expects rgba to hold width x height x 4 bytes. Returns empty bytes when libpng fails.
Bytes encodePng(const Image& img) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(img.width);
    image.height = static_cast<png_uint_32>(img.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no output buffer this call only works out the size needed; the second one writes. A row
    // stride of 0 means rows packed without gaps.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, img.rgba.data(), 0, nullptr)) {
        return {};
    }
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, img.rgba.data(), 0, nullptr)) {
        return {};
    }
    out.resize(size);
    return out;
}

}  // namespace engine
