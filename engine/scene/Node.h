#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Action;
class DrawList;
class EventListener;
class Scheduler;

// Draw-time state handed down the tree.
struct RenderContext {
    DrawList& list;
};

// A timer bound to a node: calls `callback(interval)` every `interval`
// seconds while the node is running and the scene runner is not paused. A
// timer shorter than a frame catches up, firing once per whole interval passed.
struct NodeTimer {
    std::string key;
    std::function<void(float)> callback;
    float interval = 0;
    double elapsed = 0;       // time credited since scheduling
    std::uint64_t fired = 0;  // firings so far
    bool dead = false;
};

// The scene-graph node: a transform, a z-ordered list of counted children,
// running actions, timers and event listeners.
//
// Transform: a node's content rectangle (0,0)-(w,h) is shifted so the anchor
// point sits at the origin, scaled, rotated clockwise by `rotation` degrees and
// moved to `position` in its parent's space.
class Node : public Object {
  public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;

    // --- transform ---------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }

    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }

    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }

    // --- appearance ----------------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setColor(Color4B c) { color_ = {c.r, c.g, c.b, 255}; }
    Color4B getColor() const { return color_; }
    // When set, children are drawn with this node's opacity multiplied in.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // --- identity ----------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    // Class name shown in dumps and logs.
    virtual const char* typeName() const { return "Node"; }

    // --- tree --------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    // Removing a child stops its actions and timers unless `cleanup` is false.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    // Children sorted by z-order, then order of insertion (the drawing order).
    const std::vector<Ref<Node>>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }

    // --- geometry ------------------------------------------------------------------
    Affine getNodeToParentTransform() const {
        if (transformDirty_) updateTransform();
        return transform_;
    }
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // The content rectangle transformed into the parent's space (axis-aligned hull).
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // --- actions -------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t getNumberOfRunningActions() const;

    // --- timers ----------------------------------------------------------------------
    // Calls `callback` every `interval` seconds (0: every frame). A timer with the
    // same key replaces the earlier one.
    void schedule(std::function<void(float)> callback, float interval, std::string key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    // Calls update(dt) once a frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    std::size_t getNumberOfTimers() const;

    // --- events ------------------------------------------------------------------------
    // Listeners are bound to this node; they hear events only while it runs,
    // in the node's drawing order (the node drawn on top hears first).
    void addEventListener(EventListener* listener);
    void removeEventListener(EventListener* listener);
    void removeAllEventListeners();
    const std::vector<Ref<EventListener>>& eventListeners() const { return listeners_; }

    // --- life cycle --------------------------------------------------------------------
    // A node runs while it belongs to the running scene.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and timers of this node and of its whole subtree.
    virtual void cleanup();

    // --- drawing -------------------------------------------------------------------------
    // Appends this subtree's quads to the draw list in drawing order.
    virtual void visit(RenderContext& ctx, const Affine& parentToWorld, std::uint8_t parentOpacity);
    // Calls fn on every node of the subtree, in drawing order.
    void forEachInDrawOrder(const std::function<void(Node&)>& fn);

    // Nodes alive in the process (a leak check for scene changes).
    static std::size_t liveCount();

  protected:
    virtual void draw(RenderContext& ctx, const Affine& toWorld, std::uint8_t displayedOpacity);

  private:
    friend class Scheduler;
    void sortChildren() const;
    void markTransformDirty() { transformDirty_ = true; }
    void updateTransform() const;
    bool hasScheduledWork() const;
    void registerWithScheduler();
    void stepActions(float dt);
    void stepTimers(float dt);

    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Size contentSize_;
    bool visible_ = true;
    bool running_ = false;
    bool cascadeOpacity_ = false;
    std::uint8_t opacity_ = 255;
    Color4B color_;
    int tag_ = kInvalidTag;
    int localZ_ = 0;
    std::uint64_t arrival_ = 0;
    std::string name_;

    Node* parent_ = nullptr;
    mutable std::vector<Ref<Node>> children_;
    mutable bool childrenDirty_ = false;

    mutable Affine transform_;
    mutable bool transformDirty_ = true;

    std::vector<Ref<Action>> actions_;
    std::vector<NodeTimer> timers_;
    bool updateScheduled_ = false;
    bool steppingActions_ = false;
    bool steppingTimers_ = false;
    bool inScheduler_ = false;
    std::size_t schedulerIndex_ = 0;

    std::vector<Ref<EventListener>> listeners_;
};

}  // namespace engine
