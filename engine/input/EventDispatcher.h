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
    // Ends every claimed touch (a scene change or a transition start): each
    // claimer whose node still runs hears it cancelled.
    void cancelAllClaims();
    std::size_t activeTouchCount() const { return touches_.size(); }

  private:
    struct Claim {
        Touch touch;
        std::vector<Ref<TouchListener>> listeners;
    };
    template <class L>
    static std::vector<Ref<L>> listenersInTouchOrder(Node* root);
    // Sends `phase` (moved, ended or cancelled) to the claimers of `claim`.
    static void deliver(Claim& claim, TouchPhase phase);
    bool holdsATouch(const TouchListener* listener) const;
    std::map<int, Claim> touches_;
};

}  // namespace engine
