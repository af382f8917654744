#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace sdl {

// Draws solid rectangles and text placed in window pixels (origin top-left,
// y down) as untextured quads on the design canvas, for what the platform
// shows over the game: the simulated ads and the debug overlay.
class OverlayPainter {
  public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kAdvance = 6;  // glyph width plus one pixel of spacing

    OverlayPainter(engine::DrawList& list, engine::Size windowPixels, engine::Size design);

    void rect(float x, float y, float w, float h, engine::Color4B color);
    // Text in the built-in 5 x 7 font (upper-case letters, digits and a little
    // punctuation; lower case is shown as upper case), each font pixel `scale`
    // window pixels wide.
    void text(float x, float y, float scale, std::string_view s, engine::Color4B color);
    static float textWidth(std::string_view s, float scale);

    engine::Size windowPixels() const { return window_; }

  private:
    engine::DrawList& list_;
    engine::Size window_;
    engine::Size design_;
};

// The 7 rows of a glyph, top first; bit 4 is the leftmost column. Characters
// the font lacks are shown as '?'.
const std::uint8_t* glyphRows(char c);

// Frame rate, frame time, draw calls, live nodes and texture memory, shown in
// the top-left corner while turned on (F3).
class DebugOverlay {
  public:
    struct Figures {
        std::uint32_t drawCalls = 0;
        std::size_t liveNodes = 0;
        std::uint64_t textureBytes = 0;
    };

    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }

    // One frame ended at `now` (seconds) after `workSeconds` of work on it.
    void frameFinished(double now, double workSeconds);
    double framesPerSecond() const { return fps_; }
    double frameMilliseconds() const { return frameMs_; }

    std::vector<std::string> lines(const Figures& figures) const;
    void paint(OverlayPainter& painter, const Figures& figures) const;

  private:
    bool visible_ = false;
    double windowStart_ = -1;
    int frames_ = 0;
    double work_ = 0;
    double fps_ = 0;
    double frameMs_ = 0;
};

}  // namespace sdl
