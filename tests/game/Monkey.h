#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "platform/headless/Runner.h"

// Seeded random input on whatever screen is running: taps and drags (often
// starting on a visible node, so buttons, tools and objects get picked up),
// long holds, cancelled touches, lost touch ends, two fingers at once, the
// back key, the app going to the background and back, and waits of every
// length, so that the input lands during transitions, scrubs, falls and the
// loading countdown.
class Monkey {
  public:
    Monkey(headless::Runner& runner, std::uint64_t seed) : runner_(runner), rng_(seed) {}

    // One gesture; counts every input event it sends.
    void step();
    // Lifts every finger the monkey still holds and returns the app to the foreground.
    void settle();

    std::uint64_t events() const { return events_; }
    // A short account of the last gesture, for failure messages.
    const std::string& last() const { return last_; }

  private:
    engine::Vec2 anyPoint();
    // The centre of a random visible node of the running scene, or any point.
    engine::Vec2 somewhere();
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    void down(engine::Vec2 p, int id);
    void move(engine::Vec2 p, int id);
    void up(engine::Vec2 p, int id);
    void cancel(engine::Vec2 p, int id);
    void frames(int n) { runner_.frames(n); }

    headless::Runner& runner_;
    std::mt19937_64 rng_;
    std::uint64_t events_ = 0;
    std::string last_;
    bool held_[3] = {false, false, false};
    bool background_ = false;
};
