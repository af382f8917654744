/*
 * Keeps the scene tree and runs what is attached to it. Parents own children through counted
 * references, while the links back, from child to parent and from listener to node, are bare
 * pointers cleared on removal or destruction. A node with actions, timers or an update request
 * registers with the Scheduler once it is running, and leaves it on exit. Actions and timers
 * stopped during their own step are only marked, then swept when the step ends, so the loops by
 * index stay valid. Transforms and child order are worked out when next needed, guided by dirty
 * flags.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/input/EventListener.h"
#include "engine/runner/Scheduler.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

namespace {
std::size_t gLiveNodes = 0;
// Counts insertions and z-order changes across the whole process, to order siblings of equal z.
std::uint64_t gArrival = 0;
}  // namespace

std::size_t Node::liveCount() {
    return gLiveNodes;
}

Node* Node::create() {
    return makeAutoreleased<Node>();
}

Node::Node() {
    ++gLiveNodes;
}

// Children, actions and listeners may be held elsewhere and outlive the node, so their links to it
// are cut here.
Node::~Node() {
    if (inScheduler_) Scheduler::unregisterNode(this);
    for (auto& child : children_) child->parent_ = nullptr;
    for (auto& action : actions_) action->detach();
    for (auto& listener : listeners_) listener->node_ = nullptr;
    --gLiveNodes;
}

// --- transform ---------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
    markTransformDirty();
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    markTransformDirty();
}
void Node::setScale(float s) {
    setScale(s, s);
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}
void Node::setScaleX(float sx) {
    setScale(sx, scaleY_);
}
void Node::setScaleY(float sy) {
    setScale(scaleX_, sy);
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
    markTransformDirty();
}

// Builds the matrix so that the anchor lands on position_. With position (100, 50), anchor (0.5,
// 0.5), size 40 by 20, scale 2 and no rotation, ax is -20 and ay is -10, so tx is 100 - 40 = 60
// and ty is 50 - 20 = 30: the box covers 60 to 140 across and 30 to 70 up.
void Node::updateTransform() const {
    const float rad = degreesToRadians(rotation_);
    const float cs = std::cos(rad);
    const float sn = std::sin(rad);
    Affine t;
    // Clockwise rotation in a y-up space.
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    const float ax = -anchor_.x * contentSize_.width;
    const float ay = -anchor_.y * contentSize_.height;
    t.tx = position_.x + t.a * ax + t.c * ay;
    t.ty = position_.y + t.b * ax + t.d * ay;
    transform_ = t;
    transformDirty_ = false;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each parent's matrix goes on the left, so the node's own is applied first. The product is
    // not cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// --- tree ----------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZ_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child == this || child->parent_) return;  // a node has one parent
    child->localZ_ = localZOrder;
    child->tag_ = tag;
    child->arrival_ = ++gArrival;
    child->parent_ = this;
    children_.emplace_back(child);
    childrenDirty_ = true;
    // Entered last, when the parent link and the list entry are in place. Under a stopped parent
    // the child waits for that parent's onEnter.
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // The list may hold the last other reference, so this one keeps the child alive until the
    // function ends.
    Ref<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // Searched for only now, because onExit and cleanup can run overrides that change the list.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const Ref<Node>& c) { return c.get() == child; });
    if (it != children_.end()) children_.erase(it);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    // The list is emptied first, so overrides called below cannot disturb the loop, and children
    // they add to this node are kept.
    std::vector<Ref<Node>> old;
    old.swap(children_);
    for (auto& child : old) {
        if (child->running_) child->onExit();
        child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(
        children_.begin(), children_.end(), [](const Ref<Node>& l, const Ref<Node>& r) {
            return l->localZ_ != r->localZ_ ? l->localZ_ < r->localZ_ : l->arrival_ < r->arrival_;
        });
    childrenDirty_ = false;
}

const std::vector<Ref<Node>>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// Looks at direct children only; when tags repeat, the one first in drawing order is returned.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : getChildren())
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    localZ_ = z;
    // A fresh arrival number puts the node last among siblings of the same z, even if z did not
    // change: with A before B, both at 0, setting A to 0 again moves it after B.
    arrival_ = ++gArrival;
    if (parent_) parent_->childrenDirty_ = true;
}

// --- actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actions_.emplace_back(action);
    action->startWithTarget(this);
    registerWithScheduler();
    return action;
}

void Node::stopAllActions() {
    for (auto& a : actions_) a->detach();
    // The list must not shrink while stepActions walks it by index; in that case the detached
    // entries are swept when the step ends.
    if (!steppingActions_) actions_.clear();
}

void Node::stopAction(Action* action) {
    for (auto& a : actions_)
        if (a.get() == action) a->detach();
    if (!steppingActions_)
        std::erase_if(actions_, [](const Ref<Action>& a) { return !a->isAttached(); });
}

std::size_t Node::getNumberOfRunningActions() const {
    return static_cast<std::size_t>(std::count_if(
        actions_.begin(), actions_.end(), [](const Ref<Action>& a) { return a->isAttached(); }));
}

void Node::stepActions(float dt) {
    steppingActions_ = true;
    // Only the first n entries are visited, so an action added during this step waits for the next
    // one.
    const std::size_t n = actions_.size();
    for (std::size_t i = 0; i < n && i < actions_.size(); ++i) {
        // A step may add actions and so move the vector's storage; a counted reference of its own
        // stays valid and keeps the action alive.
        Ref<Action> action = actions_[i];
        if (!action->isAttached()) continue;
        action->step(dt);
        if (action->isAttached() && action->isDone()) action->detach();
    }
    steppingActions_ = false;
    std::erase_if(actions_, [](const Ref<Action>& a) { return !a->isAttached(); });
}

// --- timers ----------------------------------------------------------------------

void Node::schedule(std::function<void(float)> callback, float interval, std::string key) {
    // A timer callback may reschedule its own key. The old entry is then only marked dead, and
    // stays in place until stepTimers sweeps the list.
    for (auto& t : timers_)
        if (t.key == key) t.dead = true;
    if (!steppingTimers_) std::erase_if(timers_, [](const NodeTimer& t) { return t.dead; });
    // A negative interval becomes 0, which means firing on every step.
    timers_.push_back({std::move(key), std::move(callback), std::max(0.0f, interval), 0, 0, false});
    registerWithScheduler();
}

void Node::unschedule(const std::string& key) {
    for (auto& t : timers_)
        if (t.key == key) t.dead = true;
    if (!steppingTimers_) std::erase_if(timers_, [](const NodeTimer& t) { return t.dead; });
}

void Node::unscheduleAllCallbacks() {
    for (auto& t : timers_) t.dead = true;
    if (!steppingTimers_) timers_.clear();
    updateScheduled_ = false;
}

void Node::scheduleUpdate() {
    updateScheduled_ = true;
    registerWithScheduler();
}

void Node::unscheduleUpdate() {
    updateScheduled_ = false;
}

void Node::update(float) {}

std::size_t Node::getNumberOfTimers() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const NodeTimer& t) { return !t.dead; }));
}

void Node::stepTimers(float dt) {
    // This runs before n is read, so a timer scheduled by update is already credited with this
    // frame's dt, whereas one scheduled by a timer callback starts with the next step.
    if (updateScheduled_) update(dt);
    steppingTimers_ = true;
    // Timers are held by value in a vector that callbacks may grow, so each
    // firing copies its callback and re-reads the timer by index.
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n && i < timers_.size(); ++i) {
        if (timers_[i].dead) continue;
        // Elapsed time is never reset; it is compared with multiples of the interval, so leftovers
        // carry over. With interval 0.25 and steps of 0.6, the first step fires twice (0.25, 0.5)
        // and the second, at 1.2, fires twice more (0.75, 1.0).
        timers_[i].elapsed += static_cast<double>(dt);
        if (timers_[i].interval <= 0) {
            auto callback = timers_[i].callback;
            ++timers_[i].fired;
            callback(dt);
            continue;
        }
        // Fire once for every whole interval that has passed since scheduling;
        // the small slack absorbs the rounding of summed frame deltas.
        while (i < timers_.size() && !timers_[i].dead &&
               static_cast<double>(timers_[i].fired + 1) *
                       static_cast<double>(timers_[i].interval) <=
                   timers_[i].elapsed + 1e-9) {
            // Counted before the call, since the callback may grow the vector and move the timer.
            ++timers_[i].fired;
            auto callback = timers_[i].callback;
            const float interval = timers_[i].interval;
            callback(interval);
        }
    }
    steppingTimers_ = false;
    std::erase_if(timers_, [](const NodeTimer& t) { return t.dead; });
}

bool Node::hasScheduledWork() const {
    return !actions_.empty() || !timers_.empty() || updateScheduled_;
}

void Node::registerWithScheduler() {
    // A stopped node keeps its actions and timers without stepping them; onEnter calls this again
    // when it starts.
    if (running_ && !inScheduler_) Scheduler::registerNode(this);
}

// --- events ----------------------------------------------------------------------

void Node::addEventListener(EventListener* listener) {
    // A listener serves one node at a time, so one that is already bound is ignored.
    if (!listener || listener->node_) return;
    listener->node_ = this;
    listeners_.emplace_back(listener);
}

// The back pointer is cleared before the erase, which may destroy the listener. If it is held
// elsewhere it can then be added to a node again.
void Node::removeEventListener(EventListener* listener) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [listener](const Ref<EventListener>& l) { return l.get() == listener; });
    if (it == listeners_.end()) return;
    (*it)->node_ = nullptr;
    listeners_.erase(it);
}

void Node::removeAllEventListeners() {
    for (auto& l : listeners_) l->node_ = nullptr;
    listeners_.clear();
}

// --- life cycle --------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are visited, so a child added meanwhile by an override enters
    // through addChild, and the running_ test below passes over it.
    running_ = true;
    if (hasScheduledWork()) registerWithScheduler();
    for (std::size_t i = 0; i < getChildren().size(); ++i) {
        Ref<Node> child = children_[i];
        if (!child->running_) child->onEnter();
    }
}

void Node::onExit() {
    // Children exit first, while this node still counts as running.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Ref<Node> child = children_[i];
        if (child->running_) child->onExit();
    }
    running_ = false;
    if (inScheduler_) Scheduler::unregisterNode(this);
}

// Event listeners are not touched here and stay bound to their nodes.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (auto& child : children_) child->cleanup();
}

// --- drawing -------------------------------------------------------------------------

void Node::visit(RenderContext& ctx, const Affine& parentToWorld, std::uint8_t parentOpacity) {
    if (!visible_) return;
    const Affine toWorld = parentToWorld * getNodeToParentTransform();
    // Opacities multiply as fractions of 255, rounded down: 128 under a parent value of 200 gives
    // 25600 / 255, or 100. The children receive 100 if this node cascades, and otherwise the 200
    // it was given.
    const auto displayed = static_cast<std::uint8_t>(opacity_ * parentOpacity / 255);
    const std::uint8_t passDown = cascadeOpacity_ ? displayed : parentOpacity;
    if (childrenDirty_) sortChildren();
    const auto& kids = children_;
    std::size_t i = 0;
    // Children with a negative z are drawn behind the node and the rest over it; the index carries
    // on from one loop to the next, which relies on the sort above.
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) kids[i]->visit(ctx, toWorld, passDown);
    draw(ctx, toWorld, displayed);
    for (; i < kids.size(); ++i) kids[i]->visit(ctx, toWorld, passDown);
}

void Node::draw(RenderContext&, const Affine&, std::uint8_t) {}

void Node::forEachInDrawOrder(const std::function<void(Node&)>& fn) {
    // Hidden nodes are passed to fn too, unlike in visit. This reference and those in the copied
    // list keep the nodes alive if fn removes them.
    Ref<Node> keep(this);
    const auto kids = getChildren();  // a copy: fn may change the tree
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) kids[i]->forEachInDrawOrder(fn);
    fn(*this);
    for (; i < kids.size(); ++i) kids[i]->forEachInDrawOrder(fn);
}

}  // namespace engine
