#pragma once

#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {

// The root of one screen. Its content size is the design resolution.
class Scene : public Node {
  public:
    static Scene* create();
    Scene();
    const char* typeName() const override { return "Scene"; }
    // The class name of the scene's main layer, for logs ("MainScene").
    const char* layerClassName() const;
};

// A full-screen node that scene classes derive from. init() is the layer's
// set-up; the touch and key handlers are what a scene's listeners call.
class Layer : public Node {
  public:
    static Layer* create();
    Layer();
    const char* typeName() const override { return "Layer"; }

    virtual bool init();

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onKeyReleased(KeyCode code, Event* event);
};

}  // namespace engine
