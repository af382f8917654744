#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {
std::vector<Object*>& pending() {
    static std::vector<Object*> objects;
    return objects;
}
}  // namespace

void Object::autorelease() {
    AutoreleasePool::instance().add(this);
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Object* o) {
    o->retain();
    pending().push_back(o);
}

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others; keep
    // draining until the pool is empty.
    while (!pending().empty()) {
        std::vector<Object*> batch;
        batch.swap(pending());
        for (Object* o : batch) o->release();
    }
}

std::size_t AutoreleasePool::size() const {
    return pending().size();
}

}  // namespace engine
