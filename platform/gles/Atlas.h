#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Image.h"

namespace gles {

struct PackedRect {
    int x = 0;
    int y = 0;
};

// Places rectangles on a fixed-size page along a skyline (rows grow downwards
// from the top of the page). Each rectangle goes where the box round
// everything placed so far (its sides rounded up to `step`) grows least, so a
// texture that covers only that box stays small; ties go to the place where
// the rectangle's bottom edge ends lowest, then to the least wasted area below it.
class SkylinePacker {
  public:
    SkylinePacker(int width, int height, int step = 1);

    // The top-left corner of a free w x h area, or nullopt when the page has none.
    std::optional<PackedRect> insert(int w, int h);

    int width() const { return width_; }
    int height() const { return height_; }
    // Area handed out so far, in pixels.
    std::uint64_t usedArea() const { return used_; }
    // The box round every rectangle placed so far (from the top-left corner).
    int extentWidth() const { return extentW_; }
    int extentHeight() const { return extentH_; }

  private:
    struct Segment {
        int x, y, w;
    };
    // Lowest top edge for a w-wide rectangle starting at segment i, or -1 when it
    // does not fit; `waste` gets the area left uncovered underneath.
    int fitAt(std::size_t i, int w, int h, std::uint64_t& waste) const;
    void place(std::size_t i, int x, int y, int w, int h);

    int width_;
    int height_;
    int step_;
    int extentW_ = 0;
    int extentH_ = 0;
    std::vector<Segment> skyline_;
    std::uint64_t used_ = 0;
};

// Premultiplies `pixels` straight-alpha RGBA8 pixels where they are.
void premultiplyInPlace(std::uint8_t* rgba, std::size_t pixels);

// Repeats the outermost rows and columns of the `width` x `height` picture
// whose top-left corner is at (x, y) of `page` (RGBA8, `pageWidth` pixels a
// row) `border` pixels outwards, cut at the page's edges.
void repeatEdgesOutwards(std::uint8_t* page, int pageWidth, int pageHeight, int x, int y, int width,
                         int height, int border);

// Whether every one of `pixels` RGBA8 pixels has full alpha.
bool allOpaque(const std::uint8_t* rgba, std::size_t pixels);

}  // namespace gles
