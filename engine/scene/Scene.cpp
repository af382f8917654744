/*
 * Gives scenes and layers a content size taken from the current Director, or 960 by 640 when there
 * is none, and supplies handlers that do nothing until a layer overrides them.
 */
#include "engine/scene/Scene.h"

#include "engine/runner/Director.h"

namespace engine {

namespace {
Size designSize() {
    Director* d = Director::current();
    return d ? d->getWinSize() : Size{960, 640};
}
}  // namespace

Scene* Scene::create() {
    return makeAutoreleased<Scene>();
}

Scene::Scene() {
    setContentSize(designSize());
}

const char* Scene::layerClassName() const {
    // The first child in drawing order that is a Layer, or derives from it, gives the name.
    for (const auto& c : getChildren())
        if (dynamic_cast<Layer*>(c.get())) return c->typeName();
    return typeName();
}

Layer* Layer::create() {
    auto* l = makeAutoreleased<Layer>();
    l->init();
    return l;
}

Layer::Layer() {
    setContentSize(designSize());
}

bool Layer::init() {
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*) {
    return false;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

}  // namespace engine
