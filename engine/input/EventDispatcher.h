#pragma once

#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/EventListener.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Delivers touches and keys to the listeners of the running scene in
// scene-graph order: the node drawn on top hears a touch first.
class EventDispatcher {
  public:
    // `location` in design points, `inView` in screen pixels.
    void dispatchTouch(Node* root, TouchPhase phase, int touchId, Vec2 location, Vec2 inView);
    void dispatchKey(Node* root, KeyCode code, bool pressed);
    // Forgets every claimed touch (a scene change or a transition start).
    void cancelAllClaims();
    std::size_t activeTouchCount() const { return touches_.size(); }

  private:
    struct Claim {
        Touch touch;
        std::vector<Ref<TouchListener>> listeners;
    };
    template <class L>
    static std::vector<Ref<L>> listenersInTouchOrder(Node* root);
    std::map<int, Claim> touches_;
};

}  // namespace engine
