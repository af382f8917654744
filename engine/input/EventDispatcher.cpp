#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

template <class L>
std::vector<Ref<L>> EventDispatcher::listenersInTouchOrder(Node* root) {
    // One group per node, in drawing order; a node drawn later is on top and
    // hears first, while the listeners of one node keep the order they were added.
    std::vector<std::vector<Ref<L>>> groups;
    if (root) {
        root->forEachInDrawOrder([&groups](Node& n) {
            if (!n.isRunning()) return;
            std::vector<Ref<L>> group;
            for (const auto& l : n.eventListeners())
                if (auto* typed = dynamic_cast<L*>(l.get()); typed && typed->isEnabled())
                    group.emplace_back(typed);
            if (!group.empty()) groups.push_back(std::move(group));
        });
    }
    std::vector<Ref<L>> ordered;
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        ordered.insert(ordered.end(), g->begin(), g->end());
    return ordered;
}

void EventDispatcher::dispatchTouch(Node* root, TouchPhase phase, int touchId, Vec2 location,
                                    Vec2 inView) {
    if (phase == TouchPhase::Began) {
        // A finger the platform reports down again (an end it never sent):
        // the touch it began before is over, and its claimers hear so.
        if (auto old = touches_.find(touchId); old != touches_.end()) {
            Claim stale = std::move(old->second);
            touches_.erase(old);
            deliver(stale, TouchPhase::Cancelled);
        }
        Claim claim;
        claim.touch.id_ = touchId;
        claim.touch.location_ = claim.touch.previous_ = claim.touch.start_ = location;
        claim.touch.inView_ = inView;
        Event event;
        for (auto& l : listenersInTouchOrder<TouchListener>(root)) {
            if (!l->node() || !l->node()->isRunning() || !l->onTouchBegan) continue;
            if (l->isOneFingerAtATime() && holdsATouch(l.get())) continue;
            if (l->onTouchBegan(&claim.touch, &event)) {
                claim.listeners.push_back(l);
                if (l->isSwallowTouches()) break;
            }
            if (event.isStopped()) break;
        }
        // A began handler may have cancelled every claim or begun another
        // touch; this one is recorded afresh either way.
        if (!claim.listeners.empty()) {
            if (auto again = touches_.find(touchId); again != touches_.end()) {
                Claim stale = std::move(again->second);
                touches_.erase(again);
                deliver(stale, TouchPhase::Cancelled);
            }
            touches_[touchId] = std::move(claim);
        }
        return;
    }

    auto it = touches_.find(touchId);
    if (it == touches_.end()) return;
    // Work on a copy: a handler may replace the scene or cancel every claim.
    Claim claim = it->second;
    if (phase != TouchPhase::Moved) touches_.erase(it);
    claim.touch.previous_ = claim.touch.location_;
    claim.touch.location_ = location;
    claim.touch.inView_ = inView;
    if (phase == TouchPhase::Moved) {
        if (auto again = touches_.find(touchId); again != touches_.end())
            again->second.touch = claim.touch;
    }
    deliver(claim, phase);
}

void EventDispatcher::deliver(Claim& claim, TouchPhase phase) {
    Event event;
    for (auto& l : claim.listeners) {
        if (!l->node() || !l->node()->isRunning()) continue;
        const auto& fn = phase == TouchPhase::Moved   ? l->onTouchMoved
                         : phase == TouchPhase::Ended ? l->onTouchEnded
                                                      : l->onTouchCancelled;
        if (fn) fn(&claim.touch, &event);
        if (event.isStopped()) break;
    }
}

bool EventDispatcher::holdsATouch(const TouchListener* listener) const {
    for (const auto& [id, claim] : touches_)
        for (const auto& l : claim.listeners)
            if (l.get() == listener) return true;
    return false;
}

void EventDispatcher::dispatchKey(Node* root, KeyCode code, bool pressed) {
    Event event;
    for (auto& l : listenersInTouchOrder<KeyListener>(root)) {
        if (!l->node() || !l->node()->isRunning()) continue;
        const auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(code, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::cancelAllClaims() {
    // Handlers may begin or cancel touches while they hear this; they see an
    // empty table, and whatever they claim meanwhile is kept.
    std::map<int, Claim> ending;
    ending.swap(touches_);
    for (auto& [id, claim] : ending) deliver(claim, TouchPhase::Cancelled);
}

}  // namespace engine
