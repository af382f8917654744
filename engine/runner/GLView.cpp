/*
 * Maps points between the screen's top-left origin and the design's bottom-left origin, scaling
 * each axis separately.
 */
#include "engine/runner/GLView.h"

namespace engine {

GLView* GLView::create(const std::string& name, Size frameSize) {
    return makeAutoreleased<GLView>(name, frameSize);
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    // A non-positive size keeps the old one; the policy is stored regardless.
    if (w > 0 && h > 0) design_ = {w, h};
    policy_ = policy;
}

Vec2 GLView::screenToDesign(Vec2 screen) const {
    if (frame_.width <= 0 || frame_.height <= 0) return {};
    // With a 1920 x 1280 frame and 960 x 640 design, screen (960, 320) gives (480, 480).
    return {screen.x * design_.width / frame_.width,
            (frame_.height - screen.y) * design_.height / frame_.height};
}

Vec2 GLView::designToScreen(Vec2 design) const {
    if (design_.width <= 0 || design_.height <= 0) return {};
    return {design.x * frame_.width / design_.width,
            frame_.height - design.y * frame_.height / design_.height};
}

}  // namespace engine
