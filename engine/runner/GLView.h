#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class ResolutionPolicy {
    ExactFit,  // design space stretched to the whole screen, each axis on its own
};

// The view the game draws into: a name, the screen (frame) size in pixels and
// the design resolution the scenes are laid out in.
class GLView final : public Object {
  public:
    static GLView* create(const std::string& name, Size frameSize = {960, 640});
    GLView(std::string name, Size frameSize) : name_(std::move(name)), frame_(frameSize) {}

    const std::string& name() const { return name_; }
    void setFrameSize(Size s) { frame_ = s; }
    Size getFrameSize() const { return frame_; }

    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // With exact fit the whole design space is visible.
    Size getVisibleSize() const { return design_; }

    // Screen pixels (origin top-left, y down) to design points (origin
    // bottom-left, y up), and back.
    Vec2 screenToDesign(Vec2 screen) const;
    Vec2 designToScreen(Vec2 design) const;

  private:
    std::string name_;
    Size frame_;
    Size design_{960, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace engine
