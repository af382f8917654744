/*
 * Finds room for rectangles on a page and prepares RGBA8 pixels in place. The packer's record of
 * free space is its skyline: segments from left to right, each giving the row from which its
 * columns are free. insert() asks fitAt() about a start at each segment, keeps the best, and has
 * place() raise the skyline there. Space left under a raised segment is not handed out again. The
 * pixel functions share no state with the packer and work directly on the caller's buffer.
 */
#include "platform/gles/Atlas.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>

namespace gles {

namespace {

// c * a / 255 rounded to the nearest: (x + 127) / 255 for x = c * a, without
// the division (exact for every x up to 255 * 255).
std::uint8_t premultiply(std::uint8_t c, std::uint8_t a) {
    // For c = 200 and a = 128, x is 25600 + 128 = 25728; adding x >> 8 = 100 gives 25828, and the
    // last shift gives 100, as 25600 / 255 = 100.4 does.
    const unsigned x = static_cast<unsigned>(c) * a + 128u;
    return static_cast<std::uint8_t>((x + (x >> 8)) >> 8);
}

}  // namespace

SkylinePacker::SkylinePacker(int width, int height, int step)
    : width_(width), height_(height), step_(std::max(1, step)) {
    // The segments are kept sorted by x, without gaps, and together span the page's width; fitAt()
    // relies on this to stay inside the vector.
    skyline_.push_back({0, 0, width});
}

int SkylinePacker::fitAt(std::size_t i, int w, int h, std::uint64_t& waste) const {
    const int x = skyline_[i].x;
    if (x + w > width_) return -1;
    int top = 0;
    int remaining = w;
    for (std::size_t j = i; remaining > 0; ++j) {
        // The rectangle must clear the highest segment under it. With segments (x, y, w) of (0,
        // 10, 4) and (4, 6, 4), a width of 6 gets top 10 and waste 4 * 0 + 2 * 4 = 8.
        top = std::max(top, skyline_[j].y);
        if (top + h > height_) return -1;
        remaining -= skyline_[j].w;
    }
    waste = 0;
    remaining = w;
    for (std::size_t j = i; remaining > 0; ++j) {
        const int span = std::min(remaining, skyline_[j].w);
        waste += static_cast<std::uint64_t>(span) * static_cast<std::uint64_t>(top - skyline_[j].y);
        remaining -= span;
    }
    return top;
}

std::optional<PackedRect> SkylinePacker::insert(int w, int h) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return std::nullopt;
    // Rounds a side up to a multiple of the step: with step 64, 65 becomes 128. The 64-bit result
    // keeps the product of two sides from overflowing an int.
    const auto rounded = [&](int v) {
        return static_cast<std::uint64_t>((v + step_ - 1) / step_) *
               static_cast<std::uint64_t>(step_);
    };
    std::size_t best = skyline_.size();
    std::uint64_t bestBox = std::numeric_limits<std::uint64_t>::max();
    int bestBottom = std::numeric_limits<int>::max();
    int bestTop = 0;
    std::uint64_t bestWaste = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t i = 0; i < skyline_.size(); ++i) {
        std::uint64_t waste = 0;
        const int top = fitAt(i, w, h, waste);
        if (top < 0) continue;
        const std::uint64_t box =
            rounded(std::max(extentW_, skyline_[i].x + w)) * rounded(std::max(extentH_, top + h));
        const int bottom = top + h;
        // The tuple compares box first, then bottom, then waste. Being strict, it leaves a full
        // tie with the earlier segment, the one further left.
        if (std::tie(box, bottom, waste) < std::tie(bestBox, bestBottom, bestWaste)) {
            best = i;
            bestBox = box;
            bestBottom = bottom;
            bestTop = top;
            bestWaste = waste;
        }
    }
    if (best == skyline_.size()) return std::nullopt;
    const PackedRect r{skyline_[best].x, bestTop};
    place(best, r.x, r.y, w, h);
    used_ += static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    extentW_ = std::max(extentW_, r.x + w);
    extentH_ = std::max(extentH_, r.y + h);
    return r;
}

