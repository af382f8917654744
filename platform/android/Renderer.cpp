#include "platform/android/Renderer.h"

namespace androidglue {

namespace {

// Draws nothing yet: stands in until the GLES renderer is linked in here.
class NullRenderer final : public engine::Renderer {
  public:
    void render(const engine::DrawList& list, engine::Size) override {
        stats_.drawCalls = 0;
        stats_.quads = static_cast<std::uint32_t>(list.quads().size());
    }
    engine::RenderStats lastFrameStats() const override { return stats_; }

  private:
    engine::RenderStats stats_;
};

}  // namespace

std::unique_ptr<engine::Renderer> createRenderer() {
    return std::make_unique<NullRenderer>();
}

}  // namespace androidglue
