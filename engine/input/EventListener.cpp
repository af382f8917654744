/*
 * Creates listeners already parked in the autorelease pool; a caller keeps one by retaining it.
 */
#include "engine/input/EventListener.h"

namespace engine {

TouchListener* TouchListener::create() {
    return makeAutoreleased<TouchListener>();
}

KeyListener* KeyListener::create() {
    return makeAutoreleased<KeyListener>();
}

}  // namespace engine
