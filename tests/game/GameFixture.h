#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/runner/Director.h"
#include "platform/headless/Runner.h"
#include "scenes/menus/LoadingScene.h"

// The game's scenes on the headless backend, reading the committed assets.
struct GameFixture : ::testing::Test {
    headless::Runner runner{options()};

    static headless::Runner::Options options(std::uint64_t seed = 1) {
        headless::Runner::Options o;
        o.assetRoot = GLINTWICK_ASSETS;
        o.seed = seed;
        return o;
    }
    void SetUp() override {
        LoadingScene::sceneNum = 1;
        LoadingScene::currentTime = 12.0f;
    }
    // The layer class of the running scene, or of the scene a transition brings in.
    std::string sceneClass() const;
    template <class T>
    T* layer() const {
        return runner.layer<T>();
    }
    // Taps the centre of a node's box in world space.
    void tapNode(const engine::Node* n);
    static engine::Vec2 worldCentre(const engine::Node* n);
    engine::Director& director() { return runner.director(); }
    // Advances to `seconds` of game time since the runner started.
    void at(double seconds) { runner.advance(seconds - runner.director().totalTime()); }
};

// The whole of a text file (a committed script or its expected output); empty if missing.
std::string readText(const std::string& path);
