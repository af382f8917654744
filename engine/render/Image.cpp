#include "engine/render/Image.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cstring>

namespace engine {

namespace {
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// The filtered rows the decoder expects: `rows` rows of `length` bytes (the
// filter-type byte, then the row's bytes), pass by pass for an interlaced picture.
struct RowRun {
    std::uint64_t rows = 0;
    std::uint64_t length = 0;
};

std::vector<RowRun> rowRuns(std::uint32_t width, std::uint32_t height, int bitsPerPixel,
                            bool interlaced) {
    auto run = [&](std::uint64_t w, std::uint64_t h) {
        return RowRun{h, 1 + (w * static_cast<std::uint64_t>(bitsPerPixel) + 7) / 8};
    };
    if (!interlaced) return {run(width, height)};
    // Adam7: the first column and row of each pass, and its steps.
    constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::vector<RowRun> runs;
    for (const auto& p : kPass) {
        const std::uint64_t x0 = static_cast<std::uint64_t>(p[0]),
                            y0 = static_cast<std::uint64_t>(p[1]);
        const std::uint64_t dx = static_cast<std::uint64_t>(p[2]),
                            dy = static_cast<std::uint64_t>(p[3]);
        const std::uint64_t w = width > x0 ? (width - x0 + dx - 1) / dx : 0;
        const std::uint64_t h = height > y0 ? (height - y0 + dy - 1) / dy : 0;
        if (w > 0 && h > 0) runs.push_back(run(w, h));
    }
    return runs;
}

// Bits per pixel of a valid colour type and depth; 0 for a combination PNG does not allow.
int bitsPerPixel(int colourType, int depth) {
    switch (colourType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 ? depth : 0;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 ? depth : 0;
        case 2:
            return depth == 8 || depth == 16 ? 3 * depth : 0;
        case 4:
            return depth == 8 || depth == 16 ? 2 * depth : 0;
        case 6:
            return depth == 8 || depth == 16 ? 4 * depth : 0;
        default:
            return 0;
    }
}

// Inflates the image data as it arrives and checks the filter type of each
// row the header promises; then reads on to the end of the zlib stream, whose
// checksum the decoder checks too. Nothing is kept but one scratch buffer.
class ImageDataCheck {
  public:
    explicit ImageDataCheck(std::vector<RowRun> runs) : runs_(std::move(runs)) {
        std::memset(&z_, 0, sizeof z_);
        ok_ = inflateInit(&z_) == Z_OK;
        if (!ok_) why_ = "zlib could not start";
        skipEmptyRuns();
    }
    ~ImageDataCheck() { inflateEnd(&z_); }
    ImageDataCheck(const ImageDataCheck&) = delete;
    ImageDataCheck& operator=(const ImageDataCheck&) = delete;

    // False once the data is found damaged.
    bool feed(const std::uint8_t* data, std::size_t size) {
        z_.next_in = const_cast<Bytef*>(data);
        z_.avail_in = static_cast<uInt>(size);
        while (ok_ && !ended_ && z_.avail_in > 0) {
            z_.next_out = scratch_.data();
            z_.avail_out = static_cast<uInt>(scratch_.size());
            const int ret = inflate(&z_, Z_NO_FLUSH);
            rows(scratch_.data(), scratch_.size() - z_.avail_out);
            if (ret == Z_STREAM_END) {
                ended_ = true;
                if (!rowsDone()) return fail("the image data ends before its last row");
            } else if (ret != Z_OK && ret != Z_BUF_ERROR) {
                return fail(std::string("the image data is damaged (") +
                            (z_.msg ? z_.msg : "zlib error") + ")");
            }
        }
        return ok_;
    }
    // The whole stream has been read, every row in it.
    bool ended() const { return ended_; }
    const std::string& why() const { return why_; }

