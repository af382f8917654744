// The application the native-library tests run in place of the game. It
// launches like the game (a "Glintwick" view, 960 x 640 exact fit, 1/60 s, 2D
// projection) and runs one scene that reports what it hears to the host
// stand-in's testProbe method: touches in design points, key presses, the game
// time on the space key. The back key asks the host for its exit dialogue.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/host/HostBridge.h"
#include "engine/runner/Director.h"
#include "engine/scene/Scene.h"
#include "platform/android/GameLibrary.h"

namespace {

using engine::Director;

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

void report(const std::string& text) {
    Director::current()->host().callStaticVoidWithString("AppActivity", "testProbe",
                                                         "(Ljava/lang/String;)V", text);
}

void reportTouch(const char* phase, const engine::Touch* touch) {
    const engine::Vec2 at = touch->getLocation();
    report(format("%s %d %.2f %.2f", phase, touch->id(), static_cast<double>(at.x),
                  static_cast<double>(at.y)));
}

class ProbeLayer final : public engine::Layer {
  public:
    static engine::Scene* createScene() {
        auto* scene = engine::Scene::create();
        auto* layer = engine::makeAutoreleased<ProbeLayer>();
        layer->init();
        scene->addChild(layer);
        return scene;
    }

    const char* typeName() const override { return "ProbeLayer"; }

    bool init() override {
        auto* touches = engine::TouchListener::create();
        touches->onTouchBegan = [](engine::Touch* t, engine::Event*) {
            reportTouch("began", t);
            return true;
        };
        touches->onTouchMoved = [](engine::Touch* t, engine::Event*) { reportTouch("moved", t); };
        touches->onTouchEnded = [](engine::Touch* t, engine::Event*) { reportTouch("ended", t); };
        touches->onTouchCancelled = [](engine::Touch* t, engine::Event*) {
            reportTouch("cancelled", t);
        };
        addEventListener(touches);

        auto* keys = engine::KeyListener::create();
        keys->onKeyPressed = [](engine::KeyCode code, engine::Event*) {
            report(format("pressed %d", static_cast<int>(code)));
        };
        keys->onKeyReleased = [](engine::KeyCode code, engine::Event*) {
            Director* director = Director::current();
            if (code == engine::KeyCode::Back)
                director->host().callStaticVoid("AppActivity", "showExitDialogue", "()V");
            else if (code == engine::KeyCode::Space)
                report(format("time %.4f", director->totalTime()));
            else
                report(format("released %d", static_cast<int>(code)));
        };
        addEventListener(keys);
        return true;
    }
};

class TestApplication final : public engine::Application {
  public:
    void initGLContextAttrs() override { setGLContextAttrs({5, 6, 5, 0, 16, 8}); }

    bool applicationDidFinishLaunching() override {
        Director* director = Director::current();
        // Made by name only, as the game does: the screen size is the library's business.
        if (!director->getOpenGLView())
            director->setOpenGLView(engine::GLView::create("Glintwick"));
        engine::GLView* view = director->getOpenGLView();
        director->setAnimationInterval(1.0 / 60.0);
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::ExactFit);
        director->runWithScene(ProbeLayer::createScene());
        report("launched " + view->name());
        return true;
    }

    void applicationDidEnterBackground() override {
        Director::current()->stopAnimation();
        report("background");
    }

    void applicationWillEnterForeground() override {
        Director::current()->startAnimation();
        report("foreground");
    }
};

}  // namespace

std::unique_ptr<engine::Application> glintwickCreateApplication() {
    return std::make_unique<TestApplication>();
}
