// Every picture a screen draws is made by its set-up (or was made before), so
// the renderer hears of it (Renderer::prefetch) while the screen starts and can
// have it ready before it first shows, not in the frame a room first shows it
// (a tool's spraying look, a stage built mid-room). Played over the whole
// committed tour, every room by touches.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "GameFixture.h"
#include "app/HeadlessPlayer.h"
#include "engine/render/Texture.h"

namespace {

// Passes every call on, noting the frame each picture was made in and the
// first frame of each running scene.
class PictureWatch final : public engine::Renderer {
  public:
    void wrap(engine::Renderer* inner) { inner_ = inner; }
    void render(const engine::DrawList& list, engine::Size design) override {
        ++frame_;
        engine::Scene* scene = engine::Director::current()->getRunningScene();
        if (scene != scene_) {
            scene_ = scene;
            sceneFirstFrame_ = frame_;
        }
        for (const engine::Quad& q : list.quads()) {
            if (!q.texture) continue;
            const auto made = madeIn_.find(q.texture);
            if (made != madeIn_.end() && made->second > sceneFirstFrame_)
                late.insert(q.texture->path());
        }
        ++drawn;
        inner_->render(list, design);
    }
    engine::RenderStats lastFrameStats() const override { return inner_->lastFrameStats(); }
    void prefetch(const engine::Texture& texture) override {
        madeIn_[&texture] = frame_ + 1;  // the frame being made, drawn next
        inner_->prefetch(texture);
    }
    void releaseTexture(const engine::Texture& texture) override {
        madeIn_.erase(&texture);
        inner_->releaseTexture(texture);
    }

    std::set<std::string> late;  // pictures first made after their screen's first frame
    int drawn = 0;

  private:
    engine::Renderer* inner_ = nullptr;
    std::map<const engine::Texture*, int> madeIn_;
    engine::Scene* scene_ = nullptr;
    int frame_ = 0;
    int sceneFirstFrame_ = 0;
};

TEST(PicturesAhead, EveryPictureAScreenDrawsIsMadeByItsSetUp) {
    LoadingScene::sceneNum = 1;
    LoadingScene::currentTime = 12.0f;
    PictureWatch watch;
    glintwick::HeadlessPlayer::PlatformHooks hooks;
    hooks.adjustServices = [&watch](engine::Services& s) {
        watch.wrap(s.renderer);
        s.renderer = &watch;
    };
    std::ostringstream out;
    glintwick::HeadlessPlayer player({GLINTWICK_ASSETS, 1}, out, hooks);
    std::ifstream script(std::string(GLINTWICK_SOURCE_DIR) + "/tests/scripts/tour.txt");
    ASSERT_TRUE(script) << "the committed tour";
    std::ostringstream err;
    ASSERT_EQ(player.run(script, err), 0) << err.str();
    EXPECT_GT(watch.drawn, 8000) << "the whole tour was played";
    std::string late;
    for (const std::string& path : watch.late) late += "\n  " + path;
    EXPECT_TRUE(watch.late.empty()) << "made mid-screen:" << late;
}

}  // namespace