  private:
    bool fail(std::string why) {
        ok_ = false;
        why_ = std::move(why);
        return false;
    }
    bool rowsDone() const { return run_ >= runs_.size(); }
    void skipEmptyRuns() {
        while (run_ < runs_.size() && runs_[run_].rows == 0) ++run_;
    }
    // Walks the inflated bytes row by row; the first byte of each row is its
    // filter type. Bytes beyond the last row are let be, as the decoder does.
    void rows(const std::uint8_t* out, std::size_t n) {
        std::size_t i = 0;
        while (i < n && !rowsDone()) {
            const RowRun& r = runs_[run_];
            if (pos_ == 0 && out[i] > 4) {
                fail("a row has an unknown filter type");
                return;
            }
            const std::uint64_t step = std::min<std::uint64_t>(n - i, r.length - pos_);
            i += static_cast<std::size_t>(step);
            pos_ += step;
            if (pos_ == r.length) {
                pos_ = 0;
                if (++row_ == r.rows) {
                    row_ = 0;
                    ++run_;
                    skipEmptyRuns();
                }
            }
        }
    }

    std::vector<RowRun> runs_;
    std::size_t run_ = 0;
    std::uint64_t row_ = 0, pos_ = 0;
    z_stream z_;
    std::array<std::uint8_t, 16384> scratch_{};
    bool ok_ = true;
    bool ended_ = false;
    std::string why_;
};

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
    std::optional<ImageDataCheck> image;
    int colourType = 0;
    bool palette = false, inImageData = false;
    // The decoder reads chunks up to the one in which the image data's stream
    // ends, and nothing after it.
    for (std::size_t at = 8;;) {
        if (size - at < 12) return fail("the file ends before its image data does");
        const std::uint32_t length = readBigEndian32(p + at);
        const std::uint8_t* type = p + at + 4;
        if (length > 0x7fffffffu || size - at - 12 < length)
            return fail("the file ends before its image data does");
        if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return fail("a chunk has an invalid type");
        const std::string name(reinterpret_cast<const char*>(type), 4);
        const std::uint8_t* body = type + 4;
        const bool critical = type[0] <= 'Z';
        // A damaged ancillary chunk is skipped by the decoder; a damaged critical one is fatal.
        if (critical &&
            crc32(crc32(0, nullptr, 0), type, length + 4) != readBigEndian32(body + length))
            return fail("the " + name + " chunk fails its CRC check");
        if ((at == 8) != (name == "IHDR"))
            return fail("IHDR is not the first chunk, or not the only one");
        if (inImageData && name != "IDAT")
            return fail("the image data stops before its stream ends");
        if (name == "IHDR") {
            if (length != 13) return fail("IHDR has the wrong length");
            const int depth = body[8];
            colourType = body[9];
            const int bits = bitsPerPixel(colourType, depth);
            if (bits == 0) return fail("IHDR gives a colour type and depth PNG does not allow");
            if (body[10] != 0 || body[11] != 0 || body[12] > 1)
                return fail("IHDR names an unknown compression, filter or interlace method");
            image.emplace(
                rowRuns(readBigEndian32(body), readBigEndian32(body + 4), bits, body[12] == 1));
        } else if (name == "PLTE") {
            if (palette) return fail("PLTE comes twice");
            if (colourType == 3 && (length == 0 || length % 3 != 0 || length > 3 * 256))
                return fail("PLTE has the wrong length");
            palette = true;
        } else if (name == "IDAT") {
            if (colourType == 3 && !palette) return fail("a palette picture has no PLTE");
            inImageData = true;
            if (!image->feed(body, length)) return fail(image->why());
            if (image->ended()) return true;
        } else if (name == "IEND") {
            return fail("the file has no image data");
        } else if (critical) {
            return fail("unknown critical chunk " + name);
        }
        at += 12 + static_cast<std::size_t>(length);
    }
}

// True when no chunk before the image data says it is longer than what is
// left of the file. The decoding library allocates what a
// chunk says it holds before reading it, so a few bytes could otherwise ask
// it for gigabytes.
namespace {
bool chunksFitTheFile(const Bytes& data) {
    for (std::size_t at = 8; data.size() - at >= 12;) {
        const std::uint32_t length = readBigEndian32(data.data() + at);
        if (length > data.size() - at - 12) return false;
        if (std::memcmp(data.data() + at + 4, "IDAT", 4) == 0) break;
        at += 12 + static_cast<std::size_t>(length);
    }
    return true;
}
}  // namespace

std::optional<Image> decodePng(const Bytes& data, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Image> {
        if (error) *error = why;
        return std::nullopt;
    };
    const auto size = readPngSize(data);
    if (!size) return fail("not a PNG, or its dimensions are out of range");
    if (!chunksFitTheFile(data)) return fail("a chunk is longer than the rest of the file");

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
