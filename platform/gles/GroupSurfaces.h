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
// said once.
class GroupSurfaces {
  public:
    struct Surface {
        GLuint framebuffer = 0;
        GLuint texture = 0;
        int width = 0;
        int height = 0;
        bool broken = false;
    };

    explicit GroupSurfaces(engine::LogSink* log) : log_(log) {}
    GroupSurfaces(const GroupSurfaces&) = delete;
    GroupSurfaces& operator=(const GroupSurfaces&) = delete;

    // The surface for a group at this depth, made (or remade at a new size)
    // as needed; `broken` when it cannot be drawn into.
    const Surface& at(std::size_t depth, int width, int height);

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
