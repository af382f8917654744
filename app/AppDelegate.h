#pragma once

#include "engine/runner/Application.h"

// The game's application object: display settings, the first scene, and the
// app going to the background and back.
class AppDelegate final : public engine::Application {
  public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

namespace glintwick {
// The native entry point's work: one line to the system log under the tag
// "main", then the application object (kept for the life of the process).
AppDelegate& nativeStartup();
}  // namespace glintwick
