/*
 * Configures the display, starts the main scene, and stops or restarts the director's animation as
 * the app leaves and regains the foreground. The context attributes are to be set before
 * launching, since the platform reads them when it creates its surface.
 */
#include "app/AppDelegate.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/runner/Director.h"
#include "scenes/menus/MainScene.h"

using namespace engine;

void AppDelegate::initGLContextAttrs() {
    // Red, green, blue, alpha, depth, stencil.
    setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::current();
    GLView* view = director->getOpenGLView();
    // A view already set on the director is kept, and one is created at the surface size only when
    // there is none.
    if (!view) {
        view = GLView::create("Glintwick", director->getSurfaceSize());
        director->setOpenGLView(view);
    }
    director->setAnimationInterval(1.0 / 60.0);
    // The engine draws orthographically and has no frame-rate display.
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
    director->runWithScene(MainScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::current()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::current()->startAnimation();
}

namespace glintwick {

AppDelegate& nativeStartup() {
    static std::unique_ptr<AppDelegate> app;
    if (Director* d = Director::current())
        d->log().system(LogPriority::Debug, "main", "Glintwick native library started");
    // Later calls return this same object, though each call made while a director exists logs the
    // line again.
    if (!app) app = std::make_unique<AppDelegate>();
    return *app;
}

}  // namespace glintwick
