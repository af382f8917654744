#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

namespace engine {
class LogSink;
}

namespace gles {

// The offscreen framebuffers that layer groups are drawn into, one per depth
// of nesting, each the size of the screen. Where the driver cannot make one,
// the group draws straight into its parent (without its fade), and that is
// said once. Surfaces that no group has used for a while are deleted (a screen
// with no fading group holds none).
class GroupSurfaces {
  public:
    struct Surface {
        GLuint framebuffer = 0;
        GLuint texture = 0;
        int width = 0;
        int height = 0;
        bool broken = false;
        bool used = false;   // a group drew into it this frame
        int idleFrames = 0;  // frames since a group last drew into it
    };
    // A surface no group has drawn into for this many frames (a second at 60
    // frames a second) is deleted, and made again when next needed.
    static constexpr int kKeepIdleFrames = 60;

    explicit GroupSurfaces(engine::LogSink* log) : log_(log) {}
    GroupSurfaces(const GroupSurfaces&) = delete;
    GroupSurfaces& operator=(const GroupSurfaces&) = delete;

    // The surface for a group at this depth, made (or remade at a new size)
    // as needed; `broken` when it cannot be drawn into.
    const Surface& at(std::size_t depth, int width, int height);

    // One frame is over: deletes the surfaces idle for longer than kKeepIdleFrames.
    void endFrame();

    // The context is gone: surfaces are made again when next needed.
    void forgetGlObjects();
    void deleteGlObjects();
    std::uint64_t bytes() const;

  private:
    void release(Surface& s);

    engine::LogSink* log_;
    std::vector<Surface> surfaces_;
    bool loggedFailure_ = false;
};

}  // namespace gles
