/*
 * Finds what is on screen and where to tap it for the game tests, and reads text files whole.
 */
#include "GameFixture.h"

#include <fstream>
#include <sstream>

#include "engine/runner/Transition.h"

std::string GameFixture::sceneClass() const {
    engine::Scene* s = runner.scene();
    // During a transition the running scene is only a wrapper without the layer wanted here.
    if (auto* t = dynamic_cast<engine::TransitionScene*>(s)) s = t->incoming();
    return s ? s->layerClassName() : "";
}

engine::Vec2 GameFixture::worldCentre(const engine::Node* n) {
    const engine::Size cs = n->getContentSize();
    return n->convertToWorldSpace({cs.width / 2, cs.height / 2});
}

void GameFixture::tapNode(const engine::Node* n) {
    const engine::Vec2 c = worldCentre(n);
    runner.tap(c.x, c.y);
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A missing file inserts nothing, so the result stays empty.
    s << in.rdbuf();
    return s.str();
}
