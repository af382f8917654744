// The game's application object for the Android native library.
#include "app/AppDelegate.h"
#include "platform/android/GameLibrary.h"

std::unique_ptr<engine::Application> glintwickCreateApplication() {
    return std::make_unique<AppDelegate>();
}