void SkylinePacker::place(std::size_t i, int x, int y, int w, int h) {
    // Until the loop below has run, the new segment overlaps the old ones. Placing 6 x 5 at (0,
    // 10) over (0, 10, 4) and (4, 6, 4) inserts (0, 15, 6), drops the first and trims the second
    // to (6, 6, 2).
    skyline_.insert(skyline_.begin() + static_cast<std::ptrdiff_t>(i), Segment{x, y + h, w});
    // Trim or drop the segments now under the new one.
    for (std::size_t j = i + 1; j < skyline_.size();) {
        Segment& s = skyline_[j];
        const int coveredTo = x + w;
        if (s.x >= coveredTo) break;
        const int overlap = coveredTo - s.x;
        if (overlap >= s.w) {
            skyline_.erase(skyline_.begin() + static_cast<std::ptrdiff_t>(j));
            continue;
        }
        s.x += overlap;
        s.w -= overlap;
        break;
    }
    // Merge neighbours of equal height.
    for (std::size_t j = 0; j + 1 < skyline_.size();) {
        if (skyline_[j].y == skyline_[j + 1].y) {
            // j stays where it is after a merge, so a third segment of the same height is joined
            // too.
            skyline_[j].w += skyline_[j + 1].w;
            skyline_.erase(skyline_.begin() + static_cast<std::ptrdiff_t>(j + 1));
        } else {
            ++j;
        }
    }
}

bool allOpaque(const std::uint8_t* rgba, std::size_t pixels) {
    // Eight pixels at a time: the AND of their words holds the AND of their
    // alpha bytes in byte 3, whatever the byte order.
    auto alphaOf = [](std::uint32_t word) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &word, 4);
        return bytes[3];
    };
    std::size_t i = 0;
    for (; i + 8 <= pixels; i += 8) {
        std::uint32_t w[8];
        std::memcpy(w, rgba + i * 4, sizeof w);
        if (alphaOf(w[0] & w[1] & w[2] & w[3] & w[4] & w[5] & w[6] & w[7]) != 255) return false;
    }
    // The last pixels, up to seven, are checked singly; no pixels at all count as opaque.
    for (; i < pixels; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}

void premultiplyInPlace(std::uint8_t* rgba, std::size_t pixels) {
    // Fully opaque pictures are left unwritten. Others must pass through here only once, since a
    // second pass would scale their colours again.
    if (allOpaque(rgba, pixels)) return;
    for (std::size_t i = 0; i < pixels; ++i, rgba += 4) {
        const std::uint8_t a = rgba[3];
        if (a == 255) continue;
        rgba[0] = premultiply(rgba[0], a);
        rgba[1] = premultiply(rgba[1], a);
        rgba[2] = premultiply(rgba[2], a);
    }
}

void repeatEdgesOutwards(std::uint8_t* page, int pageWidth, int pageHeight, int x, int y, int width,
                         int height, int border) {
    if (width <= 0 || height <= 0) return;
    const auto stride = static_cast<std::size_t>(pageWidth) * 4;
    auto at = [&](int px, int py) {
        return page + static_cast<std::size_t>(py) * stride + static_cast<std::size_t>(px) * 4;
    };
    // The left and right columns, then the top and bottom rows with their
    // extended corners.
    for (int row = y; row < y + height; ++row) {
        // The picture itself must lie within the page: only the border pixels are checked against
        // its edges.
        const std::uint8_t* first = at(x, row);
        const std::uint8_t* last = at(x + width - 1, row);
        for (int b = 1; b <= border; ++b) {
            if (x - b >= 0) std::memcpy(at(x - b, row), first, 4);
            if (x + width - 1 + b < pageWidth) std::memcpy(at(x + width - 1 + b, row), last, 4);
        }
    }
    // With x = 1, width 10, border 2 and a wide enough page, left is 0 and right is 13, so 13
    // pixels are copied per row.
    const int left = std::max(0, x - border);
    const int right = std::min(pageWidth, x + width + border);
    const auto span = static_cast<std::size_t>(right - left) * 4;
    for (int b = 1; b <= border; ++b) {
        if (y - b >= 0) std::memcpy(at(left, y - b), at(left, y), span);
        if (y + height - 1 + b < pageHeight)
            std::memcpy(at(left, y + height - 1 + b), at(left, y + height - 1), span);
    }
}

}  // namespace gles
