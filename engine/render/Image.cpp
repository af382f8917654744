#include "engine/render/Image.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

namespace engine {

namespace {
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}
}  // namespace

std::optional<std::pair<int, int>> readPngSize(const Bytes& data) {
    // Signature, then the IHDR chunk: length(4) "IHDR"(4) width(4) height(4).
    if (data.size() < 24 || std::memcmp(data.data(), kSignature, 8) != 0) return std::nullopt;
    if (std::memcmp(data.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t w = readBigEndian32(data.data() + 16);
    const std::uint32_t h = readBigEndian32(data.data() + 20);
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) return std::nullopt;
    return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

std::string checkPngChunks(const Bytes& data) {
    if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0) return "no PNG signature";
    std::size_t at = 8;
    bool imageData = false;
    while (true) {
        if (data.size() - at < 12) return "cut short";
        const std::uint32_t length = readBigEndian32(data.data() + at);
        const std::uint8_t* type = data.data() + at + 4;
        if (length > data.size() - at - 12) return "cut short";
        const std::uint32_t stored = readBigEndian32(type + 4 + length);
        const auto computed =
            static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), type, length + 4));
        if (stored != computed) return "a chunk's checksum is wrong";
        imageData = imageData || std::memcmp(type, "IDAT", 4) == 0;
        at += 12 + length;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    if (!imageData) return "no image data";
    return {};
}

std::optional<Image> decodePng(const Bytes& data, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Image> {
        if (error) *error = why;
        return std::nullopt;
    };
    const auto size = readPngSize(data);
    if (!size) return fail("not a PNG, or its dimensions are out of range");

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        return fail(image.message);
    }
    image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        if (error) *error = why;
        return std::nullopt;
    }
    return out;
}

Image solidImage(int width, int height, Color4B colour) {
    Image img;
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

Bytes encodePng(const Image& img) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(img.width);
    image.height = static_cast<png_uint_32>(img.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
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
