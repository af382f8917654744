/*
 * Runs one scene holding a single sprite and checks the runner still reports it.
 */
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "platform/headless/Runner.h"

TEST(Smoke, RunsAScene) {
    headless::Runner r;
    auto* scene = engine::Scene::create();
    scene->addChild(engine::Sprite::create("x.png"));
    r.run(scene);
    EXPECT_EQ(r.scene(), scene);
}
