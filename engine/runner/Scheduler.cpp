/*
 * Steps registered nodes through a list of plain pointers that does not own them. Registration and
 * removal are static and act on the current scheduler, the one built last; its destructor puts the
 * previous one back. A removed node leaves a null slot, so indexes stay valid while a tick walks
 * the list, and the tick closes the holes at its end.
 */
#include "engine/runner/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

namespace {
Scheduler* gCurrent = nullptr;
}

Scheduler::Scheduler() : previous_(gCurrent) {
    gCurrent = this;
}

Scheduler::~Scheduler() {
    // Clearing the flag lets surviving nodes register with another scheduler.
    for (Node* n : nodes_)
        if (n) n->inScheduler_ = false;
    if (gCurrent == this) gCurrent = previous_;
}

Scheduler* Scheduler::current() {
    return gCurrent;
}

void Scheduler::registerNode(Node* node) {
    Scheduler* s = gCurrent;
    if (!s || node->inScheduler_) return;
    node->inScheduler_ = true;
    node->schedulerIndex_ = s->nodes_.size();
    s->nodes_.push_back(node);
}

void Scheduler::unregisterNode(Node* node) {
    Scheduler* s = gCurrent;
    node->inScheduler_ = false;
    if (!s) return;
    const std::size_t i = node->schedulerIndex_;
    // The slot must still hold this node, since its index may come from another scheduler.
    if (i < s->nodes_.size() && s->nodes_[i] == node) {
        s->nodes_[i] = nullptr;
        ++s->holes_;
    }
}

void Scheduler::tick(float dt) {
    // The count is fixed here, so nodes that join during this tick wait for the next one.
    const std::size_t n = nodes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Node* node = nodes_[i];
        if (!node) continue;
        // Keeps the node alive if its own action drops the last other reference.
        Ref<Node> keep(node);
        node->stepActions(dt);
    }
    for (std::size_t i = 0; i < n; ++i) {
        Node* node = nodes_[i];
        if (!node) continue;
        Ref<Node> keep(node);
        node->stepTimers(dt);
    }
    // Nodes that ran out of work leave the list.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Node* node = nodes_[i];
        if (node && !node->hasScheduledWork()) {
            node->inScheduler_ = false;
            nodes_[i] = nullptr;
            ++holes_;
        }
    }
    compact();
}

void Scheduler::compact() {
    if (holes_ == 0) return;
    std::erase(nodes_, nullptr);
    // Later removals find their slot by this index, so it must follow the shift.
    for (std::size_t i = 0; i < nodes_.size(); ++i) nodes_[i]->schedulerIndex_ = i;
    holes_ = 0;
}

std::size_t Scheduler::activeNodeCount() const {
    return static_cast<std::size_t>(
        std::count_if(nodes_.begin(), nodes_.end(), [](Node* n) { return n; }));
}

}  // namespace engine
