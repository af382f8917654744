#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Node;

// Advances the actions and timers of every running node that has any. Each
// tick first steps all actions, then all timers, in the order in which the
// nodes first got work. Nodes join when they gain work while running and
// leave when they stop running or die.
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void tick(float dt);
    std::size_t activeNodeCount() const;

    // The scheduler of the scene runner that is current on this thread.
    static Scheduler* current();
    static void registerNode(Node* node);
    static void unregisterNode(Node* node);

  private:
    void compact();
    std::vector<Node*> nodes_;
    std::size_t holes_ = 0;
    Scheduler* previous_ = nullptr;
};

}  // namespace engine
