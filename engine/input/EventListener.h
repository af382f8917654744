#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Node;

// Key codes delivered to key listeners. The Android back key and the desktop
// Escape key are one code.
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Escape = 6,
    Enter = 35,
    Space = 59,
    F3 = 49,
};

// One finger on the screen, in design points (origin bottom-left, y up).
class Touch {
  public:
    int id() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getLocationInView() const { return inView_; }

  private:
    friend class EventDispatcher;
    int id_ = 0;
    Vec2 location_, previous_, start_, inView_;
};

class Event {
  public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    bool stopped_ = false;
};

// Base of the listeners bound to a node (Node::addEventListener).
class EventListener : public Object {
  public:
    Node* node() const { return node_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

  private:
    friend class Node;
    Node* node_ = nullptr;
    bool enabled_ = true;
};

// Began returns whether the listener claims the touch; moved, ended and
// cancelled reach only listeners that claimed it, and every claimed touch
// ends with exactly one ended or cancelled. A swallowing listener that claims
// a touch hides it from the listeners below. A listener that follows one
// finger at a time is not offered a touch that begins while it holds one.
class TouchListener final : public EventListener {
  public:
    static TouchListener* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }
    void setOneFingerAtATime(bool on) { oneFinger_ = on; }
    bool isOneFingerAtATime() const { return oneFinger_; }

  private:
    bool swallow_ = false;
    bool oneFinger_ = false;
};

class KeyListener final : public EventListener {
  public:
    static KeyListener* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace engine
