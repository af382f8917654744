#pragma once

#include <vector>

#include "host/jni/JniHostBridge.h"

namespace androidglue {

// The host activity's Java classes, under the names the game calls them by.
inline std::vector<jnihost::HostClass> hostClasses() {
    return {
        {"AppActivity", "org/quillmoor/glintwick/AppActivity"},
        {"EngineActivity", "org/quillmoor/engine/EngineActivity"},
    };
}

}  // namespace androidglue
